#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Mod/VuvuzuzuRer/components/Categories.h"
#include "Mod/VuvuzuzuRer/components/Works.h"
#include "engine/core/Callback.h"

namespace tovimar::host {
class Page;
}

namespace tovimar::explorer {

struct OpenRequest {
  /// Called by Close. Without one, that of an earlier opening stays.
  Callback<> callback;
  /// Lists this class of the user's school first.
  std::optional<Id> classId;
  /// The name of the tag to list first.
  std::optional<std::string> defaulOpenValue;
};

/// The explorer's full-screen page of categories and works: `Use<MainPage>()`.
class MainPage {
 public:
  static constexpr char kPageName[] = "Mod.VuvuzuzuRer.MainPage";
  static constexpr Id kWholeSchool = -1;

  void ShowPage(OpenRequest request = {});
  void Close();
  /// Lists the selected category again from its first page, and shows the chosen order.
  void UpdateSort();

 private:
  enum class Listing { Category, Search, Favorites, Class };

  static std::shared_ptr<host::Page> GetPage();
  void AddListingHandlers(host::Page& page);
  void AddRowHandlers(host::Page& page);
  void Refresh();
  List ShownRows() const;

  void SetCategoryTree(std::optional<std::string> defaulOpenValue, bool notGetWorks);
  void GetMyClassList();

  // Each asks for the page `curPage_` of its listing.
  void SetWorksTree(const Category& category);
  void Search();
  void SetMyFavoriteWorksTree();
  void SetMyClassListWorksTree();
  void LoadNextPage();
  void BeginListing(Listing listing);
  /// Flags the rows, then lets the first page replace those shown and any other extend them.
  void HandleWorldsTree(Works rows, int pageNumber);
  ReplyCallback ShowProjects();

  CategoryBar categoryBar_;
  /// Absent unless a category is listed.
  std::optional<Category> categorySelected_;
  Listing listing_ = Listing::Category;
  std::string searchValue_;
  Id classId_ = kWholeSchool;
  int curPage_ = 1;
  Works worksTree_;
  /// The last page that came was full, so there may be another.
  bool mayHaveMore_ = false;
  /// "all", or "local" to show only what has been downloaded.
  std::string downloadedGame_ = "all";
  Callback<> closeCallback_;
};

}  // namespace tovimar::explorer
