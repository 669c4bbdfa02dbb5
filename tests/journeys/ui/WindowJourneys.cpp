/*
 * Checks windows in a started host by their boxes, their pixels and the events they take or leave.
 * The first test covers layout and a change of screen size, the second the mouse and the keys
 * shared with the scene behind the window, the third script data kept over a restart of the host.
 * Boxes and pixels are in screen coordinates, so the position of the window is part of each
 * expected number.
 */
#include "engine/net/HttpServer.h"
#include "tests/support/host/HostTest.h"
#include "tests/support/ui/UiTest.h"

namespace tovimar::ruz::ui {
namespace {

using gui::Color;
using gui::Rect;
using testing::ElementsAre;

class WindowJourney : public test::HostTest, protected test::UiDriver {
 protected:
  void SetUp() override { StartHost<>(); }
};

TEST_F(WindowJourney, APageIsLaidOutDrawnAndFollowsTheScreen) {
  Show(R"(<html class="page">
    <style>
      .page { width: 100%; height: 100%; background-color: #f4f6fa; }
      .bar { height: 48px; padding: 0px 16px; line-height: 48px; font-size: 18px;
             color: #ffffff; background-color: #2f6fed; }
      .row { display: flex; justify-content: space-between; padding: 20px; }
      .card { width: 200px; height: 140px; padding: 12px; border-radius: 10px;
              background-color: #ffffff; }
      .title { font-size: 16px; font-weight: bold; }
      .badge { position: absolute; right: -10px; top: -10px; width: 24px; height: 24px;
               line-height: 24px; text-align: center; border-radius: 12px;
               color: #ffffff; background-color: #e5484d; }
    </style>
    <div class="bar"><div id="user" style="float: right; width: 60px">小明</div>我的世界 Worlds</div>
    <div class="row">
      <div id="first" class="card"><div class="title">海岛</div>一座小岛，岛上有灯塔、码头和一条会动的船。</div>
      <div id="second" class="card"><div class="title">Castle</div>A castle with four towers and a drawbridge that opens.
        <div id="badge" class="badge">3</div></div>
      <div id="third" class="card"><div class="title">迷宫</div></div>
    </div></html>)",
       {.width = ScreenLength::Percent(75), .height = 240});

  // Three quarters of 1280 are 960, and the window is centred: (1280 - 960) / 2 = 160 and (720 -
  // 240) / 2 = 240.
  EXPECT_EQ(window_->GetScreenPosition(), (Rect{160, 240, 960, 240}));
  // The float ends at the bar's inner edge: 160 + 960 - 16 - 60 = 1044.
  EXPECT_EQ(BoxOf("user"), (Rect{1044, 240, 60, 48}));
  EXPECT_EQ(BoxOf("first"), (Rect{180, 308, 200, 140}));
  // The row is 920 wide inside its padding. Three cards of 200 leave 320, so each gap is 160 and
  // the second card starts at 180 + 200 + 160 = 540.
  EXPECT_EQ(BoxOf("second").x, 540);
  // The badge sticks out of its card by 10 pixels: 740 + 10 - 24 = 726 across and 308 - 10 = 298
  // down.
  EXPECT_EQ(BoxOf("badge"), (Rect{726, 298, 24, 24}));
  const gui::Image wide = Screenshot("window-wide");
  EXPECT_EQ(wide.At(600, 245), Color::Rgb(0x2f6fed));
  // This is the corner of the first card's box. The rounding cuts it off, so the colour of the
  // page shows.
  EXPECT_EQ(wide.At(180, 308), Color::Rgb(0xf4f6fa));
  EXPECT_EQ(wide.At(1000, 440), gui::kWhite);
  // The card ends at 740, so the badge must also be drawn outside its parent.
  EXPECT_EQ(wide.At(746, 310), Color::Rgb(0xe5484d));
  // Only a difference from plain white is asked for, which keeps the check free of the exact shape
  // of the letters.
  EXPECT_NE(wide.Cropped(192, 345, 170, 20), gui::Image(170, 20, gui::kWhite)) << "no text";

  // The percentage is applied again: 750 wide at x = 125. The gaps shrink to 55, the second card
  // ends at 600, and the badge moves to 600 + 10 - 24 = 586.
  GetScreen().Resize({1000, 400});
  EXPECT_EQ(window_->GetScreenPosition(), (Rect{125, 80, 750, 240}));
  EXPECT_EQ(BoxOf("third").Right(), 855);
  EXPECT_EQ(BoxOf("badge"), (Rect{586, 138, 24, 24}));
  EXPECT_EQ(Screenshot("window-narrow").At(606, 150), Color::Rgb(0xe5484d));
}

TEST_F(WindowJourney, APersonHoversClicksDragsAndTypes) {
  // Stands in for the game behind the window and notes the keys that reach it. Releases are left
  // out, so each key counts once.
  struct World : gui::Scene {
    void Paint(gui::Painter&, gui::Size) override {}
    void OnMouse(gui::MouseEvent&) override {}
    void OnKey(gui::KeyEvent& event) override {
      if (event.type == gui::KeyEvent::Type::Press) keys += gui::KeyName(event.key) + " ";
    }
    std::string keys;
  } world;
  // `world` is declared first and so outlives this handle.
  const auto scene = GetScreen().SetScene(world);

  Show(R"x(<html style="width: 100%; height: 100%; padding: 20px; background-color: #c0d0e0">
    <div id="hello" class="btn" style="width: 100px; height: 40px"
         onclick="Tip('你好', 3000)">打招呼</div></html>)x",
       {.width = 300, .height = 200, .x = 100, .y = 100, .alignment = "_lt"});
  Press("w");

  // The button covers 120 to 220 across and 120 to 160 down, so the point lies on it. It has the
  // page's colour until the mouse is over it.
  EXPECT_EQ(PixelAt(125, 140), Color::Rgb(0xc0d0e0));
  HoverOver("打招呼");
  EXPECT_EQ(Screenshot("window-hover").At(125, 140), gui::kWhite);
  Click("打招呼");
  EXPECT_THAT(notices_, ElementsAre("你好"));
  Press("a");

  // The press falls on empty page beside the button. The window moves by the same 300 and 200 as
  // the mouse.
  Drag({350, 250}, {650, 450});
  EXPECT_EQ(window_->GetScreenPosition(), (Rect{400, 300, 300, 200}));
  // The same spot of the button after the move. The mouse is no longer over it, so the hover
  // colour must be gone.
  EXPECT_EQ(Screenshot("window-dragged").At(425, 340), Color::Rgb(0xc0d0e0));
  Click("打招呼");
  EXPECT_EQ(notices_.size(), 2u);

  window_->FocusOut();
  Press("s");
  Click("打招呼");
  GetScreen().Click({10, 10});
  Press("d");
  // A clicked button keeps no key that it does not handle.
  EXPECT_EQ(world.keys, "DIK_W DIK_A DIK_S DIK_D ");
}

TEST_F(WindowJourney, WhatAScriptFetchesIsThereAfterARestart) {
  // Both paths get the same body and differ in status alone, so the script's `Catch` has only the
  // 404 to go by.
  auto server = *net::HttpServer::Start({}, [](const net::HttpExchange& exchange) {
    const bool known = exchange.Request().Path() == "/motto";
    exchange.Respond({.status = known ? 200 : 404,
                      .headers = {{"Content-Type", "application/json"}},
                      .body = R"({"text": "天天向上"})"});
  });
  test::WriteFile(data_ / "motto.html", R"(<html><script>
    motto = LocalStorage:GetItem("motto")
    if not motto then
      local http = Http:new():Init({baseURL = base})
      http:Get("/motto"):Then(function(answer)
        LocalStorage:SetItem("motto", answer.data.text)
        return http:Get("/missing")
      end):Catch(function(answer)
        failure = answer.status
      end)
    end</script></html>)");

  window_ = Window::Open({.url = "motto.html", .G = Record{{"base", server->Url()}}});
  // The failing request is sent after `SetItem`, so once `failure` is set the motto has already
  // been stored.
  ASSERT_TRUE(RunUntil([&] { return Eval("failure") == 404; }));
  // The script read the storage before the reply came and does not assign `motto` again.
  EXPECT_TRUE(Eval("motto").IsNil());

  server.reset();
  window_.reset();
  StopHost();
  Restart();
  StartHost<>();
  // The server is gone and no `base` is passed, so the text can only come from the storage.
  window_ = Window::Open({.url = "motto.html"});
  EXPECT_EQ(Eval("motto"), "天天向上");
}

}  // namespace
}  // namespace tovimar::ruz::ui
