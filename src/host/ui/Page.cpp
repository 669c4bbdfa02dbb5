/*
 * Keeps the state of a window and signals each change of it to whoever draws or follows it. Values
 * and flags are stored first and signalled after, and only when they differ from what is held.
 * Closing runs once and in a fixed order: sub pages, the closed signal, then what was bound to the
 * open page, with handlers and the refresh step dropped last. Since handlers may hold their page,
 * a closed page takes no new ones.
 */
#include "host/ui/Page.h"

#include "engine/core/Log.h"
#include "engine/data/Url.h"
#include "engine/runtime/Time.h"
#include "host/ui/PageManager.h"

namespace tovimar::host {
namespace {

template <typename Map>
std::optional<typename Map::mapped_type> Lookup(const Map& map, std::string_view name) {
  const auto found = map.find(name);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

}  // namespace

// The position is an offset from the screen's middle: 600 by 520 gives -300, -260, which centres
// the window.
PageParams PageParams::Centered(std::string url, std::string name, double width, double height) {
  return {.url = std::move(url),
          .name = std::move(name),
          .align = gui::Anchor::Center,
          .rect = {-width / 2, -height / 2, width, height},
          .allowDrag = true};
}

Page::Page(PageParams params) : params_(std::move(params)) {
  const std::size_t question = params_.url.find('?');
  templatePath_ = params_.url.substr(0, question);
  if (question != std::string::npos) query_ = url::ParseQuery(params_.url.substr(question + 1));
  // The values start as a copy of the query, so later changes to them leave GetRequestParam's
  // answers alone.
  values_ = query_;
  On("close", whileOpen_.Bind([this] { CloseWindow(); }));
}

std::optional<std::string> Page::GetRequestParam(std::string_view name) const {
  return query_[name].ToText();
}

void Page::SetValue(std::string_view name, Value value) {
  if (values_[name] == value) return;
  values_.Set(name, std::move(value));
  valueChanged.Emit(name);
}

void Page::SetValues(std::initializer_list<Record::Field> values) {
  for (const auto& [name, value] : values) SetValue(name, value);
}

void Page::SetValues(const Record& values) {
  for (const auto& [name, value] : values) SetValue(name, value);
}

void Page::SetFlag(ByName<bool>& flags, std::string_view control, bool flag) {
  // An absent flag equals neither true nor false, so the first setting is stored and signalled
  // even when it matches the template.
  if (Lookup(flags, control) == flag) return;
  flags[std::string(control)] = flag;
  controlChanged.Emit(control);
}

void Page::SetVisible(std::string_view control, bool visible) {
  SetFlag(visible_, control, visible);
}
void Page::SetEnabled(std::string_view control, bool enabled) {
  SetFlag(enabled_, control, enabled);
}
std::optional<bool> Page::GetVisible(std::string_view control) const {
  return Lookup(visible_, control);
}
std::optional<bool> Page::GetEnabled(std::string_view control) const {
  return Lookup(enabled_, control);
}

void Page::Focus(std::string_view control) {
  focus_ = control;
  focusRequested.Emit(control);
}

void Page::SetHandler(std::string_view name, Value handler) {
  // A handler stored after closing would never be dropped, and one that holds the page would keep
  // it alive for good.
  if (!open_) return;
  handlers_.Set(name, std::move(handler));
  handlerChanged.Emit(name);
}

Value Page::Invoke(std::string_view name, Args arguments) {
  // A call that arrives after closing finds no handlers as a matter of course, so it is not
  // logged.
  if (open_ && !handlers_.Contains(name)) {
    log::Error("Page", "{} has no handler \"{}\"", templatePath_, name);
  }
  // A handler may close the page, which drops every handler: the one that runs is held here.
  const Value handler = handlers_[name];
  const PageManager::Handling lifted(params_.lift);
  return handler.Call(arguments);
}

void Page::OnRefresh(std::function<void()> fill) {
  if (!open_) return;
  fill_ = fill;
  // Calls the parameter and not fill_, because the step may close the page, which clears fill_
  // while it would be running.
  fill();
}

void Page::Refresh(Duration delay) {
  const Instant due = Now() + delay;
  // With a run due in 10 ms, a request for 50 ms is dropped; with one due in 50 ms, a request for
  // 10 ms takes its place.
  if (!open_ || (refresh_.IsActive() && refreshAt_ <= due)) return;
  refreshAt_ = due;
  refresh_ = Timer::After(delay, [this] {
    // A copy, because the step may close the page.
    if (const auto fill = fill_) fill();
  });
}

std::shared_ptr<Page> Page::ShowSubPage(std::string_view slot, std::string url) {
  if (const auto previous = GetSubPage(slot)) previous->CloseWindow();
  auto page = std::make_shared<Page>(PageParams{.url = std::move(url), .name = std::string(slot)});
  subPages_[std::string(slot)] = page;
  // On a closed page the caller still gets a page and no null, but one that is already closed.
  if (!open_) page->CloseWindow();
  subPageChanged.Emit(slot);
  return page;
}

std::shared_ptr<Page> Page::GetSubPage(std::string_view slot) const {
  const auto page = Lookup(subPages_, slot).value_or(nullptr);
  return page && page->IsOpen() ? page : nullptr;
}

std::vector<std::string> Page::GetSubPageSlots() const {
  std::vector<std::string> slots;
  for (const auto& [slot, page] : subPages_) {
    if (page->IsOpen()) slots.push_back(slot);
  }
  return slots;
}

// The page must be owned by a shared_ptr, as shared_from_this needs one. `self` keeps it alive
// here when listeners let go of it.
void Page::CloseWindow() {
  if (!std::exchange(open_, false)) return;
  const auto self = shared_from_this();
  DestroyLater(self);
  refresh_.Stop();
  // The map is emptied first, so nothing that closing sets off can change it during the loop.
  for (const auto& [slot, page] : std::exchange(subPages_, {})) page->CloseWindow();
  // open_ is already false, by which PageManager knows what to remove. Its listener is kept in
  // whileOpen_, so that is reset only afterwards.
  closed.Emit();
  whileOpen_.Reset();
  handlers_ = {};
  fill_ = nullptr;
}

}  // namespace tovimar::host
