/*
 * Checks the small built-in tags by what they put on the screen: button, label, canvas, clock,
 * spinner and QR code. Each test opens a short page through TreeTest, moves the mouse, the clock
 * or an attribute, and reads back pixels, sizes or text.
 */
#include <cstdlib>

#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/DateTimeText.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Loading.h"
#include "tests/Mod/DivivurOravEroruvAra/UI/TreeTest.h"

namespace tovimar::ruz::ui {
namespace {

constexpr const char* kWhitePage = "html { height: 100%; background-color: #ffffff }";

class SimpleTagsTest : public TreeTest {
 protected:
  /// What an independent reader finds on the screen.
  std::string ScanQrCode() {
    // The crop is the window's own 400 by 300 pixels. The zbarimg program must be installed, and
    // its answer ends in a line break, hence the trimming.
    const auto picture = data_ / "screen.png";
    const auto answer = data_ / "scanned.txt";
    EXPECT_TRUE(GetScreen().Frame().Cropped(0, 0, 400, 300).Save(picture));
    const std::string command =
        fmt::format("zbarimg -q --raw --nodbus '{}' >'{}'", picture.string(), answer.string());
    EXPECT_EQ(std::system(command.c_str()), 0);
    return std::string(text::Trim(test::ReadFile(answer)));
  }
};

TEST_F(SimpleTagsTest, AButtonCentresItsContentAndLightsUp) {
  Open("<button><p id='in' style='width: 20px; height: 10px'/></button>");
  EXPECT_EQ(ById("in").GetPosition(), (gui::Point{30, 11}));
  EXPECT_EQ(PixelAt(5, 5), gui::Color::Rgb(0xe6e6e6));
  GetScreen().MoveMouse({5, 5});
  EXPECT_EQ(PixelAt(5, 5), gui::kWhite);
}

// The click on far passes through near to ok, the hidden button gets none, and ping and pong stop
// instead of calling each other for ever. The last click on far shows that labels still work after
// the circle.
TEST_F(SimpleTagsTest, ALabelHandsItsClickToWhatExistsAndNeverInCircles) {
  Open(R"(<label id='far' for='near'>far</label><label id='near' for='ok'>near</label>
          <label id='lost' for='gone'>lost</label>
          <label id='ping' for='pong'>ping</label><label id='pong' for='ping'>pong</label>
          <button id='ok'/><button id='gone' style='display: none'/>)");
  std::string clicked;
  for (const char* id : {"ok", "gone"}) {
    ById(id).SetAttrValue("onclick", MakeFunction([&clicked, id] { clicked += id; }));
  }
  for (const char* id : {"far", "lost", "ping", "far"}) Click(id);
  EXPECT_EQ(clicked, "okok");
}

// The line starts at x = 50, so it meets (100, 50). The point (50, 50) would be black if the
// padding were ignored, and (160, 110) lies past its end.
TEST_F(SimpleTagsTest, ACanvasDrawsItsDiagonalFromTheContentBox) {
  Open("<canvas style='padding-left: 50px'/>", kWhitePage);
  EXPECT_EQ(PixelAt(100, 50), gui::kBlack);
  EXPECT_EQ(PixelAt(50, 50), gui::kWhite);
  EXPECT_EQ(PixelAt(160, 110), gui::kWhite);
}

TEST_F(SimpleTagsTest, AClockSizesItselfAndFollowsTheTime) {
  Open("<datetimetext id='time'/><datetimetext id='date' fmt='%Y-%m-%d' style='display: inline'/>",
       kWhitePage);
  EXPECT_EQ(ById<DateTimeText>("time").GetText(), "10:00");
  EXPECT_EQ(ById("time").GetSize(), (gui::Size{400, 19}));
  EXPECT_EQ(ById("date").GetWidth(), gui::TextWidth("2024-03-15", {}));

  const gui::Image before = GetScreen().Frame();
  Advance(1min);
  EXPECT_FALSE(GetScreen().Frame() == before);
}

TEST_F(SimpleTagsTest, ASpinnerTurnsWhileItIsPainted) {
  GetScreen().Resize({400, 300});
  Open("<loading id='a'/>", kWhitePage);
  const auto angleAfter = [this](int frames) {
    // Painting comes before the clock moves, since the angle changes only while frames are drawn.
    for (int i = 0; i < frames; ++i) {
      GetScreen().Frame();
      Advance(20ms);
    }
    return ById<Loading>("a").GetAngle();
  };
  // The eleventh frame brings the first 45 degrees, and after 88 frames eight such steps have
  // closed the circle.
  EXPECT_EQ(angleAfter(10), 0);
  EXPECT_EQ(angleAfter(1), 45);
  EXPECT_EQ(angleAfter(77), 0);

  ById("a").SetVisible(false);
  angleAfter(1);
  EXPECT_FALSE(GetScreen().IsDirty());
}

TEST_F(SimpleTagsTest, AQrCodeDecodesToItsLastGoodUrl) {
  // The margin on a white page gives the reader the quiet zone it needs around the code.
  Open("<qrcode id='a' style='margin: 40px'>ignored</qrcode>", kWhitePage);
  EXPECT_EQ(ById("a").GetChildElementCount(), 0);
  EXPECT_EQ(ScanQrCode(), "ToviMar");

  const std::string url = "https://example.org/pbl/project/12345?from=qr";
  ById("a").SetAttrValue("url", url);
  // No QR code can hold 10,000 characters, so the code of the previous url has to stay.
  ById("a").SetAttrValue("url", std::string(10'000, 'x'));
  EXPECT_EQ(ScanQrCode(), url);
}

}  // namespace
}  // namespace tovimar::ruz::ui
