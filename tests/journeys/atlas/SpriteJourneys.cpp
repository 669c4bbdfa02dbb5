/*
 * Draws sprites cut from shared texture images on two kinds of page and compares the screenshot
 * with the texture pixels themselves. The first fixture shows raw markup with sprites as CSS
 * backgrounds; the second shows a page whose template takes its sprite URLs from values set
 * afterwards. Both tests rest on the same mapping: parse the sprite URL, load its texture, offset
 * by the sprite's source rectangle, then compare single texels or whole crops. Clicks come last,
 * to show that the elements carrying sprites still run their handlers.
 */
#include <fmt/format.h>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "app/console/Driver.h"
#include "app/renderer/PageRenderer.h"
#include "engine/fs/Paths.h"
#include "engine/gui/Image.h"
#include "engine/gui/Painter.h"
#include "engine/gui/Textures.h"
#include "host/ui/PageManager.h"
#include "tests/support/app/PageChecks.h"
#include "tests/support/host/HostTest.h"
#include "tests/support/ui/UiTest.h"

namespace tovimar::lumiko::atlas {
namespace {

using gui::Rect;

// Must stay equal to the background-color in the markup below, because expected images are
// composed over this colour.
constexpr gui::Color kPage = gui::Color::Rgb(0xf4f6fa);

// Parsing keeps only the file path, so this gives the whole texture and not the sprite; callers
// add the source offset themselves. Both results are dereferenced directly, so the resource has to
// exist and decode.
gui::Image TextureOf(const std::string& url) {
  const auto path = fs::FindResource(gui::ImageString::Parse(url).path);
  return *gui::Image::Load(*path);
}

class SpriteJourney : public test::HostTest, protected test::UiDriver {
 protected:
  void SetUp() override { StartHost<>(); }
};

TEST_F(SpriteJourney, APageDrawsSpritesInNineSlicesAndAtTheirOwnSize) {
  // The suffix adds four slice margins of 13 pixels, which keep their size while the rest
  // stretches. The two buttons have no suffix and are drawn in boxes of their own size.
  const std::string bubble = GetIconUrl("newchat", "chat_bot.png") + ":13 13 13 13";
  const std::string yes = GetIconUrl("common2", "friend_btn_y.png");
  const std::string no = GetIconUrl("common2", "friend_btn_n.png");
  // Doubled braces are literal CSS braces to fmt::format; the three single pairs take the sprite
  // URLs in order.
  Show(fmt::format(R"html(<html class="page">
    <style>
      .page {{ width: 100%; height: 100%; background-color: #f4f6fa; }}
      .place {{ position: absolute; top: 40px; }}
    </style>
    <div id="bubble" class="place" style="left: 40px; width: 400px; height: 200px; background: url({})"></div>
    <div id="yes" name="yes" class="place" onclick="answer = 'yes'"
         style="left: 480px; width: 155px; height: 85px; background: url({})"></div>
    <div id="no" name="no" class="place" onclick="answer = 'no'"
         style="left: 660px; width: 155px; height: 85px; background: url({})"></div>
    </html>)html",
                   bubble, yes, no),
       {.width = ruz::ui::ScreenLength::Percent(100),
        .height = ruz::ui::ScreenLength::Percent(100)});
  const gui::Image screen = Screenshot("atlas-sprites");

  // The corners and borders of the bubble keep their texture pixels; only the middle stretches.
  const gui::Image chat = TextureOf(bubble);
  const Rect sprite = *gui::ImageString::Parse(bubble).source;
  // Takes coordinates inside the sprite and shifts them by its place in the texture.
  const auto texel = [&](int x, int y) {
    return chat.At(static_cast<int>(sprite.x) + x, static_cast<int>(sprite.y) + y);
  };
  const Rect box = BoxOf("bubble");
  // The screen coordinates below are absolute and hold only for this box, so a mismatch stops the
  // test here.
  ASSERT_EQ(box, (Rect{40, 40, 400, 200}));
  // Each row is a screen point and the sprite texel expected there. Texels run to 28 across and 30
  // down. Screen x 435 is 4 pixels in from the right edge at 439, so it shows texel 28 - 4 = 24.
  // In the middle, x 240 lies 187 pixels into a 374-pixel stretch of 3 texels: 13 + 1.5 falls in
  // texel 14.
  for (const auto& [screenX, screenY, x, y] :
       std::initializer_list<std::array<int, 4>>{{44, 44, 4, 4},
                                                 {435, 235, 24, 26},
                                                 {240, 40, 14, 0},
                                                 {240, 41, 14, 1},
                                                 {40, 140, 0, 15},
                                                 {439, 140, 28, 15},
                                                 {240, 239, 14, 30},
                                                 {240, 140, 14, 15}}) {
    // Only an opaque texel reaches the screen unchanged; a translucent one would blend with the
    // page and make the next comparison meaningless.
    ASSERT_EQ(texel(x, y).a, 255) << x << "," << y;
    EXPECT_EQ(screen.At(screenX, screenY), texel(x, y)) << screenX << "," << screenY;
  }
  EXPECT_EQ(screen.At(40, 40), kPage) << "the rounded corner is see-through";

  // The buttons are their sprites, pixel for pixel, over the page.
  const gui::Image common = TextureOf(yes);
  // Paints the sprite over a page-coloured image, so translucent edges blend as they do on screen
  // and the whole crop can be compared exactly.
  const auto onPage = [&](int left, int top) {
    gui::Image expected(155, 85, kPage);
    gui::Painter(expected).DrawImage({0, 0, 155, 85}, common.Cropped(left, top, 155, 85));
    return expected;
  };
  EXPECT_EQ(BoxOf("yes"), (Rect{480, 40, 155, 85}));
  EXPECT_EQ(screen.Cropped(480, 40, 155, 85), onPage(348, 90));
  EXPECT_EQ(screen.Cropped(660, 40, 155, 85), onPage(348, 2));

  // Clicking "no" first and "yes" second shows that each button sets its own answer, since the
  // second click has to replace the first value.
  Click("no");
  EXPECT_EQ(Eval("answer"), Value("no"));
  Click("yes");
  EXPECT_EQ(Eval("answer"), Value("yes"));
}

class SpritePageJourney : public test::HostTest, protected test::UiDriver {
 protected:
  // Declared first, so it is constructed before the renderer and the driver and destroyed after
  // them.
  test::PageErrorsFail pageErrors_;
  app::PageRenderer renderer_;
  app::Driver driver_{2s};
};

TEST_F(SpritePageJourney, AControllerHandsSpritesToItsTemplate) {
  const auto page = host::ShowPage({.markup = R"(<template>
      <picture name="bubble" onclick="look" v-bind:src="bubble" style="width: 300px; height: 120px"/>
      <div name="yes" onclick="yes" v-bind:style="yes_style"></div></template>)"});
  const std::string bubble = GetIconUrl("newchat", "chat_bot.png") + ":13 13 13 13";
  const std::string yes = GetIconUrl("common2", "friend_btn_y.png");
  // The values arrive after the page is shown, so the bound src and style must be applied to a
  // page that already exists.
  page->SetValue("bubble", bubble);
  page->SetValue("yes_style", fmt::format("width: 155px; height: 85px; background: url({})", yes));
  int answers = 0;
  page->On("yes", [&] { ++answers; });
  page->On("look", [] {});
  // Comes after the values and handlers are set and before any rectangle is read.
  driver_.Pause();

  const Rect picture = driver_.Find("bubble").value().rect;
  const Rect button = driver_.Find("yes").value().rect;
  // Only sizes are fixed by the styles. Positions are left to the layout, so the samples below are
  // taken relative to each rectangle.
  EXPECT_EQ(std::pair(picture.width, picture.height), std::pair(300.0, 120.0));
  EXPECT_EQ(std::pair(button.width, button.height), std::pair(155.0, 85.0));
  const gui::Image screen = Screenshot("atlas-page");

  // Nine slices: the middle of each border is the sprite's own border, however far it stretches.
  const gui::Image chat = TextureOf(bubble);
  const Rect sprite = *gui::ImageString::Parse(bubble).source;
  const auto texel = [&](int x, int y) {
    return chat.At(static_cast<int>(sprite.x) + x, static_cast<int>(sprite.y) + y);
  };
  const int left = static_cast<int>(picture.x);
  const int top = static_cast<int>(picture.y);
  EXPECT_EQ(screen.At(left + 150, top), texel(14, 0));
  EXPECT_EQ(screen.At(left + 150, top + 119), texel(14, 30));
  EXPECT_EQ(screen.At(left, top + 60), texel(0, 15));
  EXPECT_EQ(screen.At(left + 150, top + 60), texel(14, 15));
  EXPECT_EQ(screen.At(left + 4, top + 4), texel(4, 4));

  const gui::Image common = TextureOf(yes);
  // Column 77 is the middle of the 155-pixel button, and (348, 90) is the corner of this sprite in
  // its texture.
  EXPECT_EQ(screen.At(static_cast<int>(button.x) + 77, static_cast<int>(button.y) + 10),
            common.At(348 + 77, 90 + 10));
  ASSERT_TRUE(driver_.Click("yes"));
  EXPECT_EQ(answers, 1);
}

}  // namespace
}  // namespace tovimar::lumiko::atlas
