/*
 * Opens the host's own pages, fills them from the state they show and writes the person's choices
 * back to it. All but MovieText go through ShowHostPage, where a filter named after the page may
 * change the default parameters, and connect their handlers to the page that results. Pages with
 * pressable rows use OnRowPress, which redraws them from the state after each accepted press.
 * ParamsOfWindowRecord and ShowWindowFrame turn window records into the same parameters. ShowPage
 * may give no page, so each caller checks for that before using it.
 */
#include "host/ui/HostPages.h"

#include "engine/gui/Color.h"
#include "engine/runtime/State.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/Filters.h"
#include "host/core/Translation.h"
#include "host/entities/PlayerAssetFile.h"
#include "host/entities/PlayerController.h"
#include "host/items/Inventory.h"
#include "host/ui/PageManager.h"
#include "host/view/CameraController.h"

namespace tovimar::host {
namespace {

PageParams Defaults(std::string url, std::string name, double width, double height) {
  PageParams params = PageParams::Centered(std::move(url), std::move(name), width, height);
  params.enableEscKey = true;
  return params;
}

// An empty stack gives an empty label. A block's text is preferred to its name, and an id without
// a block type shows as its number.
std::string StackName(const ItemStack& stack) {
  if (stack.id == 0 || stack.count <= 0) return "";
  const BlockType* type = Use<BlockTypes>().Get(stack.id);
  return type ? (type->text.empty() ? type->name : type->text) : std::to_string(stack.id);
}

// `selected` counts from 0 like the array, while the row's index counts from 1: a hand at 0 marks
// the row with index 1. With nullopt no row is marked, since an empty optional equals no number.
template <std::size_t N>
List StackRows(const std::array<ItemStack, N>& stacks, std::optional<std::size_t> selected) {
  List rows;
  for (std::size_t i = 0; i < N; ++i) {
    rows.emplace_back(Record{{"index", static_cast<std::int64_t>(i + 1)},
                             {"text", StackName(stacks[i])},
                             {"selected", selected == i}});
  }
  return rows;
}

/// A 1-based row number of `size` rows, from a template's call.
std::optional<std::size_t> RowOf(const Value& argument, std::size_t size) {
  const auto index = argument.ToInteger();
  // The range is checked while the number is still signed, so 0 or -1 cannot wrap round to a huge
  // index. Of nine rows, 9 gives 8 and 10 gives nothing.
  if (!index || *index < 1 || *index > static_cast<std::int64_t>(size)) return std::nullopt;
  return static_cast<std::size_t>(*index - 1);
}

/// Fills the page now, and again after `act` has run for a press of `handler` on a row, counted
/// from 1, of `count`.
void OnRowPress(const std::shared_ptr<Page>& page, std::function<void(Page&)> fill,
                std::string_view handler, std::size_t count, std::function<void(std::size_t)> act) {
  // The page stores the handlers below, so they refer to it weakly and do not keep it alive
  // themselves.
  const std::weak_ptr<Page> weak = page;
  page->OnRefresh([weak, fill] {
    if (const auto open = weak.lock()) fill(*open);
  });
  page->On(handler, [weak, count, act = std::move(act)](Args arguments) {
    const auto row = RowOf(arguments[0], count);
    if (!row) return;
    act(*row);
    // The page is looked up again because `act` may have closed it; the redraw is then dropped.
    if (const auto open = weak.lock()) open->Refresh(0ms);
  });
}

// A setting with the functions that read and write it in place, so no copy of its value is kept
// here. The name is what the "toggle" handler matches and also the stem of the page value that
// holds the background.
struct Switch {
  std::string_view name;
  std::string_view text;
  bool (*get)();
  void (*set)(bool on);
};

constexpr std::array kSwitches = {
    Switch{"first_person", "第一人称视角",
           [] { return Use<CameraController>().GetMode() == CameraMode::FirstPerson; },
           [](bool on) {
             // Switching off leads to the free-looking third person, whichever mode was in use
             // before first person.
             Use<CameraController>().SetMode(on ? CameraMode::FirstPerson
                                                : CameraMode::ThirdPersonFreeLooking);
           }},
    Switch{"right_button_turns", "右键旋转视角",
           [] { return Use<CameraController>().mouseRightButtonEnabled; },
           [](bool on) { Use<CameraController>().mouseRightButtonEnabled = on; }},
    Switch{"always_rotate", "第一人称时鼠标转动视角",
           [] { return Use<CameraController>().isAlwaysRotateCameraWhenFPS; },
           [](bool on) { Use<CameraController>().isAlwaysRotateCameraWhenFPS = on; }},
};

/// The switch's row. A mod that draws the switch itself answers false, and may give it a picture
/// with Page::SetUIBackground, which the row carries as `background`.
Value DrawSwitch(const std::shared_ptr<Page>& page, const Switch& entry) {
  const bool on = entry.get();
  // The filter runs before the row is built, because a handler may set the background during the
  // call and the row reads it afterwards.
  const Value answer =
      ApplyFilters("SystemSettingsPage.CheckBoxBackground", {Value(page), entry.name, on});
  return Record{{"name", entry.name},
                {"text", L(entry.text)},
                {"on", on},
                {"drawn", answer == Value(false)},
                {"background", page->GetValue(std::string(entry.name) + "_background")}};
}

}  // namespace

// A field overrides `params` only if it is present and readable as its type, so a record with just
// x = 10 moves the window and leaves the rest at the caller's defaults. This holds for an
// unreadable anchor or colour too.
PageParams ParamsOfWindowRecord(const Value& record, PageParams params) {
  if (const std::string* url = record["url"].AsString()) params.url = *url;
  if (const std::string* name = record["name"].AsString()) params.name = *name;
  if (const std::string* align = record["align"].AsString()) {
    params.align = gui::ParseAnchor(*align).value_or(params.align);
  }
  const auto number = [&](std::string_view field, double fallback) {
    return record[field].ToNumber().value_or(fallback);
  };
  params.rect = {number("x", params.rect.x), number("y", params.rect.y),
                 number("width", params.rect.width), number("height", params.rect.height)};
  params.zOrder = static_cast<int>(number("zorder", params.zOrder));
  const auto flag = [&](std::string_view field, bool fallback) {
    // Only a real boolean counts; a number or a string leaves the flag at its fallback.
    const Value& value = record[field];
    return value.IsBool() ? value.IsTruthy() : fallback;
  };
  params.allowDrag = flag("allowDrag", params.allowDrag);
  params.clickThrough = flag("click_through", params.clickThrough);
  params.isTopLevel = flag("isTopLevel", params.isTopLevel);
  params.enableEscKey = flag("enable_esc_key", params.enableEscKey);
  if (const std::string* shade = record["shade"].AsString()) {
    if (const auto colour = gui::Color::Parse(*shade)) params.shade = *colour;
  }
  // An explicit false selects Replace even where the caller's default was Toggle; without a
  // boolean the default stays.
  if (record["bToggleShowHide"].IsBool()) {
    params.ifOpen = record["bToggleShowHide"].IsTruthy() ? IfOpen::Toggle : IfOpen::Replace;
  }
  return params;
}

// The record is input and output at once: `_page` holds the page while it is shown and is erased
// on hiding. Hiding comes before the check of the url, as it needs only the name.
Result<> ShowWindowFrame(Record& settings) {
  const Value record = settings;
  if (record["bShow"] == Value(false)) {
    settings.Erase("_page");
    ClosePage(record["name"].TextOr());
    return {};
  }
  if (record["url"].TextOr().empty()) return Error{L("窗口缺少页面地址")};
  const auto page = ShowPage(ParamsOfWindowRecord(record, {.align = gui::Anchor::LeftTop}));
  // If no page was opened, an empty value overwrites whatever page an earlier call left here.
  settings.Set("_page", page ? Value(page) : Value());
  return {};
}

// For "SkinPage" the filter is "SkinPage.PageParams". Its answer counts only if it is a record
// with a text url; one without it is ignored as a whole, its position and size included.
std::shared_ptr<Page> ShowHostPage(std::string_view filterName, PageParams defaults,
                                   Args arguments) {
  const std::string filter = std::string(filterName) + ".PageParams";
  const Value record = ApplyFilters(filter, arguments);
  if (record.IsRecord() && record["url"].IsString()) {
    return ShowPage(ParamsOfWindowRecord(record, std::move(defaults)));
  }
  return ShowPage(std::move(defaults));
}

void SystemSettingsPage::ShowPage() {
  PageParams defaults = Defaults("host/SystemSettingsPage.html", kPageName, 420, 300);
  defaults.ifOpen = IfOpen::Toggle;
  const auto page = ShowHostPage("SystemSettingsPage", std::move(defaults));
  if (!page) return;
  const std::weak_ptr<Page> weak = page;
  // Used for the first drawing and after each toggle, so the rows show what the setters really
  // left, not what was asked for.
  const auto drawAll = [weak] {
    const auto open = weak.lock();
    if (!open) return;
    List rows;
    for (const Switch& entry : kSwitches) rows.push_back(DrawSwitch(open, entry));
    open->SetValue("switches", std::move(rows));
  };
  drawAll();
  page->On("toggle", [drawAll](Args arguments) {
    // A name that matches no switch changes nothing and only causes a redraw.
    const std::string name = arguments[0].TextOr();
    for (const Switch& entry : kSwitches) {
      if (entry.name == name) entry.set(!entry.get());
    }
    drawAll();
  });
}

void InventoryPage::ShowPage() {
  PageParams defaults = Defaults("host/InventoryPage.html", kPageName, 560, 200);
  defaults.ifOpen = IfOpen::Toggle;
  const auto page = ShowHostPage("InventoryPage", std::move(defaults));
  if (!page) return;
  // Picking a slot only moves handIndex; no stack changes place. The limit of kSlots keeps the
  // index inside the slots array, which ChestPage relies on when it reads the hand.
  OnRowPress(
      page,
      [](Page& open) {
        const Inventory& inventory = Use<Inventory>();
        open.SetValue("slots", StackRows(inventory.slots, inventory.handIndex));
      },
      "pick_slot", Inventory::kSlots, [](std::size_t row) { Use<Inventory>().handIndex = row; });
  page->On("skins", [] { SkinPage::ShowPage(); });
  page->On("chest", [] { ChestPage::ShowPage(); });
}

void SkinPage::ShowPage() {
  const auto page = ShowHostPage("SkinPage", Defaults("host/SkinPage.html", kPageName, 480, 380));
  if (!page) return;
  // Rows, row count and choice must all refer to the same list, so both functions below copy it.
  // The copies hold views, so the text of the names must outlive them.
  const std::vector<std::string_view> names = PlayerAssetFile::GetAvatarNames();
  OnRowPress(
      page,
      [names](Page& open) {
        const std::string current = PlayerController::GetMainAssetPath();
        List rows;
        for (std::size_t i = 0; i < names.size(); ++i) {
          // The name is resolved to a file first, since the current skin is known by its path;
          // names that resolve to the same file are marked together.
          const auto file = PlayerAssetFile::GetValidAssetByString(names[i]);
          rows.emplace_back(Record{{"index", static_cast<std::int64_t>(i + 1)},
                                   {"text", std::string(names[i])},
                                   {"selected", file == current}});
        }
        open.SetValue("skins", std::move(rows));
      },
      "choose", names.size(),
      [names](std::size_t row) {
        PlayerController::SetMainPlayerAssetName(
            PlayerAssetFile::GetValidAssetByString(names[row]));
      });
}

void ChestPage::ShowPage() {
  PageParams defaults = Defaults("host/ChestPage.html", kPageName, 520, 420);
  defaults.ifOpen = IfOpen::Replace;
  const auto page = ShowHostPage("ChestPage", std::move(defaults));
  if (!page) return;
  OnRowPress(
      page,
      [](Page& open) {
        const Inventory& inventory = Use<Inventory>();
        open.SetValue("chest", StackRows(inventory.chest, std::nullopt));
        open.SetValue("hand", StackName(inventory.slots[inventory.handIndex]));
      },
      "take", Inventory::kChestSlots,
      [](std::size_t row) {
        // Whole stacks change places, so nothing is merged or lost: an empty chest row takes what
        // the hand held and leaves the hand empty.
        Inventory& inventory = Use<Inventory>();
        std::swap(inventory.chest[row], inventory.RightHand());
        // The item bar that opened the chest shows the hand as the swap left it.
        if (const auto bar = FindPage(InventoryPage::kPageName)) bar->Refresh(0ms);
      });
}

// `done` is called from the page's closing, whatever caused it. It gets the text after "ok", even
// an empty one, and nullopt if the page closed in another way.
void EnterTextDialog::ShowPage(const std::string& question,
                               std::function<void(std::optional<std::string>)> done,
                               const Value& placement) {
  PageParams defaults = Defaults("host/EnterTextDialog.html", kPageName, 460, 230);
  defaults.isTopLevel = true;
  const auto page = ShowHostPage("EnterTextDialog", std::move(defaults), {placement});
  if (!page) return;
  page->SetValues({{"question", question}, {"answer", ""}});
  page->Focus("answer");
  page->SetDefaultButton("ok");
  const auto typed = std::make_shared<std::optional<std::string>>();
  // The text is stored before CloseWindow, because closing sets off the handler below, which reads
  // it.
  page->On("ok", [typed, &open = *page] {
    *typed = open.GetText("answer");
    open.CloseWindow();
  });
  page->WhileOpen().Keep(page->closed.Connect([typed, done = std::move(done)] {
    if (done) done(*typed);
  }));
}

namespace {

// Shared by the three functions of MovieText. `page` refers to the host's own window alone; with
// shownByMod set, the window is looked up by its name instead.
struct MovieTextWindow {
  std::weak_ptr<Page> page;
  bool shownByMod = false;
  std::string line;
};

}  // namespace

void MovieText::ShowPage() {
  auto& window = Use<MovieTextWindow>();
  if (ApplyFilters(kPageName, {false}) == Value(true)) {
    window.shownByMod = true;
    return;
  }
  PageParams params{.url = "host/MovieText.html", .name = kPageName, .zOrder = 100};
  params.clickThrough = true;
  // The qualifier is needed, as the bare name would find the function being defined here.
  const auto page = host::ShowPage(std::move(params));
  if (!page) return;
  window.page = page;
  page->WhileOpen().Keep(page->closed.Connect([] { OnClose(); }));
}

void MovieText::OnClose() {
  auto& window = Use<MovieTextWindow>();
  window.page.reset();
  window.shownByMod = false;
}

void MovieText::SetText(const std::string& line) {
  auto& window = Use<MovieTextWindow>();
  window.line = line;
  // Looked up anew at each use, since ShowPage may open a window, or set shownByMod and so change
  // where to look.
  const auto open = [&] { return window.shownByMod ? FindPage(kPageName) : window.page.lock(); };
  // An empty line closes the window and never opens one.
  if (line.empty()) {
    if (const auto page = open()) page->CloseWindow();
    return;
  }
  if (!open()) ShowPage();
  // ShowPage can end without a page, so the window is checked once more before the line is set.
  if (const auto page = open()) page->SetValue("text", line);
}

}  // namespace tovimar::host
