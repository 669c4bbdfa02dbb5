/*
 * Keeps the subject levels for the personal centre's profile and passes title changes on to it.
 * GetLevels puts subject_list back to its defaults, asks the service, and writes each answered
 * record into the row that GetSubjectIndex finds. UserInfoPage says whose levels are wanted and
 * holds the window that is redrawn afterwards. ShowTitlePage stores the window that TitleChanged
 * later refreshes.
 */
#include "Mod/Lumiko/cellar/GUI/PersonalData/Info.h"

#include <array>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Title/Title.h"
#include "Mod/Lumiko/cellar/GUI/UserInfo.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"

namespace tovimar::lumiko {
namespace {

struct SubjectRow {
  const char* name;
  const char* chname;
  const char* icon;
  std::int64_t subject_id;
};

// The order here is the order of subject_list, and GetSubjectIndex relies on the two matching. The
// ids do not follow it: 13 stands fourth and 12 fifth.
constexpr std::array<SubjectRow, 6> kSubjects{{
    {"chinese", "国学", "userinfo_attribute_bth_red.png", 1},
    {"math", "思维", "userinfo_attribute_bth_orange.png", 2},
    {"english", "语言", "userinfo_attribute_bth_yellow.png", 3},
    {"science", "科学", "userinfo_attribute_bth_green.png", 13},
    {"humanity", "人文", "userinfo_attribute_bth_blue.png", 12},
    {"programming", "编程", "userinfo_attribute_bth_purple.png", 10},
}};

constexpr auto kTitleRefresh = 200ms;

}  // namespace

// Positions count from 1, so the caller subtracts 1 before indexing. A level type of 13 gives 4;
// an unknown or non-integer type gives nothing.
std::optional<std::size_t> GetSubjectIndex(const Value& level_type) {
  const auto type = level_type.ToInteger();
  if (!type) return std::nullopt;
  for (std::size_t at = 0; at < kSubjects.size(); ++at) {
    if (kSubjects[at].subject_id == *type) return at + 1;
  }
  return std::nullopt;
}

void InfoPage::OnInit() { OneTimeInit(); }

void InfoPage::OnInitSubject() {
  subject_list.clear();
  for (std::size_t at = 0; at < kSubjects.size(); ++at) {
    subject_list.push_back({.index = static_cast<std::int64_t>(at + 1),
                            .name = kSubjects[at].name,
                            .chname = kSubjects[at].chname,
                            .icon = atlas::GetIconUrl("userInfo", kSubjects[at].icon),
                            .subject_id = kSubjects[at].subject_id});
  }
}

// The rows are reset before the request goes out, so a failure, or a subject that the answer
// leaves out, shows defaults and not the levels of the user before.
void InfoPage::GetLevels() {
  OnInitSubject();
  const UserInfoPage& centre = Use<UserInfoPage>();
  std::optional<Record> query;
  if (!centre.isSelf) query = Record{{"id", centre.curID}};
  // With requests 1 and 2 both under way, asked_ is 2, so the answer to 1 is dropped even when it
  // comes last.
  const std::uint64_t asked = ++asked_;
  const auto answered = [this, asked](const api::Response& response) {
    // The levels of a user shown before are not drawn on the card of the next.
    if (asked != asked_) return;
    // Rejections are passed to this same handler, so this test covers them as well as an answer
    // with another status.
    if (response.status != 200) {
      levelsMissing = true;
      api::ToastFailure(response, response.data["message"].TextOr(host::L("获取学科等级详情失败")),
                        host::kNoticeGreen);
      if (const auto& window = Use<UserInfoPage>().MainUI) window->Refresh(0ms);
      return;
    }
    levelsMissing = false;
    const Value& levels = response.data["data"];
    const auto take = [this](const Value& record) {
      const auto at = GetSubjectIndex(record["level_type"]);
      if (!at) return;
      Subject& subject = subject_list[*at - 1];
      subject.level = "Lv." + record["current_level"].ToText().value_or("1");
      const double next = record["next_exp"].ToNumber().value_or(0);
      // A next_exp that is missing or 0 gives 0 and avoids a division by zero; 45 of 60 gives
      // 0.75.
      subject.percent = next > 0 ? record["current_exp"].ToNumber().value_or(0) / next : 0;
      subject.current_exp = record["current_exp"];
      subject.next_exp = record["next_exp"];
    };
    // A list of records, or a record of them by level type.
    if (levels.IsList()) {
      for (const Value& record : levels.Items()) take(record);
    } else if (levels.IsRecord()) {
      for (const auto& [name, record] : levels.Fields()) take(record);
    }
    if (const auto& window = Use<UserInfoPage>().MainUI) window->Refresh(0ms);
  };
  Use<api::BaseRequest>()
      .Get("/users/levels", query)
      .Done(answered,
            [answered](const api::Rejection& rejection) { answered(rejection.response); });
}

void InfoPage::ShowTitlePage(std::optional<AdaptWindow> window) {
  infoPageWindow = std::move(window);
  // The title page closes one that is open, opens over the whole canvas and fetches the titles.
  Title::ShowPage();
  // Read after ShowPage, because that call opens the window remembered here.
  windowTitle = Title::Window();
}

void InfoPage::TitleChanged(const Value& title_name) {
  UserInfoPage& centre = Use<UserInfoPage>();
  // While another user's profile is on show, the title change is not written into it.
  if (!centre.isSelf) return;
  centre.profile.titleName = title_name.IsNil() || title_name.TextOr().empty()
                                 ? host::L("不展示称号")
                                 : title_name.TextOr();
  if (infoPageWindow) infoPageWindow->Refresh(kTitleRefresh);
}

}  // namespace tovimar::lumiko
