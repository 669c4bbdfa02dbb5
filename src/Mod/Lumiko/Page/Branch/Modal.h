#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko::branch {

/// True for no value, "", the number 0 and the text "nil"; the text "0" is not empty.
bool isEmpty(const Value& val);

/// One server line of the current course.
struct Line {
  Value clientCount, maxClientCount, worldKey, serverId, threadName, worldId, worldName;
  std::string title;
  /// 1 at least 80 % full, 2 at least half, 3 below.
  int status = 3;
  bool isCurrent = false;

  static void Fields(auto& self, auto&& field) {
    field("clientCount", self.clientCount);
    field("maxClientCount", self.maxClientCount);
    field("worldKey", self.worldKey);
    field("serverId", self.serverId);
    field("threadName", self.threadName);
    field("worldId", self.worldId);
    field("worldName", self.worldName);
    field("title", self.title);
    field("status", self.status);
    field("isCurrent", self.isCurrent);
  }
};

/// The lines of `worlds` (tuples of count, limit, key, server id, thread, world id, world name)
/// that belong to the project `projectId`, most players first.
std::vector<Line> BranchLines(const Value& worlds, std::optional<std::int64_t> projectId,
                              const std::optional<std::string>& currentKey);

/// The server-line chooser, `Mod.Lumiko.Page.Branch.Modal`: `Use<Modal>()`. It keeps nothing:
/// the lines are the multiplayer servers' last worlds list, and a move is a connect command.
class Modal {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/Page/Branch/Modal.vue";
  static constexpr char kGlobalPath[] = "Mod.Lumiko.Page.Branch.Modal";

  /// Offers the table to pages under its global path and the HUD's and menu's entries.
  void StaticInit(Lifetime& owner);
  /// Refused in room worlds; otherwise asks for fresh lines and opens the page.
  void Toggle();
  /// Nothing in a room world or before the first worlds answer.
  std::optional<std::vector<Line>> GetBranchs() const;
  std::string GetCurrentName() const;
  /// Whether a server is linked now that can answer the request for lines: not while the link is
  /// lost and tried again.
  bool IsLinked() const;
  std::optional<std::string> GetCurrentWorldKey() const;
  /// Moves to the line of that key; nothing, and false, without a key or with one that could
  /// carry options into the command.
  bool GoBranch(const Value& worldKey);

  /// The table that pages see.
  Value Table();
};

}  // namespace tovimar::lumiko::branch
