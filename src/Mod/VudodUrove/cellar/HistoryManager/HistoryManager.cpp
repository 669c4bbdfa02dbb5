/*
 * Builds the history page from three sources: a recommended list fetched over HTTP, one shipped as
 * a resource, and the user's bookmarks. UpdateList merges them, writes the results to the store
 * and sends decorated copies to the open page. Clicks come back as positions, which RowAt looks up
 * in the stored lists, so handlers that change the bookmarks, the category or the remote list call
 * UpdateList afterwards to keep page and store in step. OnWorldLoad stands apart: it writes a
 * bookmark for the visit and leaves the page alone.
 */
#include "Mod/VudodUrove/cellar/HistoryManager/HistoryManager.h"

#include <algorithm>

#include "Mod/VudodUrove/config/Config.h"
#include "Mod/VudodUrove/database/Bookmark.h"
#include "Mod/VudodUrove/helper/Utils.h"
#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/service/SyncService/Compare.h"
#include "Mod/VudodUrove/service/WevoraService/Session.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/fs/Files.h"
#include "host/ui/MessageBox.h"
#include "host/world/InternetLoadWorld.h"

namespace tovimar::vudod {
namespace {

using Bookmark::tag::FAVORITE;
using MdParser::Document;

constexpr StoreKey<Record> kHistoryTree{"user/historyTree"};
constexpr StoreKey<std::vector<Record>> kHistoryItems{"user/historyItems"};
constexpr StoreKey<List> kHistoryTreeList{"user/historyTreeList"};
constexpr StoreKey<List> kHistoryItemsList{"user/historyItemsList"};

Document ParseRecommended(std::string_view markdown) {
  Document list = MdParser::MdToTable(markdown);
  // The shipped and the fetched list both pass through here, so their items carry the mark;
  // bookmarks do not get it here.
  for (Record& item : list.items) item.Set("recommend", true);
  return list;
}

// A resource that cannot be read gives an empty document, and the merge goes on with the other
// sources.
Document ShippedList() {
  const auto markdown = fs::ReadResource("Mod/VudodUrove/database/RecommendedWorldList.md");
  return markdown ? ParseRecommended(*markdown) : Document();
}

// Brings the bookmarks into the shape of a parsed list, so that Merge can take both kinds.
Document BookmarkedList() {
  const Bookmark::Bookmarks bookmarks = Bookmark::GetBookmark();
  Document list{.tree = bookmarks.tree.Fields()};
  for (const Bookmark::Item& item : bookmarks.items) list.items.push_back(ToValue(item).Fields());
  return list;
}

// An argument that is no integer becomes 0, which RowAt rejects because positions start at 1.
std::size_t IndexOf(Args args) { return static_cast<std::size_t>(args[0].ToInteger().value_or(0)); }

/// Nil for a position outside the list.
Value RowAt(StoreKey<List> key, std::size_t index) {
  const auto rows = Use<Store>().View(key);
  // With 3 rows, index 1 reads element 0 and index 3 reads element 2, while 0 and 4 give nil. The
  // lower bound is tested first, since 0 - 1 would wrap round to a huge position.
  return rows && index >= 1 && index <= rows->size() ? (*rows)[index - 1] : Value();
}

/// Adds what the template needs to draw each row and to name it in a click.
List ForTemplate(List rows) {
  // `rows` is a copy, so the lists in the store do not get these fields. Each row is counted, date
  // rows included, which makes `index` the position that RowAt expects.
  std::size_t index = 0;
  for (Value& row : rows) {
    row.Set("index", ++index);
    row.Set("dateText", history::FormatDate(row["date"].TextOr()));
    row.Set("favorite", history::HasTag(row.Fields(), FAVORITE));
  }
  return rows;
}

/// Keeps the tags of an earlier visit.
void RecordVisit(Bookmark::Item visit) {
  if (visit.displayName.empty()) return;
  visit.date = history::Day();
  // Only the tag is carried over; date, revision and size are those of the new visit.
  if (const auto earlier = Bookmark::GetItem(visit.displayName)) visit.tag = earlier->tag;
  Bookmark::SetItem(std::move(visit));
}

}  // namespace

void HistoryManager::OnWorldLoad() {
  Store& store = Use<Store>();
  if (const Value lesson = store.Getter("lesson/GetCurLesson"); lesson.IsTruthy()) {
    if (const Value& getName = lesson["GetName"]; getName.IsFunction())
      RecordVisit({.displayName = getName.Call().TextOr(), .worldType = "class"});
    // Leaves even when the lesson has no GetName, so a world entered for a lesson is not also
    // recorded as type "world".
    return;
  }
  const WorldInstance world = store.GetOr(keys::kCurrentEnterWorld);
  // Without a sign-in the author stays unset, even if the store still holds a username.
  const bool signedIn = Use<WevoraServiceSession>().IsSignedIn();
  RecordVisit({.displayName = world.foldername,
               .revision = world.revision,
               .size = world.size,
               .author = signedIn ? store.Get(keys::kUsername) : std::nullopt,
               .worldType = "world"});
}

void HistoryManager::ShowPage() {
  const auto page =
      Utils::ShowPage({.url = "Mod/VudodUrove/cellar/HistoryManager/HistoryManager.html",
                       .name = kPageName,
                       .enableEscKey = true});
  // Held weakly: once the page is gone, UpdateList finds nothing to lock and refreshes only the
  // store.
  page_ = page;
  page->On("select_category", [this](Args args) { SelectCategory(IndexOf(args)); });
  page->On("collect", [this](Args args) { CollectItem(IndexOf(args)); });
  page->On("delete_item", [this](Args args) { DeleteItem(IndexOf(args)); });
  page->On("enter", [this](Args args) { Enter(IndexOf(args)); });
  page->On("clear", [this] {
    host::Confirm(L("是否清空历史记录，并删除下载的世界？"), [this] { ClearHistory(); });
  });
  // Drawn at once from what is at hand; the fetch draws again when its answer arrives. `category_`
  // and `remote_` outlive the page, so a reopened page starts with the last chosen category.
  UpdateList();
  FetchRemoteList();
  Compare::RefreshWorldList();
}

void HistoryManager::FetchRemoteList() {
  fetch_ = net::Fetch({.url = Config::RecommendedWorldList()},
                      [this](const net::HttpResponse& response) {
                        // After a failed fetch `remote_` keeps the earlier list, and the page
                        // stays as it is.
                        if (response.status != 200) return;
                        remote_ = ParseRecommended(response.body);
                        UpdateList();
                      });
}

void HistoryManager::UpdateList() {
  // The second argument of Merge wins, so bookmarks override the shipped list, which overrides the
  // remote one. A world with revision 3 remotely, 4 as shipped and 5 in the bookmarks is shown
  // with 5.
  Document merged = history::Merge(history::Merge(remote_, ShippedList()), BookmarkedList());
  // Set after the merge, so the category is there whatever the sources contain, and before
  // Categories reads the tree.
  merged.tree.Set(FAVORITE,
                  Record{{"displayName", L("收藏")}, {"name", FAVORITE}, {"type", "category"}});
  const List categories = history::Categories(merged.tree);
  const List rows = history::Rows(merged.items, category_);

  Store& store = Use<Store>();
  store.Set(kHistoryTree, merged.tree);
  store.Set(kHistoryItems, merged.items);
  store.Set(kHistoryTreeList, categories);
  // Must be the same rows in the same order as those sent to the page, or a click would act on a
  // different row.
  store.Set(kHistoryItemsList, rows);
  if (const auto page = page_.lock()) {
    page->SetValues({{"selected", category_},
                     {"historyTree", ForTemplate(categories)},
                     {"historyItems", ForTemplate(rows)}});
  }
}

void HistoryManager::SelectCategory(std::size_t index) {
  const auto name = RowAt(kHistoryTreeList, index)["name"].ToText();
  // A position without a named category is ignored, and the present choice stays.
  if (!name) return;
  category_ = *name;
  UpdateList();
  FetchRemoteList();
}

void HistoryManager::CollectItem(std::size_t index) {
  const Value row = RowAt(kHistoryItemsList, index);
  const auto name = row["displayName"].ToText();
  // Rows that lack a name or a tag string cannot be collected.
  if (!name || !row["tag"].IsString()) return;
  // A recommended world may never have been visited. It then has no bookmark to carry the tag, so
  // one is made from the row first.
  if (!Bookmark::IsItemExist(*name)) {
    Bookmark::SetItem({.displayName = *name,
                       .tag = row["tag"].TextOr(),
                       .date = row["date"].TextOr(),
                       .revision = row["revision"].ToInteger().value_or(0),
                       .size = row["size"].ToInteger().value_or(0),
                       .author = row["author"].ToText(),
                       .worldType = row["worldType"].TextOr()});
  }
  // Works as a toggle: a second click takes the tag off again.
  Bookmark::IsTagExist(*name, FAVORITE) ? Bookmark::RemoveTag(*name, FAVORITE)
                                        : Bookmark::SetTag(*name, FAVORITE);
  UpdateList();
}

void HistoryManager::DeleteItem(std::size_t index) {
  // The name is taken now: the remote list may move the rows while the question is open.
  const std::string name = RowAt(kHistoryItemsList, index)["displayName"].TextOr();
  host::Confirm(L("是否删除此记录？"), [this, name] {
    // Removes the bookmark only. A world that is also on a recommended list is merged in again and
    // stays visible.
    Bookmark::RemoveItem(name);
    UpdateList();
  });
}

void HistoryManager::ClearHistory() {
  // Keeps the category tree but leaves the items empty, so favourites, which are tags on items, go
  // too.
  Bookmark::SetBookmark({.tree = Bookmark::GetBookmark().tree});
  UpdateList();
  LocalService::ClearUserWorlds();
}

void HistoryManager::Enter(std::size_t index) {
  const Value row = RowAt(kHistoryItemsList, index);
  const WorldList worlds = Use<Store>().GetOr(keys::kCompareWorldList);
  const auto world =
      std::ranges::find(worlds, row["displayName"].TextOr(), &WorldInstance::foldername);
  // The order of the tests matters: LoadWorld dereferences `world`, which is valid only after the
  // comparison with end(). A row of another type, an unlisted world and a failed load end in the
  // same message, and the page closes only after a successful load.
  if (row["worldType"].TextOr() != "world" || world == worlds.end() ||
      !host::InternetLoadWorld::LoadWorld(ToValue(*world))) {
    host::ShowMessageBox({.text = L("本地世界已删除")});
  } else if (const auto page = page_.lock()) {
    page->CloseWindow();
  }
}

}  // namespace tovimar::vudod
