/*
 * Draws simple pictures in memory and encodes them. `PaintedPicture` hands the name to `Paint`,
 * which drops the ending, chooses prop or poster by the folder and has `PaintProp` or
 * `PaintPoster` draw on a fresh image. The full name then matters again, as its ending picks the
 * format. An unknown name and a failed encoding both come back as nothing.
 */
#include "local/lumiko/Pictures.h"

#include <array>
#include <utility>

#include "engine/gui/Color.h"
#include "engine/gui/Image.h"
#include "engine/gui/Painter.h"
#include "engine/gui/QrCode.h"

namespace tovimar::local::lumiko {
namespace {

struct PropLook {
  std::string_view name;
  std::string_view sign;
  std::uint32_t fill;
};

constexpr std::array<PropLook, 5> kProps{{{"coin", "币", 0xf5b301},
                                          {"voucher", "券", 0x2f6fed},
                                          {"course", "课", 0x2fb344},
                                          {"skin", "衣", 0x8e44ad},
                                          {"friendship", "友", 0xff6b8a}}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kPosterTitles{
    {{"together", "结伴同行"}, {"room", "澜苔课堂"}}};

constexpr int kPropSide = 128;
// Square, since pages cut a picture to cover its box.
constexpr int kPosterSide = 720;

void PaintProp(gui::Painter& painter, const PropLook& look) {
  const gui::Rect whole{0, 0, kPropSide, kPropSide};
  painter.SetPen(gui::Color::Rgb(look.fill));
  painter.FillRoundedRect(whole, 28);
  // The pen colours fills as well as text, so without this change the sign would vanish into its
  // background.
  painter.SetPen(gui::kWhite);
  painter.SetFont({.size = 72, .bold = true});
  painter.DrawCenteredText(whole, look.sign);
}

void PaintPoster(gui::Painter& painter, std::string_view title, std::string_view code) {
  constexpr double kSide = kPosterSide;
  painter.SetPen(gui::Color::Rgb(0xfff6e5));
  painter.FillRect({0, 0, kSide, kSide});
  painter.SetPen(gui::Color::Rgb(0xff8a3d));
  painter.FillRect({0, 0, kSide, 130});
  painter.SetPen(gui::kWhite);
  painter.SetFont({.size = 60, .bold = true});
  painter.DrawCenteredText({0, 0, kSide, 130}, title);
  painter.SetPen(gui::Color::Rgb(0x3b2a14));
  painter.SetFont({.size = 40, .bold = true});
  // Without a code the name sits at 300, in the open area; with one it takes 140 to 210, between
  // the title band, which ends at 130, and the QR code, which starts at 215.
  painter.DrawCenteredText({0, code.empty() ? 300.0 : 140.0, kSide, 70}, "澜苔乡");
  if (code.empty()) return;
  const auto qr = gui::QrCode::Encode(code);
  // A code that can't be encoded still gives a poster, with neither the QR code nor the code's
  // text.
  if (!qr) return;
  constexpr double kQrSide = 300;
  painter.DrawImage({(kSide - kQrSide) / 2, 215, kQrSide, kQrSide}, qr->ToImage(8));
  painter.SetPen(gui::Color::Rgb(0xe8590c));
  painter.SetFont({.size = 44, .bold = true});
  painter.DrawCenteredText({0, 540, kSide, 80}, "邀请码 " + std::string(code));
}

std::string_view PosterTitle(std::string_view poster) {
  for (const auto& [prefix, title] : kPosterTitles) {
    // A prefix is enough, so "together-2" takes the title of "together"; a poster that matches
    // none, such as "main", gets the general title below.
    if (poster.starts_with(prefix)) return title;
  }
  return "澜苔乡";
}

std::optional<gui::Image> Paint(std::string_view name, std::string_view code) {
  constexpr std::string_view kProp = "props/";
  constexpr std::string_view kPoster = "posters/";
  const std::string_view stem = name.substr(0, name.rfind('.'));
  if (stem.starts_with(kProp)) {
    for (const PropLook& look : kProps) {
      // A prop must match the whole stem: "props/coin.png" finds "coin", but "props/coins.png"
      // finds nothing.
      if (stem.substr(kProp.size()) != look.name) continue;
      gui::Image image(kPropSide, kPropSide);
      {
        // The block ends the painter's life before the image it draws on is returned.
        gui::Painter painter(image);
        PaintProp(painter, look);
      }
      return image;
    }
    return std::nullopt;
  }
  if (!stem.starts_with(kPoster)) return std::nullopt;
  gui::Image image(kPosterSide, kPosterSide);
  {
    gui::Painter painter(image);
    PaintPoster(painter, PosterTitle(stem.substr(kPoster.size())), code);
  }
  return image;
}

}  // namespace

std::optional<std::string> PaintedPicture(std::string_view name, std::string_view code) {
  const auto image = Paint(name, code);
  if (!image) return std::nullopt;
  // The comparison is case-sensitive, and any other ending, or none, gives PNG.
  const bool jpeg = name.ends_with(".jpg") || name.ends_with(".jpeg");
  auto bytes = image->Encode(jpeg ? gui::ImageFormat::Jpeg : gui::ImageFormat::Png);
  if (!bytes) return std::nullopt;
  return std::move(*bytes);
}

}  // namespace tovimar::local::lumiko
