#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The home ranking: the service's best homes, the festival's homes or the homes that match a
/// search word, from which the user goes straight into a home: `Use<HomeRank>()`. The service
/// forms every list; the page shows the one that came last.
class HomeRank {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/HomeRank/HomeRank.html";

  void StaticInit() { GetHomeRankList(); }
  void ShowPage();
  void GetPageCtrl(const std::shared_ptr<host::Page>& page) { page_ = page; }
  void GetHomeRankList();
  void GetActivityList();
  /// Searches with the text of the page's field "search".
  void Search();
  void RefreshPage();
  void ClosePage();
  void ClickJumpTo(const Value& id);

  List HomeTopList, HomeActivityList, HomeSearchList, HomeRankList;
  /// 1 while a top list shows, 2 while search results do.
  int condition = 1;
  std::string type = "1";
  /// The list of the tab on show did not come: the page says so instead of showing another tab's
  /// list, or none.
  bool listMissing = false;

 private:
  void MissedList(const std::string& asked, const api::Response& response);
  /// The list of the tab on show, for a tab whose list found no service, while the page is open.
  void AskTabAgain();
  void Fill(host::Page& page) const;

  std::weak_ptr<host::Page> page_;
  std::optional<AdaptWindow> HomeRankPage;
  api::WhenServiceBack listAgain_;
};

}  // namespace tovimar::lumiko
