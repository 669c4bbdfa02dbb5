#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// What the three invite pages share: the open window, the page control that its page file
/// gave (kept after the page closes), the window settings and the busy flag.
class InvitePage {
 public:
  void ClosePage();
  bool IsOpen() const { return ui && ui->IsVisible(); }
  /// Rebuilds the page at once, when a page control has been given.
  void RefreshPage() const;
  void LoadingPage();
  void EndLoadingPage();

  bool isInited = false;
  bool isLoading = false;
  std::optional<AdaptWindow> ui;
  /// The page's window settings, under "MainPage"; `Init` sets them.
  std::map<std::string, ShowRecord, std::less<>> defaultUIPos;
  std::weak_ptr<host::Page> pageCtrl;

 protected:
  /// `handler`, dropped when an answer comes after this page's controller has gone, or after
  /// another user has signed in: it speaks of the user who asked.
  std::function<void(const Value&)> Bound(std::function<void(const Value&)> handler) const;

  std::shared_ptr<int> alive_ = std::make_shared<int>();
};

/// The invite-a-friend page: `Use<InviteView>()`, with the code, the inviter, the chests and the
/// balance of InviteModel. Every operation waits for `Init`, which callers make first.
class InviteView : public InvitePage {
 public:
  static constexpr char kMainPage[] = "Mod/Lumiko/cellar/GUI/NewInvite/Invite.html";

  /// Its operations under their names, and the HUD's newcomer sign-in entry, while `owner` lives.
  static void Register(Lifetime& owner);

  void Init();
  void ShowPage();
  /// Also re-reads the wallet, whether the page was open or not.
  void ClosePage();
  void ShowShopPage();
  void ShowInviteSharePage();
  void CopyInviteCode();
  void SummitInviteCode(const std::string& code);
  void SummitShare();
  void OpenChest();
  void GetInviteStatus();
  void UpdateIsCanSign();

 private:
  void OnPageInit(const std::shared_ptr<host::Page>& page);
  /// A binding that failed may have been made (its answer lost) or be refused as made already:
  /// the status and the sign-in entry are read again, once the service answers, quietly.
  void FollowBinding(bool answered);

  /// The status did not come: the page says so instead of showing its figures, and asks again
  /// while it is open, once the service answers.
  bool statusFailed_ = false;
  api::WhenServiceBack again_;
  api::WhenServiceBack bindingBack_;
  /// The sign-in entry's status did not come: it is asked for again, quietly, once the service
  /// answers, so that a newcomer's entry comes without another world load. One that the service
  /// refused is not asked again, and its refusal is told once to its user, not at each world.
  api::WhenServiceBack signBack_;
  std::optional<std::int64_t> signRefusedFor_;
};

/// The shop where friendship coins buy goods: `Use<InviteShopView>()`.
class InviteShopView : public InvitePage {
 public:
  static constexpr char kShopPage[] = "Mod/Lumiko/cellar/GUI/NewInvite/InviteShop.html";

  void Init();
  void ShowPage();
  void GetShopList();
  void GetInviteStatus();
  void BuyGoods(const Value& id);

 private:
  /// The goods, or the balance, did not come: the shop says so instead of an empty shelf or 0.
  bool goodsFailed_ = false;
  bool statusFailed_ = false;
  /// The balance is asked for again while the shop is open, once the service answers.
  api::WhenServiceBack again_;
  /// While the open shop says that its goods did not come.
  api::AskWhileOpen goodsAgain_;
  /// Lists of goods asked for and not yet answered: the shop asks again by itself only when none
  /// is.
  int goodsOnTheWay_ = 0;
};

/// The poster that a phone shares to invite friends: `Use<InviteShareView>()`.
class InviteShareView : public InvitePage {
 public:
  static constexpr char kSharePage[] = "Mod/Lumiko/cellar/GUI/NewInvite/InviteShare.html";

  void Init();
  /// Asks for the poster first, and opens once it has come, over the invite page still open.
  void ShowPage();
  void OnCloseClick() { ClosePage(); }
  void OnShareClick();
  void GetShareReward();

 private:
  void Open();
};

}  // namespace tovimar::lumiko
