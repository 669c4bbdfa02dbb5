#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "engine/runtime/Timer.h"

namespace tovimar::lumiko {

/// The service's announcements: a copy of the list, fetched at most every five minutes, and the
/// page that shows itself once per run, two seconds after the main hall has loaded:
/// `Use<Notice>()`. An announcement is `{id, title, content, flag, publish_time}`.
class Notice {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/Notice/Notice.html";
  static constexpr std::int64_t kRefreshSeconds = 300;
  static constexpr std::int64_t kMainHall = 1;

  /// Arms the showing and answers the HUD, for as long as `owner` lives. Once per run.
  void StaticInit(Lifetime& owner);
  void OnWorldLoaded();
  /// Blocks while it fetches; no other answer or timer runs meanwhile.
  const List& GetNoticeList();
  void ShowPage();

  /// Whether the time lies at most seven days from now, either way.
  static bool IsNew(std::string_view noticeTime);
  /// The badge: `title` and `style`.
  const Record& GetStatus(std::int64_t flag, std::string_view time);
  /// One record `{pContent}` for each line.
  List HandleNotice(std::string_view text);
  Value GetArticleByID(const Value& id) const;
  static std::string HandleTitle(std::string_view title);

  List noticeList;
  std::int64_t updateTime = 0;
  bool showPageFlag = false;
  Timer noticeTimer;
  AdaptWindow page;
  std::vector<std::string> content;

 private:
  void MakeBadges();
  void Fill(host::Page& shown, const Value& selected);

  std::vector<Record> Status;
  bool connected_ = false;
  Lifetime lifetime_;
};

}  // namespace tovimar::lumiko
