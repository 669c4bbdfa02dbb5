#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/VuvuzuzuRer/api/Endpoints.h"
#include "engine/core/Fields.h"

namespace tovimar::explorer {

/// A project as the main page lists it. It has the shape of the search gateway's hits.
struct Work {
  ProjectId id = 0;
  std::string name;
  std::string cover;
  std::string username;
  std::string updatedAt;
  /// The platform's record of the author, where it is known.
  Record user;
  std::int64_t totalView = 0;
  std::int64_t totalLike = 0;
  std::int64_t totalMark = 0;
  std::optional<std::int64_t> totalComment;

  // Set by FlagWorks.
  bool downloaded = false;
  /// Among the user's favourites on the platform.
  bool isFavorite = false;
  /// Starred by the user today.
  bool isStar = false;

  static void Fields(auto& self, auto&& field) {
    field("id", self.id);
    field("name", self.name);
    field("cover", self.cover);
    field("username", self.username);
    field("updated_at", self.updatedAt);
    field("user", self.user);
    field("total_view", self.totalView);
    field("total_like", self.totalLike);
    field("total_mark", self.totalMark);
    field("total_comment", self.totalComment);
    field("downloaded", self.downloaded);
    field("isFavorite", self.isFavorite);
    field("isStar", self.isStar);
  }
};

using Works = std::vector<Work>;

Works WorksFromProjects(const List& rows, bool withComments);
/// Hits under their worlds' shown names, with their authors' records. Never answers when the
/// authors cannot be fetched.
void WorksFromHitsWithUsers(const List& hits, Callback<Works> done);

/// Always answers; at once when nobody is signed in.
void FlagWorks(Works works, Callback<Works> done);

/// Positions in `works`, in the order of a key of the sort list. "recommend" is the platform's own.
std::vector<std::size_t> SortedPositions(const Works& works, std::string_view sortKey);

}  // namespace tovimar::explorer
