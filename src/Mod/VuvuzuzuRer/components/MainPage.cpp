/*
 * Drives the explorer's main page: it lists works by category, search, favorites or class, and
 * pushes its state to the page. A handler sets `curPage_` and calls a loader, which starts the
 * listing and sends a request. The answer goes through `HandleWorldsTree`, which flags the rows,
 * replaces or extends `worksTree_` and refreshes. Answers are bound to the open page, because this
 * object outlives it. The loaders use `GetPage()` unchecked, so they need an open page.
 */
#include "Mod/VuvuzuzuRer/components/MainPage.h"

#include <algorithm>

#include "Mod/VudodUrove/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/VudodUrove/helper/Windows.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/SchoolAndOrg.h"
#include "Mod/VudodUrove/store/Store.h"
#include "Mod/VuvuzuzuRer/components/Sort/Sort.h"
#include "Mod/VuvuzuzuRer/components/Toast/Toast.h"
#include "Mod/VuvuzuzuRer/components/WorkActions.h"
#include "Mod/VuvuzuzuRer/service/Project.h"
#include "Mod/VuvuzuzuRer/store/ExplorerStore.h"
#include "host/core/Events.h"
#include "host/core/Translation.h"
#include "host/ui/PageManager.h"

namespace tovimar::explorer {
namespace {

constexpr char kSearchField[] = "search_value";
/// Of a school's projects; the other listings have longer pages.
constexpr std::size_t kShortestPage = 7;
constexpr gui::Size kDesignSize{1280, 720};

/// Gives what closes the box.
Callback<> ShowWaitBox() {
  // The closing callback holds only the box's id, so it can be copied into several answers.
  const vudod::MessageId box = Use<vudod::MsgBox>().Show(L("请稍候..."), {.zOrder = 10});
  return [box] { Use<vudod::MsgBox>().Close(box); };
}

}  // namespace

std::shared_ptr<host::Page> MainPage::GetPage() { return host::FindPage(kPageName); }

void MainPage::ShowPage(OpenRequest request) {
  // A request without a callback leaves the earlier one in place.
  if (request.callback) closeCallback_ = std::move(request.callback);
  const auto page = vudod::Utils::ShowPage({.url = "Mod/VuvuzuzuRer/components/Theme/MainPage.html",
                                            .name = kPageName,
                                            .ifOpen = host::IfOpen::Toggle,
                                            .designSize = kDesignSize});
  if (!page) return;

  // Resets the listing for the next opening, since these members survive the page. The class, the
  // search text and the kind of listing are not reset.
  page->WhileOpen().Keep(page->closed.Connect([this] {
    worksTree_.clear();
    categorySelected_.reset();
    downloadedGame_ = "all";
    curPage_ = 1;
    mayHaveMore_ = false;
  }));
  page->WhileOpen().Keep(Use<host::Events>().AddEventListener(
      host::kWorldLoaded, [](const Value&) { host::ClosePage(kPageName); }));
  page->SetDefaultButton("search");
  page->On("go_back", [this] { Close(); });
  AddListingHandlers(*page);
  AddRowHandlers(*page);

  // With a class requested, the tags only fill the bar. Otherwise their answer would load a
  // category over the class's works.
  SetCategoryTree(std::move(request.defaulOpenValue), request.classId.has_value());
  if (request.classId) {
    classId_ = *request.classId;
    SetMyClassListWorksTree();
  }
  GetMyClassList();
  Refresh();
}

// Only this path runs the close callback; when a loaded world closes the page through
// `host::ClosePage`, it is not called.
void MainPage::Close() {
  const auto page = GetPage();
  if (!page) return;
  closeCallback_();
  page->CloseWindow();
}

void MainPage::AddListingHandlers(host::Page& page) {
  // Each new listing starts at page 1, set before the loader reads it. "load_more" is registered
  // without this wrapper because it must keep counting.
  const auto onNewListing = [&](std::string_view handler, auto load) {
    page.On(handler, [this, load](Args arguments) {
      curPage_ = 1;
      load(arguments[0]);
    });
  };
  onNewListing("select_category", [this](const Value& row) {
    SetWorksTree(FromValue<Category>(row).value_or(Category()));
  });
  onNewListing("show_favorites", [this](const Value&) { SetMyFavoriteWorksTree(); });
  onNewListing("search", [this, &page](const Value&) {
    searchValue_ = page.GetText(kSearchField);
    Search();
  });
  onNewListing("select_class", [this](const Value& id) {
    classId_ = id.AsInteger().value_or(kWholeSchool);
    // Empties the list at once, so the refresh at the start of the listing no longer shows the
    // previous class's works.
    worksTree_.clear();
    SetMyClassListWorksTree();
  });
  page.On("select_downloaded_category", [this](Args arguments) {
    downloadedGame_ = arguments[0].TextOr("all");
    UpdateSort();
  });
  page.On("load_more", [this] { LoadNextPage(); });
  page.On("show_sorts", [] { Sort::ShowPage(); });
}

void MainPage::AddRowHandlers(host::Page& page) {
  const auto onRow = [&](std::string_view handler, auto action) {
    page.On(handler, [action](Args arguments) {
      // A row that does not read as a work, or has id 0, is ignored.
      if (const auto work = FromValue<Work>(arguments[0]); work && work->id != 0) action(*work);
    });
  };
  onRow("play", [](const Work& work) { Use<WorkActions>().SelectProject(work.id); });
  // The row then offers its update in place of the download.
  const Callback<> reflag = [this] {
    // A download can end after the page has closed, and `HandleWorldsTree` needs an open page.
    // Passing the present rows as page 1 replaces them with freshly flagged copies.
    if (host::FindPage(kPageName)) HandleWorldsTree(worksTree_, 1);
  };
  onRow("download", [reflag](const Work& work) { Use<WorkActions>().DownloadWorld(work, reflag); });
  onRow("open_project", [](const Work& work) { WorkActions::OpenProject(work.id); });
  onRow("mark", [this](const Work& work) {
    WorkActions::SetFavorite(work.id);
    HandleWorldsTree(worksTree_, 1);
  });
  onRow("update", [reflag](const Work& work) {
    const auto project = Projects::GetDownloadedProject(work.id);
    // Only a downloaded project can be compared; for any other the handler does nothing.
    if (!project) return;
    WorkActions::CheckoutNewVersion(*project, [work, reflag](bool isNewer) {
      isNewer ? Use<WorkActions>().DownloadWorld(work, reflag)
              : Use<Toast>().ShowPage(L("已是最新版本"));
    });
  });
}

// Sorts and filters a view and leaves `worksTree_` in arrival order, so later pages can simply be
// appended. Any filter other than "all" keeps only the downloaded works. "marked" is looked up on
// each call and exists only in the rows sent to the page.
List MainPage::ShownRows() const {
  List rows;
  const std::string sortKey = Use<vudod::Store>().Getter("explorer/GetSortKey").TextOr();
  for (const std::size_t position : SortedPositions(worksTree_, sortKey)) {
    const Work& work = worksTree_[position];
    if (downloadedGame_ != "all" && !work.downloaded) continue;
    rows.push_back(ToValue(work));
    rows.back().Set("marked", Projects::IsFavoriteProject(work.id));
  }
  return rows;
}

void MainPage::Refresh() {
  const auto page = GetPage();
  if (!page) return;
  // Sends the whole state each time. Ids are 0 where they do not apply: `class_id` is 0 in a
  // search even if a class was chosen before.
  page->SetValues(
      {{"categoryTree", ToValue(categoryBar_.categories)},
       {"category_id", categorySelected_ ? categorySelected_->id : 0},
       {"class_id", listing_ == Listing::Class ? classId_ : 0},
       {"is_favorite", listing_ == Listing::Favorites},
       {"signed_in", vudod::WevoraService::IsSignedIn()},
       {"downloaded_game", downloadedGame_},
       {"sort_text", Use<vudod::Store>().Getter("explorer/GetSortValue").TextOr(L("推荐"))},
       {"worksTree", ShownRows()},
       {"may_have_more", mayHaveMore_}});
}

// `notGetWorks` stops after the bar is filled, for a caller that loads a listing of its own.
void MainPage::SetCategoryTree(std::optional<std::string> defaulOpenValue, bool notGetWorks) {
  WevoraServiceProject::GetAllTags(GetPage()->WhileOpen().Bind([=, this](const Reply& reply) {
    if (!reply.Ok() || !reply.data["rows"].IsList())
      return Use<Toast>().ShowPage(L("网络不太稳定"));
    categoryBar_ = CategoryBar::FromTags(reply.data["rows"].Items());
    Refresh();
    if (notGetWorks) return;

    const auto& categories = categoryBar_.categories;
    const auto named = std::ranges::find_if(categories, [&](const Category& category) {
      // Negative ids are the two fixed entries, which cannot be asked for by name. Without a
      // match, or without a name, the front entry opens.
      return category.id >= 0 && category.value == defaulOpenValue;
    });
    SetWorksTree(named == categories.end() ? categories.front() : *named);
  }));
}

void MainPage::GetMyClassList() {
  const auto page = GetPage();
  const auto showClasses = page->WhileOpen().Bind([&page = *page](const Reply& reply) {
    if (!reply.data.IsList()) return;
    // The whole school comes first, under an id that `SetMyClassListWorksTree` turns into a
    // request without a class.
    List classes{Record{{"id", kWholeSchool}, {"name", L("全校")}}};
    for (const Value& entry : reply.data.Items()) {
      classes.emplace_back(Record{{"id", entry["id"]}, {"name", entry["name"]}});
    }
    page.SetValue("classList", std::move(classes));
  });
  Use<vudod::WevoraServiceSchoolAndOrg>().GetUserAllSchools([showClasses](const Record& school) {
    if (const auto id = school["id"].AsInteger()) {
      Use<vudod::WevoraServiceSchoolAndOrg>().GetMyClassList(*id, showClasses);
    }
  });
}

// Runs before the request is sent, so the page shows the new kind of listing while it waits.
// Clearing the field does not touch `searchValue_`, which further search pages use.
void MainPage::BeginListing(Listing listing) {
  listing_ = listing;
  if (listing != Listing::Category) categorySelected_.reset();
  if (listing != Listing::Search) GetPage()->SetValue(kSearchField, "");
  Refresh();
}

void MainPage::SetWorksTree(const Category& category) {
  const Callback<> closeBox = ShowWaitBox();
  BeginListing(Listing::Category);
  // The page number is captured when the request is sent, as `curPage_` may have moved on by the
  // time the answer arrives. The category becomes the selected one only with its rows.
  const Callback<Works> showRows =
      GetPage()->WhileOpen().Bind([this, category, number = curPage_](Works rows) {
        categorySelected_ = category;
        HandleWorldsTree(std::move(rows), number);
      });
  // Closing the box is kept out of the callback bound to the page, so it does not depend on the
  // page still being open.
  const Callback<Works> show = [showRows, closeBox](Works rows) {
    showRows(std::move(rows));
    closeBox();
  };

  const Pages pages{.page = curPage_};
  // The platform's own tags are asked for together with the main tag's id. The two fixed entries
  // are no tags: they query all works under the main tag, by score or by time of update.
  if (category.id != Category::kHot && category.id != Category::kNewest) {
    return WevoraServiceProject::GetRecommandProjects(
        category.id, categoryBar_.mainId, pages, [=](const Value& answer) {
          answer["rows"].IsList() ? show(WorksFromProjects(answer["rows"].Items(), false))
                                  : closeBox();
        });
  }
  const std::string tags[] = {kMainTag};
  const char* sort = category.id == Category::kHot ? "score" : "updated_at";
  WevoraEsServiceProject::GetEsProjectsByFilter(tags, sort, pages, [show](const Value& answer) {
    if (answer["hits"].IsList()) WorksFromHitsWithUsers(answer["hits"].Items(), show);
  });
}

void MainPage::Search() {
  BeginListing(Listing::Search);
  const auto show = [this, number = curPage_](const Value& answer) {
    const auto hits = FromValue<Works>(answer["hits"]);
    if (!hits) return;
    // Set before the rows are handled, because the refresh that follows reads the sort order from
    // the store.
    Use<vudod::Store>().Set(keys::kSelectSortIndex, 1);
    HandleWorldsTree(*hits, number);
  };
  WevoraEsServiceProject::Search(searchValue_, {.page = curPage_},
                                 GetPage()->WhileOpen().Bind(show));
}

// Call it after `curPage_` is set: the number is taken here, not when the reply comes. A failed
// reply leaves the shown rows as they are.
ReplyCallback MainPage::ShowProjects() {
  return GetPage()->WhileOpen().Bind([this, number = curPage_](const Reply& reply) {
    if (!reply.Ok() || !reply.data["rows"].IsList()) return;
    HandleWorldsTree(WorksFromProjects(reply.data["rows"].Items(), true), number);
  });
}

void MainPage::SetMyFavoriteWorksTree() {
  if (!vudod::WevoraService::IsSignedIn()) return;
  const Callback<> closeBox = ShowWaitBox();
  BeginListing(Listing::Favorites);
  WevoraServiceProject::GetMyFavoriteProjects(
      {.page = curPage_}, [closeBox, show = ShowProjects()](const Reply& reply) {
        closeBox();
        show(reply);
      });
}

void MainPage::SetMyClassListWorksTree() {
  BeginListing(Listing::Class);
  // The whole school is expressed by the absence of a class id.
  const auto classId = classId_ == kWholeSchool ? std::nullopt : std::optional(classId_);
  WevoraServiceProject::GetMySchoolProjects(classId, {.page = curPage_}, ShowProjects());
}

// Repeats the current listing's request with the next number: from page 1 it asks for 2, and the
// answer is appended.
void MainPage::LoadNextPage() {
  ++curPage_;
  switch (listing_) {
    case Listing::Search:
      return Search();
    case Listing::Favorites:
      return SetMyFavoriteWorksTree();
    case Listing::Class:
      return SetMyClassListWorksTree();
    case Listing::Category:
      if (const auto category = categorySelected_) SetWorksTree(*category);
  }
}

void MainPage::UpdateSort() {
  // A category is loaded anew from page 1, while the other listings are only sorted again from the
  // rows at hand. The copy matters, as loading assigns `categorySelected_`.
  if (const auto category = categorySelected_) {
    curPage_ = 1;
    SetWorksTree(*category);
  }
  Refresh();
}

// Takes the rows by value, so callers can pass `worksTree_` itself although it is cleared here.
void MainPage::HandleWorldsTree(Works rows, int pageNumber) {
  FlagWorks(std::move(rows), GetPage()->WhileOpen().Bind([this, pageNumber](Works flagged) {
    // Judged by the size of this batch, before the download filter: 7 rows suggest another page, 6
    // mean the end.
    mayHaveMore_ = flagged.size() >= kShortestPage;
    // Page 1 replaces the list and any later page extends it.
    if (pageNumber == 1) worksTree_.clear();
    worksTree_.insert(worksTree_.end(), flagged.begin(), flagged.end());
    Refresh();
  }));
}

}  // namespace tovimar::explorer
