#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Fields.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "engine/runtime/Timer.h"

namespace tovimar::lumiko {

/// One announcement of the service.
struct Announcement {
  std::int64_t id = 0;
  std::string title;
  std::string content;
  /// 1 hot, 2 for a limited time; another says only whether it is new.
  std::int64_t flag = 0;
  std::string publish_time;

  static void Fields(auto& self, auto&& field) {
    field("id", self.id);
    field("title", self.title);
    field("content", self.content);
    field("flag", self.flag);
    field("publish_time", self.publish_time);
  }
};

/// The service's announcements: a copy of the list, fetched at most every five minutes, and the
/// page that shows itself once per run, two seconds after the main hall has loaded:
/// `Use<Notice>()`.
class Notice {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/Notice/Notice.html";
  static constexpr std::int64_t kRefreshSeconds = 300;
  static constexpr std::int64_t kMainHall = 1;

  /// Arms the showing and answers the HUD, for as long as `owner` lives. Once per run.
  void StaticInit(Lifetime& owner);
  void OnWorldLoaded();
  /// Blocks while it fetches; no other answer or timer runs meanwhile.
  const std::vector<Announcement>& GetNoticeList();
  void ShowPage();

  /// Whether the time lies at most seven days from now, either way.
  static bool IsNew(std::string_view noticeTime);
  /// A row's badge: its word and the style of its picture, which is empty for none.
  struct Badge {
    std::string title;
    std::string style;
  };
  const Badge& GetStatus(std::int64_t flag, std::string_view time);
  /// One record `{pContent}` for each line.
  List HandleNotice(std::string_view text);
  /// The last announcement with that id.
  const Announcement* GetArticleByID(std::int64_t id) const;
  static std::string HandleTitle(std::string_view title);

  std::vector<Announcement> noticeList;
  std::int64_t updateTime = 0;
  bool showPageFlag = false;
  Timer noticeTimer;
  AdaptWindow page;
  std::vector<std::string> content;

 private:
  void MakeBadges();
  void Fill(host::Page& shown, std::int64_t selected);

  std::vector<Badge> Status;
  bool connected_ = false;
  Lifetime lifetime_;
};

}  // namespace tovimar::lumiko
