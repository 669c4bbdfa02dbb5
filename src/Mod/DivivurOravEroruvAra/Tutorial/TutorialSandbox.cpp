/*
 * Keeps what a tutorial script has set up and answers the host from it: world load and unload,
 * incoming data, keys and clicks. Reset puts a fresh lesson in place and takes over the jump
 * options; Restore gives them back, and saved_ tells whether there is anything to give back. The
 * tutorial's scene context asks this object about keys and clicks before the usual controls act.
 * Errors from script functions end here, reported to the host's code tasks, and count as no
 * answer.
 */
#include "Mod/DivivurOravEroruvAra/Tutorial/TutorialSandbox.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/App/Api/WevoraApi.h"
#include "Mod/DivivurOravEroruvAra/App/Client/AppClientDataHandler.h"
#include "Mod/DivivurOravEroruvAra/App/Client/AppGeneralGameClient.h"
#include "Mod/DivivurOravEroruvAra/UI/Page.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Api/Http.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Bindings/ElementBinding.h"
#include "engine/script/Binding.h"
#include "host/code/CodeGlobals.h"
#include "host/code/CodeTasks.h"
#include "host/core/Events.h"
#include "host/entities/PlayerController.h"

namespace tovimar::ruz::tutorial {
namespace {

std::shared_ptr<ui::Http> NewPlatformClient() {
  auto client = ui::Http::New()->Init(Record{{"baseURL", WevoraApi::GetBaseUrl() + "/core/v0/"}});
  // The request is authorized in this native step, so the headers are filled in after the script
  // has handed the request over.
  client->SetLastStep([](net::HttpRequest& request) {
    host::wevora::Authorize(request.headers, request.url, WevoraApi::GetBaseUrl());
  });
  return client;
}

}  // namespace

// The callback is taken by value, so the function stays alive even if it overwrites the field it
// was read from. A failed call gives nil, which a key handler's caller reads as "not taken".
Value CallBack(Value callback, Args arguments) {
  if (!callback.IsFunction()) return {};
  const auto results = script::TryCall(callback, arguments);
  if (results) return script::First(*results);
  Use<host::CodeTasks>().Report(results.Message());
  return {};
}

TutorialSandbox::TutorialSandbox() : wevoraApi(NewPlatformClient()) {
  host::Events& events = Use<host::Events>();
  lifetime_.Keep(events.AddEventListener(host::kWorldLoaded,
                                         [this](const Value&) { CallBack(lesson.onWorldLoaded); }));
  lifetime_.Keep(
      events.AddEventListener(host::kWorldUnloaded, [this](const Value&) { OnWorldUnloaded(); }));
  // The first argument of the filter is dropped; the script gets the rest.
  lifetime_.Keep(Use<host::Filters>().AddFilter(
      AppClientDataHandler::kFilter, [this](Args all) { CallBack(onNetData, all.From(1)); }));
}

void TutorialSandbox::Reset(bool force, bool activateContext) {
  // While a lesson holds the host, an unforced call leaves that lesson as it is.
  if (saved_ && !force) return;
  context = std::make_shared<TutorialContext>(*this);
  lastContext =
      std::make_shared<ContextHandle>(Use<host::SceneContextManager>().GetCurrentContext());
  lesson = {};
  Use<host::CodeGlobals>().GetCurrentGlobals()->Set("TutorialSandbox", shared_from_this());

  auto& controller = Use<host::PlayerController>();
  // Each exchange puts in the tutorial's setting, jumping on and air jumps off, and yields the
  // value that stood there for Restore.
  saved_ = {std::exchange(controller.canJump, true), std::exchange(controller.canJumpInAir, false)};
  if (activateContext) ActiveTutorialContext();
}

void TutorialSandbox::Restore() {
  // Emptying saved_ first makes a second Restore do nothing, so it can't overwrite options changed
  // since.
  const auto saved = std::exchange(saved_, std::nullopt);
  if (!saved) return;
  auto& controller = Use<host::PlayerController>();
  controller.canJump = saved->canJump;
  controller.canJumpInAir = saved->canJumpInAir;
  DeactiveTutorialContext();
}

void TutorialSandbox::ActiveTutorialContext() const {
  Use<host::SceneContextManager>().Activate(context);
}

void TutorialSandbox::DeactiveTutorialContext() {
  Use<host::SceneContextManager>().ActivateDefaultContext();
}

void TutorialSandbox::OnWorldUnloaded() {
  // The script hears of the unload even when no lesson holds the host, and before its windows are
  // closed.
  CallBack(lesson.onWorldUnloaded);
  if (!saved_) return;
  // The list is emptied before the first window closes, so a change to lesson.pages during closing
  // can't disturb this loop.
  for (const auto& page : std::exchange(lesson.pages, {})) page->CloseWindow();
  Restore();
}

Value TutorialSandbox::EnterStep(const Value& step) {
  const auto number = step.AsNumber();
  // NaN compares false with any number, so the map's find would take it as equal to some key and
  // give a wrong task.
  if (!number || std::isnan(*number)) return {};
  // The step is entered even if no task is found for it; the result is then nil.
  lesson.step = step;
  const auto found = lesson.stepTasks.find(*number);
  return found != lesson.stepTasks.end() && found->second.IsFunction() ? found->second : Value();
}

void TutorialSandbox::SetLoadItems(const List& items, Value callback) {
  // Items are added to those already listed, and one that had been loaded counts as not loaded
  // again.
  for (const Value& item : items) lesson.loadItems->Set(item, false);
  lesson.onAllLoaded = std::move(callback);
}

// With items a and b listed, finishing a gives false and then finishing b gives true. An item that
// was never listed is added as loaded. onAllLoaded isn't called here.
bool TutorialSandbox::FinishLoadItem(const Value& item) const {
  lesson.loadItems->Set(item, true);
  for (const auto& [name, loaded] : lesson.loadItems->Entries()) {
    if (!loaded.IsTruthy()) return false;
  }
  return true;
}

std::shared_ptr<BlockStrategy> TutorialSandbox::AddClickStrategy(const Value& description) const {
  auto rule = std::make_shared<BlockStrategy>(description);
  // Keyed by the rule object itself, so two equal descriptions make two entries.
  lesson.clickStrategy->Set(rule, rule);
  return rule;
}

// The rules are alternatives: one match is enough, and with no rules the click is refused. A rule
// that throws is reported and counts as no match, and the others are still tried.
bool TutorialSandbox::IsCanClick(const Click& click) const {
  for (const auto& [key, entry] : lesson.clickStrategy->Entries()) {
    const auto rule = entry.AsObject<BlockStrategy>();
    try {
      if (rule && rule->IsMatch(click)) return true;
    } catch (const script::ScriptError& error) {
      Use<host::CodeTasks>().Report(error.what());
    }
  }
  return false;
}

bool TutorialSandbox::OnKeyPressEvent(gui::KeyEvent& event) const {
  // The accept function refers to event, which a script could outlast by keeping the table. This
  // lifetime ends with the call and bounds the function's use.
  const Lifetime duringEvent;
  return OnKeyPressEvent(script::Table::New(
      Record{{"keyname", gui::KeyName(event.key)},
             {"shift_pressed", event.modifiers.shift},
             {"ctrl_pressed", event.modifiers.control},
             {"alt_pressed", event.modifiers.alt},
             {"accept", script::Wrap(duringEvent, [&event] { event.Accept(); })}}));
}

bool TutorialSandbox::OnKeyPressEvent(const Value& event) const {
  for (const auto& [name, handler] : lesson.keyHandlers->Entries()) {
    if (CallBack(handler, {event}).IsTruthy()) return true;
  }
  return false;
}

std::shared_ptr<ui::Vue> TutorialSandbox::ShowWindow(const Value& g, const Value& params,
                                                     bool isNew) {
  auto page = ui::Page::Show(g, ui::ReadWindowParams(params), isNew);
  // A page already listed isn't added again, so that unloading closes it once.
  if (page && std::ranges::count(lesson.pages, page) == 0) lesson.pages.push_back(page);
  return page;
}

bool TutorialSandbox::SendNetData(Value data) {
  const auto handler = Use<AppGeneralGameClient>().GetClientDataHandler();
  // Without a handler the data is dropped and the result is false.
  if (handler) handler->SendData(std::move(data));
  return handler != nullptr;
}

}  // namespace tovimar::ruz::tutorial
