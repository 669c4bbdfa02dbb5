/*
 * Turns platform rows and search hits into one list of works, completes it with author records and
 * the user's marks, and works out display orders. The steps that need the network take the list by
 * value, pass it along in their callbacks and hand it to `done` at the end. Flagging goes from
 * local downloads to favourites and then stars, one request after the other.
 */
#include "Mod/VuvuzuzuRer/components/Works.h"

#include <algorithm>
#include <numeric>

#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "Mod/VudodUrove/service/WevoraService/Verification.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "Mod/VuvuzuzuRer/database/Projects.h"
#include "host/online/WevoraApi.h"

namespace tovimar::explorer {
namespace {

constexpr int kProjectObjectType = 5;

// Sets the flag and never clears it, so the works must come in with it false, as FlagWorks sees
// to.
void Flag(Works& works, const Value& answer, std::string_view idField, bool Work::*flag) {
  for (const Value& row : answer["rows"].Items()) {
    for (Work& work : works) {
      if (row[idField].ToInteger() == work.id) work.*flag = true;
    }
  }
}

// The callback holds its own copy of the works. The list here is therefore still whole when no
// request was made and it has to be handed on directly.
void FlagStars(Works works, const std::vector<ProjectId>& ids, const Callback<Works>& done) {
  const bool asked = vudod::WevoraServiceProject::GetStaredProjects(
      ids, [works, done](const Reply& reply) mutable {
        Flag(works, reply.data, "projectId", &Work::isStar);
        done(std::move(works));
      });
  if (!asked) done(std::move(works));
}

}  // namespace

Works WorksFromProjects(const List& rows, bool withComments) {
  Works works;
  for (const Value& row : rows) {
    // A row without an integer id gets 0. The tag name, where there is one, goes before the
    // project's own name.
    works.push_back({.id = row["id"].AsInteger().value_or(0),
                     .name = row["extra"]["worldTagName"].TextOr(row["name"].TextOr()),
                     .cover = row["extra"]["imageUrl"].TextOr(),
                     .username = row["user"]["username"].TextOr(),
                     .updatedAt = row["updatedAt"].TextOr(),
                     .user = row["user"].Fields(),
                     .totalView = row["visit"].AsInteger().value_or(0),
                     .totalLike = row["star"].AsInteger().value_or(0),
                     .totalMark = row["favorite"].AsInteger().value_or(0),
                     .totalComment = withComments ? row["comment"].AsInteger() : std::nullopt});
  }
  return works;
}

void WorksFromHitsWithUsers(const List& hits, Callback<Works> done) {
  Works works;
  std::vector<std::string> usernames;
  for (const Value& hit : hits) {
    // A hit that cannot be read still yields an empty work, so the list keeps one entry per hit.
    Work& work = works.emplace_back(FromValue<Work>(hit).value_or(Work()));
    work.name = hit["world_tag_name"].TextOr(work.name);
    // Each author is asked for once, however many of the hits are theirs.
    if (hit["username"].IsString() && !std::ranges::count(usernames, work.username)) {
      usernames.push_back(work.username);
    }
  }

  vudod::Verification::GetUsersByUsernames(usernames, [works, done](const Reply& reply) mutable {
    if (!reply.data["rows"].IsList()) return;
    for (const Value& user : reply.data["rows"].Items()) {
      // The search goes on after a match, because several works can share an author.
      for (Work& work : works) {
        if (user["username"] == work.username) work.user = user.Fields();
      }
    }
    done(std::move(works));
  });
}

void FlagWorks(Works works, Callback<Works> done) {
  std::vector<ProjectId> ids;
  for (Work& work : works) {
    work.downloaded = Projects::IsProjectDownloaded(work.id);
    // Cleared here for the sake of works that were flagged before; without a sign-in they stay
    // false.
    work.isFavorite = work.isStar = false;
    ids.push_back(work.id);
  }
  if (!vudod::WevoraService::IsSignedIn()) return done(std::move(works));

  host::wevora::project::favorite_search(
      {{"objectType", kProjectObjectType},
       {"objectId", Record{{"$in", ToValue(ids)}}},
       {"userId", Use<vudod::Store>().Get(vudod::keys::kUserId)}},
      [works, ids, done](const host::wevora::Answer& answer) mutable {
        Flag(works, answer.data, "objectId", &Work::isFavorite);
        FlagStars(std::move(works), ids, done);
      });
}

// Sorts positions and leaves the works where they are. Likes of 3, 9 and 3 under "score" give 1,
// 0, 2: the sort is stable, so equal works keep their order. A key without a branch here, such as
// "recommend", gives 0, 1, 2.
std::vector<std::size_t> SortedPositions(const Works& works, std::string_view sortKey) {
  std::vector<std::size_t> positions(works.size());
  std::iota(positions.begin(), positions.end(), 0);
  const auto highestFirst = [&](auto measure) {
    std::ranges::stable_sort(positions, std::greater(),
                             [&](std::size_t at) { return measure(works[at]); });
  };
  // The times are compared as text, so this is newest first as long as their format sorts by date.
  if (sortKey == "updated_at")
    highestFirst([](const Work& work) { return std::string_view(work.updatedAt); });
  if (sortKey == "score") highestFirst([](const Work& work) { return work.totalLike; });
  if (sortKey == "synthesize") {
    // The factor 1.0 makes the sum a floating-point one, which large counts cannot overflow: 10
    // views, 2 likes and 1 mark give 13.0.
    highestFirst(
        [](const Work& work) { return 1.0 * work.totalView + work.totalLike + work.totalMark; });
  }
  return positions;
}

}  // namespace tovimar::explorer
