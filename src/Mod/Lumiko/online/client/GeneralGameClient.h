#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "engine/core/Lifetime.h"

namespace tovimar::lumiko::online {

/// The education client's multiplayer client, registered as "Lumiko": every connect reloads the
/// world through "/loadworld", on the education client's servers, with the user's title, school
/// and pet. `Get()` is its one instance.
class GeneralGameClient : public ruz::GeneralGameClient {
 public:
  static GeneralGameClient& Get();
  static std::shared_ptr<GeneralGameClient> Shared();

  /// Rebuilds the avatar white list at every world load, connected or not.
  void StaticInit();
  void Init() override;

  ruz::ClassOf<ruz::NetClientHandler, ruz::GeneralGameWorld&> GetNetClientHandlerClass()
      const override;
  ruz::ClassOf<ruz::EntityMainPlayer> GetEntityMainPlayerClass() const override;
  ruz::ClassOf<ruz::EntityOtherPlayer> GetEntityOtherPlayerClass() const override;
  bool IsCanFly() const override { return false; }
  std::string GetWorldType() const override { return "World"; }
  std::shared_ptr<ruz::UserInfo> GetUserInfo() const override;
  bool IsAnonymousUser() const override { return false; }
  /// The education service's, for the signed-in user.
  void RequestPlayToken(PlayTokenCallback done, bool quiet) const override;
  bool IsPlayTokenServiceAway() const override { return playTokenServiceAway_; }
  std::string PlayTokenRefusal() const override { return playTokenRefusal_; }

  void LoadWorld(const Record& opts) override;
  void LumikoReplaceWorld(const Record& opts);

  void OnWorldLoadedFunc();
  /// The eight special models at once, and the shop's once it answers.
  void AddShopAssetsWhiteList();
  bool IsInShopWhiteList(std::string_view path) const { return shopSkinList_.contains(path); }
  void AddAssetsWhiteList() const;
  void RemoveAssetsWhiteList() const;
  /// The pet that the user has lent, under "tempPetId"; 0 for none.
  static std::int64_t GetLocalPetData();

 private:
  void SettleOptions(const Record& opts) const;

  std::set<std::string, std::less<>> shopSkinList_;
  bool staticInited_ = false;
  /// Whether the last request for a play token found no service.
  mutable bool playTokenServiceAway_ = false;
  /// The service's message with its last refusal of a play token.
  mutable std::string playTokenRefusal_;
  Lifetime lifetime_;
};

}  // namespace tovimar::lumiko::online
