/*
 * Checks colours, images, textures, text and QR codes, mostly by the pixels they leave. Tests on
 * the fixture paint on a white canvas of 100 by 60, and Ink reduces the result to the rectangle
 * around everything painted, which is then compared with the one asked for. Single pixels are read
 * where that rectangle is too coarse, as for seams, rounded corners and the borders of a sliced
 * texture.
 */
#include <numbers>

#include "engine/gui/Painter.h"
#include "engine/gui/QrCode.h"
#include "engine/gui/Textures.h"
#include "engine/gui/Theme.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::gui {
namespace {

using testing::HasSubstr;

constexpr Color kRed = Color::Rgb(0xff0000);
constexpr Color kBlue = Color::Rgb(0x0000ff);

/// The smallest rectangle that holds everything that is not white.
Rect Ink(const Image& image) {
  // The edges start inside out, so the first inked pixel sets all four. Right and bottom lie one
  // past the last pixel: a single one at (3, 4) gives {3, 4, 1, 1}, and right stays 0 only when
  // nothing is inked.
  int left = image.Width(), top = image.Height(), right = 0, bottom = 0;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      if (image.At(x, y) == kWhite) continue;
      left = std::min(left, x), top = std::min(top, y);
      right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
    }
  }
  if (right == 0) return {};
  return {1.0 * left, 1.0 * top, 1.0 * right - left, 1.0 * bottom - top};
}

class DrawingTest : public test::RuntimeTest {
 protected:
  // The canvas must be declared before the painter, which is built on it.
  Image canvas_{100, 60, kWhite};
  Painter painter_{canvas_};
};

TEST(ColorTest, ReadsCssAndHostForms) {
  // Short forms double each digit, and a missing alpha means opaque. Channels are clamped and
  // fractions rounded: 300 becomes ff, while 50% and an alpha of 0.5 are both 127.5 and become 80.
  const std::pair<const char*, const char*> cases[] = {
      {"#F80", "#ff8800ff"},
      {"#f808", "#ff880088"},
      {" #0a0B0c ", "#0a0b0cff"},
      {"#01020304", "#01020304"},
      {"rgb(160,110,254)", "#a06efeff"},
      {"RGBA(300, 0, 50%, 0.5)", "#ff008080"},
      {"Red", "#ff0000ff"},
      {"transparent", "#00000000"},
      {"0 255 0", "#00ff00ff"},
      {"1 2 3 128", "#01020380"},
  };
  for (const auto& [text, expected] : cases) {
    // A text that fails to parse shows up as white, which no case expects.
    EXPECT_EQ(Color::Parse(text).value_or(kWhite).ToString(), expected) << text;
  }
  for (const char* text :
       {"", "#", "#12345", "#12g", "#-12", "rgb(1,2)", "rgb(1,2,x)", "reddish"}) {
    EXPECT_FALSE(Color::Parse(text)) << text;
  }
}

TEST_F(DrawingTest, ImagesSurviveTheirFiles) {
  Image image(16, 8, kRed);
  image.Set(15, 7, Color::Rgb(0x00ff00, 128));
  ASSERT_TRUE(image.Save("shots/a.png"));
  ASSERT_TRUE(image.Save("shots/a.JPG"));

  // The relative path given to Save is resolved under the data folder. The half transparent corner
  // pixel shows that PNG keeps alpha, while JPEG is lossy and is only compared within a tolerance.
  EXPECT_EQ(*Image::Load(data_ / "shots/a.png"), image);
  EXPECT_TRUE(test::ReadFile(data_ / "shots/a.JPG").starts_with("\xff\xd8"));
  EXPECT_NEAR(Image::Load("shots/a.JPG")->At(1, 1).r, 255, 8);
  EXPECT_FALSE(Image().Save("empty.png"));
}

TEST_F(DrawingTest, BadPicturesAreRefused) {
  const std::string png = *Image(40, 40, kRed).Encode(ImageFormat::Png);
  std::string huge = png;
  // Counted from the low end, this byte turns the width of 40 into 0x4028, or 16424. The size has
  // to be named as the reason, although the header's checksum no longer matches either.
  huge[18] = '\x40';  // The width's second byte.

  EXPECT_THAT(Image::Decode(huge).Message(), HasSubstr("too large"));
  // Half the file still has its signature and header, so it is recognised as a PNG and fails only
  // later, in its data.
  EXPECT_THAT(Image::Decode(png.substr(0, png.size() / 2)).Message(), HasSubstr("damaged"));
  EXPECT_THAT(Image::Decode("GIF89a").Message(), HasSubstr("not a PNG or JPEG"));
  EXPECT_FALSE(Image::Load("missing.png"));
}

TEST_F(DrawingTest, CropsAndResizes) {
  Image image(4, 4, kRed);
  image.Set(3, 3, kBlue);
  // The crop is cut to what the image has: of 9 by 9 asked for at (3, 3), one pixel is left.
  EXPECT_EQ(image.Cropped(3, 3, 9, 9), Image(1, 1, kBlue));
  EXPECT_TRUE(image.Cropped(9, -9, 2, 2).IsEmpty());
  EXPECT_EQ(image.Resized(40, 40).At(0, 0), kRed);
  EXPECT_EQ(image.Resized(40, 40).At(39, 39), kBlue);
}

