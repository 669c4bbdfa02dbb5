#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The invite-a-friend page: `Use<InviteView>()`, with the code, the inviter, the chests and the
/// balance of InviteModel. Every operation waits for `Init`, which callers make first.
class InviteView {
 public:
  static constexpr char kMainPage[] = "Mod/Lumiko/cellar/GUI/NewInvite/Invite.html";

  /// Its operations under their names, and the HUD's newcomer sign-in entry, while `owner` lives.
  static void Register(Lifetime& owner);

  void Init();
  void ShowPage();
  void ClosePage();
  void RefreshPage() const;
  void LoadingPage();
  void EndLoadingPage();
  void ShowShopPage();
  void ShowInviteSharePage();
  void CopyInviteCode();
  void SummitInviteCode(const std::string& code);
  void SummitShare();
  void OpenChest();
  void GetInviteStatus();
  void UpdateIsCanSign();

  bool isInited = false;
  bool isLoading = false;
  std::optional<AdaptWindow> ui;
  /// The page's window settings, under "MainPage"; `Init` sets them.
  std::map<std::string, ShowRecord, std::less<>> defaultUIPos;

 private:
  void OnPageInit(const std::shared_ptr<host::Page>& page);
  std::weak_ptr<host::Page> pageCtrl_;
  std::shared_ptr<int> alive_ = std::make_shared<int>();
};

/// The shop where friendship coins buy goods: `Use<InviteShopView>()`.
class InviteShopView {
 public:
  static constexpr char kShopPage[] = "Mod/Lumiko/cellar/GUI/NewInvite/InviteShop.html";

  void Init();
  void ShowPage();
  void ClosePage();
  void RefreshPage() const;
  void LoadingPage();
  void EndLoadingPage();
  void GetShopList();
  void GetInviteStatus();
  void BuyGoods(const Value& id);

  bool isInited = false;
  bool isLoading = false;
  std::optional<AdaptWindow> ui;
  /// The page's window settings, under "MainPage"; `Init` sets them.
  std::map<std::string, ShowRecord, std::less<>> defaultUIPos;
  std::weak_ptr<host::Page> pageCtrl;

 private:
  std::shared_ptr<int> alive_ = std::make_shared<int>();
};

/// The poster that a phone shares to invite friends: `Use<InviteShareView>()`.
class InviteShareView {
 public:
  static constexpr char kSharePage[] = "Mod/Lumiko/cellar/GUI/NewInvite/InviteShare.html";

  void Init();
  /// Asks for the poster first, and opens once it has come.
  void ShowPage();
  void ClosePage();
  void RefreshPage() const;
  void LoadingPage();
  void EndLoadingPage();
  void OnCloseClick() { ClosePage(); }
  void OnShareClick();
  void GetShareReward();

  bool isInited = false;
  bool isLoading = false;
  std::optional<AdaptWindow> ui;
  /// The page's window settings, under "MainPage"; `Init` sets them.
  std::map<std::string, ShowRecord, std::less<>> defaultUIPos;
  std::weak_ptr<host::Page> pageCtrl;

 private:
  void Open();
  std::shared_ptr<int> alive_ = std::make_shared<int>();
};

/// Whether this client is a phone or a tablet, where sharing goes through the app.
bool IsMobileClient();

}  // namespace tovimar::lumiko
