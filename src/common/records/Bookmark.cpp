/*
 * Reads and writes the bookmark record as a whole: every change loads it, edits a copy and saves
 * it again. Items are found by display name, and tag changes go through GetItem and SetItem.
 * Nothing is cached here, so each call starts from what local data returns.
 */
#include "common/records/Bookmark.h"

#include <algorithm>

#include "engine/runtime/State.h"
#include "host/core/LocalData.h"

namespace tovimar::common::Bookmark {
namespace {

constexpr std::string_view kKey = "bookmark";

Bookmarks BookmarksWithout(std::string_view displayName) {
  Bookmarks bookmarks = GetBookmark();
  const auto found = std::ranges::find(bookmarks.items, displayName, &Item::displayName);
  if (found != bookmarks.items.end()) bookmarks.items.erase(found);
  return bookmarks;
}

// A tag that is present is removed whatever the flag says, which makes SetTag a toggle: with
// "a,b", setting "b" leaves "a", and setting it again gives "a,b". False when there is no such
// item.
bool ChangeTag(std::string_view displayName, std::string_view tagName, bool addWhenMissing) {
  auto item = GetItem(displayName);
  if (!item) return false;
  auto names = text::Words(item->tag, ",");
  if (const auto found = std::ranges::find(names, tagName); found != names.end()) {
    names.erase(found);
  } else if (addWhenMissing) {
    names.emplace_back(tagName);
  }
  item->tag = text::Join(names, ",");
  // Saves even when no tag changed, which moves the item to the end of the list.
  return SetItem(std::move(*item));
}

}  // namespace

Bookmarks GetBookmark() {
  auto bookmarks =
      FromValue<Bookmarks>(Use<host::LocalData>().LoadLocalData(kKey)).value_or(Bookmarks());
  // A tree that is neither a list nor a record becomes an empty list, while the items are kept.
  if (!bookmarks.tree.IsList() && !bookmarks.tree.IsRecord()) bookmarks.tree = List();
  return bookmarks;
}

bool SetBookmark(const Bookmarks& bookmarks) {
  return Use<host::LocalData>().SaveLocalData(kKey, ToValue(bookmarks));
}

std::optional<Item> GetItem(std::string_view displayName) {
  const std::vector<Item> items = GetBookmark().items;
  const auto found = std::ranges::find(items, displayName, &Item::displayName);
  return found == items.end() ? std::nullopt : std::optional(*found);
}

bool IsItemExist(std::string_view displayName) { return GetItem(displayName).has_value(); }

bool SetItem(Item item) {
  if (item.displayName.empty()) return false;
  Bookmarks bookmarks = BookmarksWithout(item.displayName);
  // Appended after the old entry is taken out, so the order follows the last write.
  bookmarks.items.push_back(std::move(item));
  return SetBookmark(bookmarks);
}

// A name that isn't there still causes a save, and the result tells only whether that worked.
bool RemoveItem(std::string_view displayName) { return SetBookmark(BookmarksWithout(displayName)); }

bool SetTag(std::string_view displayName, std::string_view tagName) {
  return ChangeTag(displayName, tagName, /*addWhenMissing=*/true);
}

bool RemoveTag(std::string_view displayName, std::string_view tagName) {
  return ChangeTag(displayName, tagName, /*addWhenMissing=*/false);
}

bool IsTagExist(std::string_view displayName, std::string_view tagName) {
  const auto item = GetItem(displayName);
  // Compares whole tag names, so "fav" doesn't match "favorite".
  return item && std::ranges::count(text::Words(item->tag, ","), tagName) > 0;
}

}  // namespace tovimar::common::Bookmark