TEST_F(DrawingTest, TransformClipAndPenAreRestored) {
  painter_.SetPen(kRed);
  {
    const auto saved = painter_.Saved();
    painter_.Translate({10.4, 10});
    painter_.Scale(2, 2);
    // In canvas pixels the clip is 20 by 10 and begins at x 10.4, which snaps to 10. The fill is
    // far larger, so the ink shows the clip alone.
    painter_.Clip({0, 0, 10, 5});
    painter_.SetPen(kBlue);
    painter_.FillRect({-50, -50, 200, 200});
    EXPECT_FALSE(painter_.IsVisible({11, 0, 5, 5}));
  }
  EXPECT_EQ(Ink(canvas_), (Rect{10, 10, 20, 10}));
  EXPECT_EQ(canvas_.At(10, 10), kBlue);

  // One pixel proves three things restored: the red pen, the unscaled origin, and a clip that no
  // longer shuts out (0, 0).
  painter_.FillRect({0, 0, 1, 1});
  EXPECT_EQ(canvas_.At(0, 0), kRed);
}

TEST_F(DrawingTest, ADegenerateTransformDoesNotEndAllDrawing) {
  painter_.Save();
  painter_.Scale(0, 1);
  painter_.Translate({std::nan(""), 0});
  painter_.FillRect({0, 0, 100, 60});
  painter_.Restore();
  // This second Restore has no Save to match and must leave the painter usable.
  painter_.Restore();
  painter_.FillRect({1, 2, 3, 4});
  EXPECT_EQ(Ink(canvas_), (Rect{1, 2, 3, 4}));
}

TEST_F(DrawingTest, ShapesLieWhereTheyAreAskedFor) {
  // Each shape starts on a white canvas with the painter's first state, as the guard undoes what
  // draw changed. The canvas keeps the shape afterwards, so the checks of single pixels after a
  // call look at that call's shape.
  const auto ink = [&](const std::function<void()>& draw) {
    canvas_.Fill(kWhite);
    const auto saved = painter_.Saved();
    draw();
    return Ink(canvas_);
  };
  EXPECT_EQ(ink([&] {
              // Angles are in radians, start at the right and turn upwards, so a quarter fills the
              // square above and to the right of the centre.
              painter_.FillSector({30, 30}, 20, 0, std::numbers::pi / 2);
            }),
            (Rect{30, 10, 20, 20}));
  EXPECT_EQ(ink([&] { painter_.DrawLine({5, 7}, {25, 7}); }), (Rect{5, 7, 20, 1}));
  EXPECT_EQ(ink([&] {
              painter_.Translate({50, 10});
              // Rotate takes degrees. Local x now points down and local y left, so the 30 by 10
              // rectangle covers x 40 to 50 and y 10 to 40.
              painter_.Rotate(90);
              painter_.FillRect({0, 0, 30, 10});
            }),
            (Rect{40, 10, 10, 30}));

  // Both triangles share the diagonal through (10, 10). Blending two half covered edges there
  // would leave grey instead of black.
  const Point square[] = {{0, 0}, {20, 0}, {20, 20}, {0, 0}, {0, 20}, {20, 20}};
  EXPECT_EQ(ink([&] { painter_.FillTriangles(square); }), (Rect{0, 0, 20, 20}));
  EXPECT_EQ(canvas_.At(10, 10), kBlack) << "a seam between the triangles";

  EXPECT_EQ(ink([&] { painter_.StrokeRoundedRect({10, 10, 40, 30}, 8); }), (Rect{10, 10, 40, 30}));
  EXPECT_EQ(canvas_.At(10, 10), kWhite);
  EXPECT_EQ(canvas_.At(30, 10), kBlack);
  EXPECT_EQ(canvas_.At(30, 11), kWhite);
}

