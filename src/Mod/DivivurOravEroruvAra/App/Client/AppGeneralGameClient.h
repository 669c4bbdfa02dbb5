#pragma once

#include <memory>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerInfo.h"

namespace tovimar::ruz {

/// The client of a connect that names no application: `Use<AppGeneralGameClient>()`. What the other
/// players see of the user comes from the platform account, and follows each sign-in.
class AppGeneralGameClient : public GeneralGameClient {
 public:
  AppGeneralGameClient();

  void Init() override;
  void LoadWorld(const Record& opts) override;

  ClassOf<GeneralGameWorld, GeneralGameClient&> GetGeneralGameWorldClass() const override;
  ClassOf<EntityMainPlayer> GetEntityMainPlayerClass() const override;
  ClassOf<EntityOtherPlayer> GetEntityOtherPlayerClass() const override;
  ClassOf<ClientDataHandler, NetClientHandler&> GetClientDataHandlerClass() const override;

  /// Null unless a world is logged in.
  std::shared_ptr<ClientDataHandler> GetClientDataHandler() const;
  std::shared_ptr<UserInfo> GetUserInfo() const override { return userinfo_; }
  bool IsAnonymousUser() const override;
  /// The platform's, for the signed-in user.
  void RequestPlayToken(PlayTokenCallback done, bool quiet) const override;
  bool IsPlayTokenServiceAway() const override { return playTokenServiceAway_; }

  /// Takes the user's name and looks from a profile, by default the signed-in user's, dresses the
  /// player in them and publishes "UpdateUserInfo".
  void CopyWvUserInfo(Value profile = {});

 private:
  void OnWevoraLoginLoadedAll_Callback();
  void RequestSchool();
  void RequestWorldCount();
  void PublishUserInfo() const;

  const std::shared_ptr<UserInfo> userinfo_ = std::make_shared<UserInfo>();
  /// Ends when another profile has been loaded.
  Lifetime profileRequests_;
  /// Whether the last request for a play token found no service.
  mutable bool playTokenServiceAway_ = false;
  Lifetime lifetime_;
};

}  // namespace tovimar::ruz
