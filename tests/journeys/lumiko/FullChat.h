#pragma once

#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/FeatKeyboard.h"
#include "Mod/Lumiko/cellar/GUI/NewChat/ChatWindow.h"
#include "engine/gui/Screen.h"
#include "tests/support/app/Journey.h"

namespace tovimar::test {

/// The full chat window, as the mini window's button or, on a touch screen, the chat key opens it.
inline void OpenFullChat(App& app) {
  app.Activate();
  if (app.GetDriver().Find("mini_expand")) {
    app.Click("mini_expand");
  } else {
    const gui::Point key =
        Use<lumiko::FeatKeyboard>().getUIControl("newchatBtn")->ScreenRect().Center();
    Use<gui::Screen>().Touch(gui::TouchEvent::Type::Down, 1, key);
    Use<gui::Screen>().Touch(gui::TouchEvent::Type::Up, 1, key);
  }
  app.UntilPage(lumiko::newchat::NewChatWindowV2::kPageName);
}

}  // namespace tovimar::test