TEST(ImageStringTest, SplitsPathRectangleAndMargins) {
  for (const char* text : {"a/b.png#1 2 3 4:5 6 7 8", "a/b.png;1 2 3 4: 5 6 7 8"}) {
    const auto parsed = ImageString::Parse(text);
    EXPECT_EQ(parsed.path, "a/b.png");
    EXPECT_EQ(parsed.source, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(parsed.margins, (ImageString::Margins{5, 6, 7, 8}));
  }
  // A rectangle of zeros counts as none given. Below, the colons of a scheme and port and a "#"
  // without numbers stay part of the path.
  EXPECT_FALSE(ImageString::Parse("b.png;0 0 0 0").source);
  EXPECT_EQ(ImageString::Parse("http://host:80/b.png#top").path, "http://host:80/b.png#top");
}

TEST(ImageStringTest, WritesWhatItReads) {
  for (const char* text : {"a/b.png", "a/b.png#348 90 155 85", "a/b.png#1 2 3 4:13 13 13 13",
                           "a/b.png:1 0 1 0", "a/b.png#0.5 2 3 4"}) {
    EXPECT_EQ(ImageString::Parse(text).ToString(), text);
  }
  EXPECT_EQ(ImageString::Parse("a/b.png;1 2 3 4").ToString(), "a/b.png#1 2 3 4");
}

TEST_F(DrawingTest, TexturesAreCutSlicedAndTinted) {
  Image atlas(10, 6, kBlack);
  Painter sprite(atlas);
  sprite.SetPen(kRed);
  sprite.FillRect({4, 0, 6, 6});
  sprite.SetPen(kWhite);
  sprite.FillRect({6, 2, 2, 2});
  ASSERT_TRUE(atlas.Save("Texture/atlas.png"));

  painter_.SetPen(kWhite);
  // The source skips the four black columns. Its margins keep two red pixels at each edge
  // unstretched, and the white middle fills the rest: columns 2 to 47 of the 50.
  painter_.DrawTexture({0, 0, 50, 60}, "Texture/atlas.png#4 0 6 6:2 2 2 2");
  EXPECT_EQ(canvas_.At(0, 30), kRed) << "the neighbour in the atlas bleeds in";
  EXPECT_EQ(canvas_.At(1, 30), kRed);
  EXPECT_EQ(canvas_.At(2, 30), kWhite);
  EXPECT_EQ(canvas_.At(48, 59), kRed);

  painter_.SetPen(kBlue);
  // The pen multiplies the texture, so the white middle comes out blue.
  painter_.DrawTexture({50, 0, 10, 10}, "Texture/atlas.png#6 2 2 2");
  EXPECT_EQ(canvas_.At(55, 5), kBlue);

  painter_.SetPen(kWhite);
  painter_.DrawTexture({60, 0, 40, 40}, "Texture/missing.png");
  EXPECT_EQ(canvas_.At(80, 20), theme::kSurface);
}

TEST_F(DrawingTest, TextIsMeasuredAndCutByWholeCharacters) {
  const Font font = Font::Parse("System;20;norm");
  EXPECT_EQ(TextWidth("世界", font), 40);
  // Widths simply add up, without kerning between A and V, and a broken byte is measured as a
  // character of its own.
  EXPECT_EQ(TextWidth("AV世\xff", font),
            TextWidth("A", font) + TextWidth("V", font) + 20 + TextWidth("\xff", font));
  EXPECT_EQ(FitText("你好世界", font, 59), "你好");
  EXPECT_EQ(FitText("你好世界", font, 80), "你好世界");
  EXPECT_EQ(FitText("你好", font, 19), "");
  // A wrapped line neither begins with a closing mark nor ends with an opening one.
  EXPECT_EQ(FitLine("你好世界", font, 59), "你好");
  // Each wide character takes 20, so two fit in 59. Breaking there would start the next line with
  // the comma, so the character before it moves down too.
  EXPECT_EQ(FitLine("你好，世界", font, 59), "你");
  EXPECT_EQ(FitLine("你好世。」界", font, 79), "你好");
  EXPECT_EQ(FitLine("你「好」世界", font, 59), "你");
  // Only one character fits, and a line must take at least something, so here the comma may begin
  // the next one. The same holds for the row of commas below.
  EXPECT_EQ(FitLine("你，世界", font, 39), "你");
  EXPECT_EQ(FitLine("，，，，世界", font, 59), "，，");
  EXPECT_EQ(Font::Parse(";16.7;bold").ToString(), "System;16;bold");
}

TEST_F(DrawingTest, TextIsDrawnWithinItsMeasuredBox) {
  const Font font{.size = 20};
  painter_.SetFont(font);
  for (const std::string_view text : {"你好 Hg", "cafe\u0301"}) {
    canvas_.Fill(kWhite);
    painter_.DrawText({5, 10}, text);
    const Rect box{5, 10, TextWidth(text, font), font.LineBoxHeight()};
    const Rect ink = Ink(canvas_);
    // The ink may pass the measured box by one pixel, for smoothed edges. The second text ends in
    // a combining accent, which must stay within the box too.
    EXPECT_EQ(ink.Intersection(box.Grown(1)), ink) << text;
    EXPECT_GT(ink.width, box.width - 6) << text;
    EXPECT_NEAR(ink.Center().y, box.Center().y, 3) << text;
  }
}

TEST(QrCodeTest, EncodesWhatFits) {
  const auto code = QrCode::Encode("ToviMar");
  ASSERT_TRUE(code);
  EXPECT_EQ(code->Side(), 21);
  // Column 8, row 13 is a fixed module in the smallest symbol, whose side is 21. (1, 1) lies in
  // the light ring of a corner's finder pattern.
  EXPECT_TRUE(code->IsDark(8, 13)) << "the module that is always dark";
  EXPECT_FALSE(code->IsDark(1, 1));
  EXPECT_FALSE(QrCode::Encode(""));
  EXPECT_FALSE(QrCode::Encode(std::string(2900, 'x')));
}

}  // namespace
}  // namespace tovimar::gui
