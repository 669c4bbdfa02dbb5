#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "Mod/VudodUrove/service/Reply.h"
#include "Mod/VudodUrove/store/WorldInstance.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Result.h"

namespace tovimar::vudod {

/// "JUSTLOCAL", "JUSTREMOTE", "EQUAL", "LOCALBIGGER" or "REMOTEBIGGER"; "" for Unknown.
std::string_view StatusName(WorldStatus status);

enum class StatusFilter {
  All,
  /// The worlds that have a copy on this machine.
  Local,
  /// The worlds that the platform knows.
  Online,
};

/// How worlds stand against their online copies: `Use<Compare>()`.
class Compare {
 public:
  /// Absent when the online revision could not be read. It is never Unknown.
  using Done = Callback<std::optional<WorldStatus>>;

  /// Compares the folder's revision with its project's, and leaves both in the store. Answers
  /// once, perhaps before it returns. While another comparison runs it returns false, changes
  /// nothing and never answers.
  bool Init(const std::string& worldPath, Done done);
  /// Like Init, but waits for its turn.
  void InitWhenFree(std::string worldPath, Done done);
  bool IsCompareFinish() const { return compareFinish_; }

  /// Builds the record of the world that the host has open, makes it the selected and the entered
  /// one, settles whether it is read-only and takes the lock of a shared one. Always answers.
  static void GetCurrentWorldInfo(Callback<> done = {});

  /// Lists the local worlds, with the user's online worlds when signed in; narrows the list by the
  /// store's search entries; and gives it to the store and the host's world page. When the online
  /// list does not come, nothing changes and `failed` is called in place of `done`.
  static void RefreshWorldList(Callback<const WorldList&> done = {},
                               StatusFilter filter = StatusFilter::All, ReplyCallback failed = {});
  /// The same for the local worlds alone, none of them compared, for when the online list did not
  /// come: the user still finds every world on this machine.
  static void RefreshLocalWorldList(Callback<const WorldList&> done = {});
  /// Newest first; equal times keep their order.
  static void SortWorldList(WorldList& worlds);
  /// A row of the stored list. Rows are counted from 1.
  static std::optional<WorldInstance> GetSelectedWorld(std::size_t index);
  static std::optional<std::size_t> GetWorldIndexByFoldername(std::string_view foldername,
                                                              bool shared, bool isZip);

  /// Gives a folder without a revision file the revision 1.
  static Result<> CheckRevision(const std::string& worldPath);

 private:
  struct Request {
    std::string worldPath;
    Done done;
  };

  void CompareRevision(const std::string& worldPath, const Done& done);
  void Finish(const Done& done, std::optional<WorldStatus> status);

  bool compareFinish_ = true;
  std::deque<Request> waiting_;
  Lifetime lifetime_;
};

}  // namespace tovimar::vudod
