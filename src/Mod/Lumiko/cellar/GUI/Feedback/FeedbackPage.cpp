/*
 * Takes the user's text from a page, completes it with data on the client and device, and delivers
 * it through a queue. submit checks the text, appends it to `unsent_` and stores it on the device;
 * Send posts the front entry only, and that entry stays in the queue until Answered has a final
 * answer. An answer that is missing or a server failure leaves it there for the timer `again_`,
 * while any other answer removes it and starts the next. ResumeUnsent puts stored entries back
 * into the queue, and ShowState tells an open page how its user's entry stands.
 */
#include "Mod/Lumiko/cellar/GUI/Feedback/FeedbackPage.h"

#include <algorithm>

#include <fmt/format.h>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "Mod/Lumiko/util/Device.h"
#include "engine/core/Log.h"
#include "engine/data/Utf8.h"
#include "engine/runtime/Random.h"
#include "host/core/Filters.h"
#include "host/core/LocalData.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/online/ClientVersion.h"
#include "host/online/UserRecord.h"
#include "host/ui/EditBoxStyle.h"
#include "host/ui/Page.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "Feedback";
constexpr int kBackdropZorder = 21;
constexpr int kPageZorder = 33;
/// While the page is open the text box marks no current line.
constexpr char kNoLineColor[] = "#e5ebf100";
/// How often a feedback that found no service is sent again, beside soon after the service answers.
constexpr std::chrono::seconds kAgain{30};

void Toast(const std::string& text, const char* color) { Utils::Toast(text, color); }

// An empty text counts as blank too, since nothing is found in it. Only these ASCII characters are
// blanks here.
bool OnlyBlanks(std::string_view text) {
  return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos;
}

std::string Given(const Value& value) { return value.TextOr(); }

/// Where a writer's waiting feedbacks last across runs of the client.
std::string UnsentKey(std::int64_t writer) { return fmt::format("FeedbackUnsent{}", writer); }

}  // namespace

void FeedbackPage::Register(Lifetime& owner) {
  owner.Keep(Use<host::Filters>().AddFilter("Mod.Lumiko.HUD.ClickFeedback",
                                            [] { Use<FeedbackPage>().ShowPage(); }));
}

