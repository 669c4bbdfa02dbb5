#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/Core/Client/EntityMainPlayer.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/EntityOtherPlayer.h"

namespace tovimar::ruz {

/// The other players of a client world, by user name. Removing one destroys its entity.
class PlayerManager {
 public:
  using Player = std::shared_ptr<EntityOtherPlayer>;
  using Players = std::map<std::string, Player, std::less<>>;

  const std::shared_ptr<EntityMainPlayer>& GetMainPlayer() const { return mainPlayer_; }
  void SetMainPlayer(std::shared_ptr<EntityMainPlayer> player) { mainPlayer_ = std::move(player); }
  /// The side, in blocks, of the square in which players are kept; absent or 0 for no limit.
  void SetAreaSize(std::optional<double> size) { areaSize_ = size; }

  /// Attaches it, in the place of any other of its name. One that was renamed is registered anew.
  void AddPlayer(const Player& player);
  void RemovePlayer(std::string_view username);
  void ClearPlayers();

  Player GetPlayerByUserName(std::string_view username) const;
  Player GetPlayerByEntityId(std::int64_t entityId) const;
  const Players& GetPlayers() const { return players_; }

  bool IsVisible(const host::Entity& player) const;
  /// The area is a column, so the height does not count. False without a main player.
  bool IsInnerVisibleArea(std::int64_t bx, std::int64_t bz) const;

  // These act on the players who are here now.
  void HideOfflinePlayers();
  void ShowOfflinePlayers() { ShowAllPlayers(); }
  void HideAllPlayers() { SetAllVisible(false); }
  void ShowAllPlayers() { SetAllVisible(true); }

 private:
  void SetAllVisible(bool visible);

  std::shared_ptr<EntityMainPlayer> mainPlayer_;
  std::optional<double> areaSize_;
  Players players_;
};

}  // namespace tovimar::ruz
