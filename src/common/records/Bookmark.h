#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"

/// The history of visited worlds and lessons, and the favourites among them, kept on this machine
/// in the local-data record "bookmark", which both clients write. An operation that writes says
/// whether it was saved.
namespace tovimar::common::Bookmark {

namespace tag {
inline constexpr std::string_view FAVORITE = "favorite";
}

struct Item {
  /// The key: a world's folder name or a lesson's name.
  std::string displayName;
  /// Tag names joined by ",".
  std::string tag;
  /// Of the visit, as "20240315".
  std::string date;
  std::int64_t revision = 0;
  std::int64_t size = 0;
  /// Who was signed in.
  std::optional<std::string> author;
  /// "world" or "class".
  std::string worldType;
  Record unknown;

  static void Fields(auto& self, auto&& field) {
    field("displayName", self.displayName);
    field("tag", self.tag);
    field("date", self.date);
    field("revision", self.revision);
    field("size", self.size);
    field("author", self.author);
    field("worldType", self.worldType);
    field(kUnknownFields, self.unknown);
  }
};

struct Bookmarks {
  /// The history pages' categories, as they handed them over.
  Value tree = List();
  /// The one written last comes last.
  std::vector<Item> items;

  static void Fields(auto& self, auto&& field) {
    field("tree", self.tree);
    field("items", self.items);
  }
};

Bookmarks GetBookmark();
bool SetBookmark(const Bookmarks& bookmarks);

std::optional<Item> GetItem(std::string_view displayName);
bool IsItemExist(std::string_view displayName);
/// Replaces the item of that name as a whole. Refuses one without a name.
bool SetItem(Item item);
bool RemoveItem(std::string_view displayName);

/// Adds the tag, or takes it away from an item that has it.
bool SetTag(std::string_view displayName, std::string_view tagName);
bool RemoveTag(std::string_view displayName, std::string_view tagName);
bool IsTagExist(std::string_view displayName, std::string_view tagName);

}  // namespace tovimar::common::Bookmark