void FeedbackPage::ShowPage() {
  // This style is shared by the client's edit boxes, so ClosePage has to put the default back.
  Use<host::EditBoxStyle>().SetCurrentLineColour(kNoLineColor);
  Use<Feedback>().OpenBackdrop(kBackdropZorder);
  // Handlers are bound only to a newly opened page; a second call must not bind them again.
  if (ui && ui->IsVisible()) return;
  ui = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kPage, kPageZorder, "SubmitFeedback"));
  const auto page = ui->GetPage();
  if (!page) return;
  const std::weak_ptr<host::Page> weak = page;
  page->SetValue("feedback_count", fmt::format("0/{}", kMostCharacters));
  // A feedback sent before the page was closed may still wait, and the new page has to say so.
  ShowState();
  page->On("feedback_close", [this] { ClosePage(); });
  page->On("feedback_typed", [weak] {
    if (const auto shown = weak.lock()) {
      // Counts characters as submit does, not bytes: two Chinese characters show 2/100, though
      // they take six bytes in UTF-8.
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
  // `ui` is emptied first, so whatever runs while the window closes already finds no page.
  if (ui) std::exchange(ui, std::nullopt)->CloseWindow();
  Use<Feedback>().CloseBackdrop();
  Use<host::EditBoxStyle>().currentLine = host::EditBoxStyle::kDefaultCurrentLine;
}

bool FeedbackPage::submit(const Value& params) {
  if (!params.IsRecord()) return false;
  // The page says that one is on its way or waits; a second press sends no second one.
  if (std::ranges::any_of(unsent_, [this](const Unsent& each) { return ForTheWriter(each); }))
    return false;
  const Value& content = params["content"];
  if (!content.IsString() || OnlyBlanks(*content.AsString())) {
    Toast(host::L("请输入反馈内容"), host::kNoticeRed);
    return false;
  }
  // Exactly 100 characters still pass; 101 are refused.
  if (utf8::Length(*content.AsString()) > kMostCharacters) {
    Toast(host::L("提交失败，字数超过限制"), host::kNoticeRed);
    return false;
  }
  // A copy: the caller's record stays as it was, and further fields that it holds are sent along.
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
  // Made once here and not in Send, which runs for each attempt: the key is part of the stored
  // record, so repeats in this run and in a later one carry the same one.
  record.Set("feedback_key", Use<Random>().Uuid());
  // Without a signed-in user the writer is empty; Note then stores nothing, and the entry lasts
  // only as long as this run.
  unsent_.push_back({.record = std::move(record),
                     .writer = Use<host::UserRecord>().id,
                     .token = Store::LumikoToken()});
  // Stored before it is sent, so that closing the client during the request does not lose it.
  Note(unsent_.back().writer);
  Send(false);
  // Needed although Send shows the state as well: Send returns early while another writer's
  // feedback is on its way.
  ShowState();
  return true;
}

// `quiet` marks the sends that no press of the button caused; Answered raises no network notice
// for them.
void FeedbackPage::Send(bool quiet) {
  // One request at a time, since Answered takes the front entry to be the one that was answered.
  if (unsent_.empty() || sending_) return;
  sending_ = true;
  ShowState();
  const Unsent& first = unsent_.front();
  api::RequestConfig request{
      .method = "POST", .url = "/feedback", .data = first.record, .quiet = quiet};
  // The writer's token of now while she is signed in, else the one that she wrote it with.
  const std::string token = ForTheWriter(first) ? Store::LumikoToken() : first.token;
  if (!token.empty()) request.headers = Record{{"Authorization", "Bearer " + token}};
  // The answer may come after this object is gone, so the callback tests this before it touches
  // `this`.
  std::weak_ptr<int> alive = alive_;
  api::Send(std::move(request), [this, alive](const api::Response& response) {
    if (!alive.expired()) Answered(response);
  });
}

void FeedbackPage::Answered(const api::Response& response) {
  sending_ = false;
  // Status 0 and 500 upwards settle nothing, so the entry keeps its place at the front. A 400 is
  // final: it falls through and the entry is removed.
  if (response.status == 0 || response.status >= 500) {
    // The service may have kept it all the same: the same key goes again, and it keeps one.
    log::Warn(kTag, "no answer: {}", response.status);
    // An active timer is left running, so repeated failures do not start its 30 seconds anew.
    if (!again_.IsActive()) again_.Start([this] { Send(true); }, kAgain);
    // The press that sent it, or that waits behind it, is told once.
    if (!response.config.quiet) {
      api::ToastFailure(response, host::L("网络开小差了，反馈会在网络恢复后自动提交"),
                        host::kNoticeYellow);
    }
    return ShowState();
  }
  const Unsent done = std::move(unsent_.front());
  unsent_.pop_front();
  // After the removal, so that the stored list no longer holds this entry and the next run does
  // not send it again.
  Note(done.writer);
  // The service answers: the next writer's goes at once.
  if (unsent_.empty()) {
    again_.Stop();
  } else {
    Send(true);
  }
  // Another user may be signed in by now; the result is logged and not shown to them.
  if (!ForTheWriter(done)) {
    log::Info(kTag, "answered for a writer who is not signed in: {}", response.status);
    return ShowState();
  }
  // The text stays in the box after a refusal, so the user can change it and press again.
  if (!response.Accepted()) {
    log::Warn(kTag, "refused: {} {}", response.status, response.data.ToString());
    const std::string text = response.data["message"].TextOr();
    Toast(text.empty() ? host::L("提交失败，请稍后再试") : text, host::kNoticeRed);
    return ShowState();
  }
  Toast(host::L("提交成功，感谢您的反馈"), host::kNoticeGreen);
  // What was sent is gone from the box, so that it is not sent twice by mistake.
  if (const auto page = ui ? ui->GetPage() : nullptr;
      page && page->GetText("feedback_content") == done.record["content"].TextOr()) {
    // Reached only if the box still holds the very text that was sent; anything typed since then
    // is kept.
    page->SetValues(
        {{"feedback_content", ""}, {"feedback_count", fmt::format("0/{}", kMostCharacters)}});
  }
  ShowState();
}

void FeedbackPage::ResumeUnsent() {
  const std::optional<std::int64_t> writer = Use<host::UserRecord>().id;
  if (!writer) return;
  const Value noted = Use<host::LocalData>().LoadLocalData(UnsentKey(*writer));
  bool added = false;
  for (const Value& record : noted.Items()) {
    if (!record.IsRecord()) continue;
    // Still waiting in this run: it is on its way already.
    const bool waiting = std::ranges::any_of(unsent_, [&](const Unsent& each) {
      // The key tells the entries apart, as two feedbacks may have the same text.
      return each.record["feedback_key"] == record["feedback_key"];
    });
    if (waiting) continue;
    unsent_.push_back(
        {.record = *record.AsRecord(), .writer = writer, .token = Store::LumikoToken()});
    added = true;
  }
  if (!added) return;
  // Does nothing while a request is on its way; the entries added here then follow once Answered
  // has emptied the places before them.
  Send(true);
  ShowState();
}

// Rewrites the writer's whole stored list from the queue, so it has to run after the queue has
// changed.
void FeedbackPage::Note(const std::optional<std::int64_t>& writer) const {
  if (!writer) return;
  List waiting;
  for (const Unsent& each : unsent_) {
    if (each.writer == writer) waiting.emplace_back(each.record);
  }
  Use<host::LocalData>().SaveLocalData(UnsentKey(*writer),
                                       waiting.empty() ? Value() : Value(std::move(waiting)));
}

// Two empty ids match as well: what was written with nobody signed in belongs to whoever uses the
// page signed out.
bool FeedbackPage::ForTheWriter(const Unsent& unsent) const {
  return unsent.writer == Use<host::UserRecord>().id;
}

void FeedbackPage::ShowState() const {
  const auto page = ui ? ui->GetPage() : nullptr;
  if (!page) return;
  const auto mine =
      std::ranges::find_if(unsent_, [this](const Unsent& each) { return ForTheWriter(each); });
  std::string state;
  if (mine != unsent_.end()) {
    // Only the front entry can be on its way. If another writer's is being sent and this user's is
    // second, the page says that it waits.
    state = sending_ && mine == unsent_.begin() ? host::L("正在提交...")
                                                : host::L("网络恢复后会自动提交这条反馈");
  }
  // With no entry of this user the text is empty, which clears an earlier message.
  page->SetValues({{"feedback_busy", mine != unsent_.end()}, {"feedback_state", state}});
}

}  // namespace tovimar::lumiko
