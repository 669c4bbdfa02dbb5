/*
 * Shows six school subjects with the user's level and a progress bar for each. GetLevels resets
 * the rows to their defaults and sends the request, and the window opens once the answer or the
 * failure is there. After a failure the page opens with the default rows and a notice flag, and
 * while it stays visible the request may be repeated. A repeated request redraws the open page and
 * does not open another.
 */
#include "Mod/Lumiko/cellar/GUI/Subject.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "engine/core/Log.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "SubjectPage";
constexpr char kTexture[] = "lumiko/image/textures/subjects/subjects.png";

struct SubjectRow {
  std::string_view name;
  std::string_view chname;
  std::string_view rectangle;
  std::int64_t subject_id;
};
// The order here is the order on the page. The ids do not follow it, so levels are matched by
// subject_id and not by position.
constexpr std::array<SubjectRow, 6> kSubjects = {{{"chinese", "国学", "156 44 79 93", 1},
                                                  {"math", "数学", "376 44 82 97", 2},
                                                  {"english", "语言", "251 51 85 78", 3},
                                                  {"science", "科学", "829 52 96 81", 13},
                                                  {"humanity", "人文", "144 180 83 76", 12},
                                                  {"programming", "编程", "31 175 89 86", 10}}};

/// A list of level records, or a record that holds them among other fields: the service's one
/// answer serves this page and the invitation's level check.
List LevelRecords(const Value& data) {
  if (data.IsList()) return data.Items();
  List records;
  // In a record, only fields that carry a level_type count as levels; the others are passed over.
  for (const auto& [name, field] : data.Fields()) {
    if (!field["level_type"].IsNil()) records.push_back(field);
  }
  return records;
}

}  // namespace

void SubjectPage::ShowPage() { GetLevels(); }

// Gives every subject a row at level 1, so one that the answer leaves out, or all of them after a
// failure, can still be drawn.
void SubjectPage::OnInitSubject() {
  subject_list.clear();
  for (std::size_t i = 0; i < kSubjects.size(); ++i) {
    const SubjectRow& subject = kSubjects[i];
    subject_list.push_back({.index = static_cast<std::int64_t>(i) + 1,
                            .name = std::string(subject.name),
                            .chname = std::string(subject.chname),
                            .icon = fmt::format("{}#{}", kTexture, subject.rectangle),
                            .subject_id = subject.subject_id,
                            .level = host::L("1级")});
  }
}

// Returns null for a type that is not a number, is 0 or belongs to no listed subject, and the
// caller skips that record. The pointer leads into subject_list and is void once OnInitSubject
// clears the list.
SubjectPage::Subject* SubjectPage::Find(const Value& levelType) {
  const auto type = levelType.ToInteger();
  if (!type || *type == 0) return nullptr;
  const auto found = std::ranges::find(subject_list, *type, &Subject::subject_id);
  return found == subject_list.end() ? nullptr : &*found;
}

void SubjectPage::GetLevels() {
  OnInitSubject();
  // Ends any repeated asking left from an earlier page, since this call sends a request of its
  // own.
  levelsAgain_.Stop();
  AskForLevels(true);
}

// With opening set, success and failure both end in InitWindow. Without it the answer is drawn
// into the page that is already there, so a repeat does not bring back a window the user has
// closed.
void SubjectPage::AskForLevels(bool opening) {
  ++levelsOnTheWay_;
  Use<api::BaseRequest>()
      .Get("/users/levels")
      .Done(lifetime_.Bind([this, opening](const api::Response& answer) {
        --levelsOnTheWay_;
        for (const Value& level : LevelRecords(answer.data["data"])) {
          Subject* subject = Find(level["level_type"]);
          if (!subject) continue;
          subject->current_exp = level["current_exp"].ToNumber().value_or(0);
          subject->next_exp = level["next_exp"].ToNumber().value_or(0);
          subject->level = host::L("{}级", level["current_level"].ToString());
          // A next_exp of 0, which also stands in for a missing number, makes this infinite or not
          // a number; Fill tests for that before it draws the bar.
          subject->percent = subject->current_exp / subject->next_exp;
        }
        levels_missing = false;
        levelsAgain_.Stop();
        if (opening) return InitWindow();
        if (const auto shown = page.GetPage()) Fill(*shown);
      }),
            lifetime_.Bind([this, opening](const api::Rejection& failure) {
              --levelsOnTheWay_;
              log::Warn(kTag, "the levels could not be fetched: {}", failure.response.status);
              const std::string message = failure.response.data["message"].TextOr();
              api::ToastFailure(failure.response,
                                message.empty() ? host::L("获取学科等级详情失败") : message,
                                host::kNoticeGreen);
              levels_missing = true;
              // Status 0 and codes from 500 up are asked again while the page is visible; for
              // other refusals, such as 404, the page has to be opened anew.
              if (const int status = failure.response.status; status == 0 || status >= 500) {
                // The page that says so brings them once the service is back.
                levelsAgain_.Start([this] { return levels_missing && page.IsVisible(); },
                                   [this] {
                                     // A turn is skipped while a request is still unanswered, so
                                     // slow answers do not pile up.
                                     if (levelsOnTheWay_ == 0) AskForLevels(false);
                                   });
              }
              if (opening) InitWindow();
            }));
}

void SubjectPage::InitWindow() {
  // One page at a time: a second press while the first answer was on its way would stack a
  // second page under the first, and its X would seem to do nothing.
  page.CloseWindow();
  const AdaptWindow window = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kPage, 21, "Subject"));
  OnInit(window);
}

void SubjectPage::OnInit(const AdaptWindow& window) {
  is_inited = true;
  // The window is kept before its page is fetched, because the repeated asking and later redraws
  // reach the page through this member.
  page = window;
  const auto shown = window.GetPage();
  if (!shown) return;
  Fill(*shown);
  shown->On("click_block", [this](Args arguments) { OnClickBlock(arguments[0]); });
}

void SubjectPage::Fill(host::Page& shown) const {
  List rows;
  for (const Subject& subject : subject_list) {
    // A level without a next step shows as full.
    const double filled =
        std::isfinite(subject.percent) ? std::clamp(subject.percent, 0.0, 1.0) : 1.0;
    // The full bar is 400 pixels wide: 30 of 120 points give 0.25 and a width of 100px. The cast
    // drops fractions, and experience beyond the next step stays at 400px.
    rows.emplace_back(
        Record{{"index", subject.index},
               {"name", subject.name},
               {"chname", subject.chname},
               {"icon", subject.icon},
               {"subject_id", subject.subject_id},
               {"level", subject.level},
               {"bar", fmt::format("width: {}px", static_cast<int>(filled * 400))},
               {"exp_text", fmt::format("{}/{}", Value(subject.current_exp).ToString(),
                                        Value(subject.next_exp).ToString())}});
  }
  shown.SetValues({{"subjectRows", std::move(rows)}, {"levels_missing", levels_missing}});
}

void SubjectPage::OnClickBlock(const Value&) {}

}  // namespace tovimar::lumiko
