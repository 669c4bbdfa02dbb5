#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "Mod/VudodUrove/cellar/HistoryManager/HistoryLists.h"
#include "engine/net/HttpClient.h"
#include "host/ui/Page.h"

namespace tovimar::vudod {

/// The visited worlds and lessons, shown with the recommended worlds: `Use<HistoryManager>()`.
/// Positions in the page's lists are counted from 1.
class HistoryManager {
 public:
  static constexpr char kPageName[] = "HistoryManager";

  void ShowPage();
  /// Records the visit of the present lesson, or else of the entered world.
  static void OnWorldLoad();

 private:
  void FetchRemoteList();
  /// Rebuilds the store's lists and the page from the recommended lists and the bookmarks.
  void UpdateList();
  void SelectCategory(std::size_t index);
  void CollectItem(std::size_t index);
  void DeleteItem(std::size_t index);
  void ClearHistory();
  void Enter(std::size_t index);

  std::weak_ptr<host::Page> page_;
  std::string category_{history::kAll};
  MdParser::Document remote_;
  net::HttpCall fetch_;
};

}  // namespace tovimar::vudod
