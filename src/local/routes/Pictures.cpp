#include "engine/gui/Painter.h"
#include "engine/gui/QrCode.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/State.h"
#include "local/routes/Routes.h"
#include "local/state/Codes.h"
#include "local/state/Projects.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local::routes {
namespace {

Reply Png(const gui::Image& image) {
  return Reply::Text(200, OrThrow(image.Encode(gui::ImageFormat::Png)), "image/png");
}

gui::Image DrawCaptcha(const std::string& digits) {
  constexpr int kCell = 28;
  constexpr int kHeight = 40;
  gui::Image image(kCell * static_cast<int>(digits.size() + 1), kHeight, gui::kWhite);
  {
    gui::Painter painter(image);
    painter.SetFont({.size = 26, .bold = true});
    painter.SetPen(gui::Color::Rgb(0x2b4a78));
    for (std::size_t i = 0; i < digits.size(); ++i) {
      const auto saved = painter.Saved();
      painter.Translate({kCell * (static_cast<double>(i) + 1), kHeight / 2.0});
      painter.Rotate(static_cast<double>(Use<Random>().Integer(-20, 20)));
      painter.DrawCenteredText({-kCell / 2.0, -kHeight / 2.0, kCell, kHeight}, digits.substr(i, 1));
    }
  }
  return image;
}

Reply Captcha(const Call& call) {
  const auto digits = codes::PictureText(call.Text("key"));
  Require(digits.has_value(), Reason::NotFound, "验证码已失效");
  return Png(DrawCaptcha(*digits));
}

/// There is no mini program here, so the code leads to the project's web page.
Reply ShareCode(const Call& call) {
  const Project project = Project::WithId(call.Integer("id"));
  const std::string page = Here().Url(fmt::format("/pbl/project/{}/", project.id));
  return Png(OrThrow(gui::QrCode::Encode(page)).ToImage());
}

Reply ShareCodeAddress(const Call& call) {
  const Project project = Project::WithId(call.Integer("projectId"));
  return Ok(Record{{"wxacode", Here().Url(fmt::format("/wxacode/{}.png", project.id))}});
}

}  // namespace

void AddPictures(Router& router) {
  router.Add(kCoreApi, {
                           {"GET", "/wevoras/captcha/{key}", Captcha},
                           {"POST", "/projects/shareWxacode", ShareCodeAddress},
                       });
  router.Add("", {{"GET", "/wxacode/{id}.png", ShareCode}});
}

}  // namespace tovimar::local::routes
