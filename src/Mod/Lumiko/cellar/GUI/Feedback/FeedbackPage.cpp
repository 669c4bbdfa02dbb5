#include "Mod/Lumiko/cellar/GUI/Feedback/FeedbackPage.h"

#include <fmt/format.h>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "Mod/Lumiko/util/Device.h"
#include "engine/core/Log.h"
#include "engine/data/Utf8.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/online/ClientVersion.h"
#include "host/ui/EditBoxStyle.h"
#include "host/ui/Page.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "Feedback";
constexpr int kBackdropZorder = 21;
constexpr int kPageZorder = 33;
/// While the page is open the text box marks no current line.
constexpr char kNoLineColor[] = "#e5ebf100";

void Toast(const std::string& text, const char* color) { Utils::Toast(text, color); }

bool OnlyBlanks(std::string_view text) {
  return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos;
}

std::string Given(const Value& value) { return value.TextOr(); }

}  // namespace

void FeedbackPage::Register(Lifetime& owner) {
  owner.Keep(Use<host::Filters>().AddFilter("Mod.Lumiko.HUD.ClickFeedback",
                                            [] { Use<FeedbackPage>().ShowPage(); }));
}

void FeedbackPage::ShowPage() {
  Use<host::EditBoxStyle>().SetCurrentLineColour(kNoLineColor);
  Use<Feedback>().OpenBackdrop(kBackdropZorder);
  if (ui && ui->IsVisible()) return;
  ui = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kPage, kPageZorder, "SubmitFeedback"));
  const auto page = ui->GetPage();
  if (!page) return;
  const std::weak_ptr<host::Page> weak = page;
  page->SetValue("feedback_count", fmt::format("0/{}", kMostCharacters));
  page->On("feedback_close", [this] { ClosePage(); });
  page->On("feedback_typed", [weak] {
    if (const auto shown = weak.lock()) {
      shown->SetValue(
          "feedback_count",
          fmt::format("{}/{}", utf8::Length(shown->GetText("feedback_content")), kMostCharacters));
    }
  });
  page->On("feedback_send", [this, weak] {
    if (const auto shown = weak.lock())
      submit(Record{{"content", shown->GetText("feedback_content")}});
  });
}

void FeedbackPage::ClosePage() {
  if (ui) std::exchange(ui, std::nullopt)->CloseWindow();
  Use<Feedback>().CloseBackdrop();
  Use<host::EditBoxStyle>().currentLine = host::EditBoxStyle::kDefaultCurrentLine;
}

bool FeedbackPage::submit(const Value& params) {
  if (!params.IsRecord()) return false;
  const Value& content = params["content"];
  if (!content.IsString() || OnlyBlanks(*content.AsString())) {
    Toast(host::L("请输入反馈内容"), host::kNoticeRed);
    return false;
  }
  if (utf8::Length(*content.AsString()) > kMostCharacters) {
    Toast(host::L("提交失败，字数超过限制"), host::kNoticeRed);
    return false;
  }
  Record record = *params.AsRecord();
  const Device& device = Device::newInstance();
  record.Set("back_version", std::string(host::ClientVersion()));
  record.Set("device_system_version", Given(device.getAndroidVersion()));
  record.Set("back_device_id", Given(device.getMachineID()));
  record.Set("back_device", fmt::format("Device:{} Board:{} Model:{} Manufacturer:{}",
                                        Given(device.getDevice()), Given(device.getBoard()),
                                        Given(device.getModel()), Given(device.getManufacturer())));
  if (const Value& course = Use<SystemLumiko>().Coursewares; course.IsRecord())
    record.Set("back_world_id", course["wevora_project_id"]);
  std::weak_ptr<int> alive = alive_;
  const auto refused = [](const Value& message) {
    const std::string text = message.TextOr();
    Toast(text.empty() ? host::L("提交失败，请稍后再试") : text, host::kNoticeRed);
  };
  Use<api::BaseRequest>()
      .Post("/feedback", record)
      .Done(
          [alive, refused](const api::Response& response) {
            if (alive.expired()) return;
            // A refusal may come with a success status; the body's code tells.
            const Value& code = response.data["code"];
            if (!code.IsNil() && code.ToInteger() != 200) {
              log::Warn(kTag, "refused: {}", response.data.ToString());
              return refused(response.data["message"]);
            }
            Toast(host::L("提交成功，感谢您的反馈"), host::kNoticeGreen);
          },
          [alive](const api::Rejection& rejection) {
            if (alive.expired()) return;
            log::Warn(kTag, "not sent: {} {}", rejection.response.status, rejection.error);
            // In the place of the notice that the service could not be reached.
            const std::string text = rejection.response.data["message"].TextOr();
            api::ToastFailure(rejection.response,
                              text.empty() ? host::L("提交失败，请稍后再试") : text,
                              host::kNoticeRed);
          });
  return true;
}

}  // namespace tovimar::lumiko
