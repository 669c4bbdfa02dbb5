/*
 * Ties the screen to the life of the world and carries out the ways of leaving a world or the
 * program. A leaving step goes through AskToSave and AfterAnswer, which run it after No, or after
 * Yes unless a needed save fails. Ending the program leads from Exit, past the filter "on_exit",
 * to ForceExit and then to EndWhenReleased, which waits for the holds taken from `ending`. The
 * flag isExiting keeps a second exit dialog from opening until an answer or the unloading of the
 * world clears it.
 */
#include "host/ui/Desktop.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Runtime.h"
#include "host/core/CommandManager.h"
#include "host/core/Events.h"
#include "host/core/GameLogic.h"
#include "host/core/GameMode.h"
#include "host/core/ModManager.h"
#include "host/ui/DesktopMenu.h"
#include "host/ui/KeyBindings.h"
#include "host/ui/MainLogin.h"
#include "host/ui/MessageBox.h"
#include "host/ui/NoticeBoard.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"
#include "host/world/WorldCommon.h"

namespace tovimar::host {
namespace {

bool HasUnsavedChanges() {
  const WorldCommon& world = Use<WorldCommon>();
  return world.IsModified() && !world.IsReadOnly();
}

bool Save() {
  const Result<> saved = Use<WorldCommon>().SaveWorld();
  if (!saved) {
    log::Error("Desktop", "the world was not saved: {}", saved.Message());
    GameLogic::AddBBS(L("保存失败：{}", saved.Message()), 8s, kNoticeRed);
  }
  return static_cast<bool>(saved);
}

/// Goes on after No, and after Yes once the world is safe on disk.
auto AfterAnswer(std::function<void()> leave) {
  // Any answer clears the flag, Cancel included, so that the dialog can open again. After Yes, a
  // world with nothing left to save skips Save, and a failed Save gives false, so the step does
  // not run and the world stays open.
  return [leave = std::move(leave)](DialogResult answer) {
    Use<Desktop>().isExiting = false;
    const bool goOn =
        answer == DialogResult::Yes ? !HasUnsavedChanges() || Save() : answer == DialogResult::No;
    if (goOn) leave();
  };
}

void AskToSave(std::function<void(DialogResult)> onAnswer) {
  // With nothing to save, the callback runs at once as if No had been answered: no box appears and
  // the step goes ahead.
  if (!HasUnsavedChanges()) return onAnswer(DialogResult::No);
  ShowMessageBox({.text = L("世界有未保存的修改，是否保存？"),
                  .buttons = MessageBoxButtons::YesNoCancel,
                  .callback = std::move(onAnswer),
                  .labels = {{DialogResult::Yes, L("保存")}, {DialogResult::No, L("不保存")}}});
}

}  // namespace

void Desktop::Start(Lifetime& owner) {
  gui::Screen& screen = Use<gui::Screen>();
  // The board is added right here, in the capture; only its removal waits for the end of `owner`.
  owner.Keep(Subscription([board = screen.Root().Add<NoticeBoard>()] { board->Remove(); }));
  owner.Keep(screen.AddKeyFilter(FilterKey));
  owner.Keep(Use<GameMode>().changed.Connect(DesktopMenuPage::Refresh));
  owner.Keep(Use<CommandManager>().Register(
      {.name = "menu",
       .quickRef = "/menu name",
       .desc = L("执行一个菜单项"),
       .handler = [](const CommandCall& call) { return DesktopMenu::RunMenuCommand(call.text); }}));

  Events& events = Use<Events>();
  owner.Keep(events.AddEventListener(kWorldLoaded, [](const Value&) {
    QuillfarrowMainPage::Close();
    DesktopMenuPage::Show();
  }));
  owner.Keep(events.AddEventListener(kWorldUnloaded, [this](const Value&) {
    isExiting = false;
    DesktopMenuPage::Close();
  }));
}

void Desktop::OnLeaveWorld() {
  // std::exchange sets the flag and returns its old value, so a call during an open dialog stops
  // here. The flag stays untouched when no game is started, because the first test already
  // returns.
  if (!Use<Game>().IsStarted() || std::exchange(isExiting, true)) return;
  const auto onAnswer = AfterAnswer(QuillfarrowMainPage::Show);
  // An argument that is no DialogResult counts as Cancel, which clears the flag and leaves
  // nothing.
  const Value callback = MakeFunction([onAnswer](Args arguments) {
    onAnswer(FromValue<DialogResult>(arguments[0]).value_or(DialogResult::Cancel));
  });
  const Value offered(Record{{"callback", callback}});
  const Value answer = ApplyFilters("ShowExitDialog", {offered});
  if (answer == offered) return AskToSave(onAnswer);
  // A record with a text and a callback asks for the host's box; any other answer means that a
  // mod has shown its own page and calls back itself.
  const std::string* text = answer["text"].AsString();
  const Value& answered = answer["callback"];
  if (!text || !answered.IsFunction()) return;
  ShowMessageBox(
      {.text = *text,
       .buttons = MessageBoxButtons::OKCancel,
       .callback = [answered](DialogResult result) { answered.Call({ToValue(result)}); }});
}

void Desktop::AfterOfferingToSave(std::function<void()> step) {
  AskToSave(AfterAnswer(std::move(step)));
}

void Desktop::OnClickExit() {
  if (Use<ModManager>().Offer([](ModBase& mod) { return mod.OnClickExitApp(); })) return;
  AfterOfferingToSave([] { Use<Desktop>().Exit(); });
}

void Desktop::SaveAndExit() {
  if (HasUnsavedChanges() && !Save()) Runtime::Current().RequestExit(1);
  Exit();
}

void Desktop::Exit(bool restart) {
  if (!Use<Filters>().HasFilter("on_exit")) return ForceExit(restart);
  ApplyFilters("on_exit",
               {false, restart, MakeFunction([restart] { Use<Desktop>().ForceExit(restart); })});
}

void Desktop::ForceExit(bool restart) {
  Use<Game>().Exit();
  if (!restart) return EndWhenReleased();
  Use<PageManager>().CloseAll();
  Use<MainLogin>().NextStep({.isLoginModeSelected = false});
}

void Desktop::EndWhenReleased() {
  if (exitWait_.IsActive()) return Runtime::Current().RequestExit();
  // One hold is the emission's own, so that holds released at once do not end it half way.
  const auto holds = std::make_shared<int>(1);
  // With two holds taken the count is 3: the release at the end of this method makes it 2, and the
  // last task to finish brings it to 0 and requests the exit. With no hold it goes from 1 to 0 at
  // once.
  const auto release = [holds] {
    if (--*holds == 0) Runtime::Current().RequestExit();
  };
  ending.Emit([holds, release]() -> Task {
    ++*holds;
    // Each task counts once, however often it or a copy of it is called; a second count could end
    // the program while another hold still stands.
    return [release, released = std::make_shared<bool>(false)] {
      if (!std::exchange(*released, true)) release();
    };
  });
  if (*holds > 1) {
    exitWait_ = Timer::After(kLongestExitWait, [] {
      log::Warn("Desktop", "ending without the answers that were awaited");
      Runtime::Current().RequestExit();
    });
  }
  release();
}

}  // namespace tovimar::host
