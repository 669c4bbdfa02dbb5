#pragma once

#include <optional>
#include <string>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The invitation-code campaign (activity 2): the user's own code to copy and share, binding the
/// code of whoever invited the user once, and the rewards for the binding and for the friends who
/// bound the user's code: `Use<InviteCode>()`. Its state belongs to the user signed in.
class InviteCode {
 public:
  static constexpr std::int64_t activity_id = 2;
  static constexpr char kPageUrl[] = "Mod/Lumiko/cellar/GUI/InviteCode/InviteCodePage.html";
  static constexpr char kQrUrl[] = "Mod/Lumiko/cellar/GUI/InviteCode/QRCode.html";
  static constexpr char kBackdropUrl[] = "Mod/Lumiko/cellar/GUI/Profile/EditNameEmptyPage.html";

  /// Coins, vouchers and course vouchers of a reward map (keys "1", "2", "3"); a missing key is 0.
  struct Amounts {
    std::int64_t coins = 0;
    std::int64_t vouchers = 0;
    std::int64_t courseVouchers = 0;
  };
  static Amounts AmountsOf(const Value& rewardMap);
  /// Milliseconds of a date-time text: "yyyy-MM-dd HH:mm:ss" in local time, or ISO 8601 with "Z".
  static std::optional<std::int64_t> ReadTime(std::string_view text);

  static void Register(Lifetime& owner);

  static std::string GetIconUrl(std::string_view iconName);
  void ShowPage();
  void ShowQRCode();
  void Init();
  void GetRecord();
  bool CheckVisitor();
  void Band(const std::string& code);
  void GetAward(const Value& buttonName);
  void InviteCopy();
  void InviteShare();
  /// The campaign's web page for this user, which the share sends and the QR code holds.
  std::string InviteLink() const;
  static void GetStatisticData(std::string_view event, int flag);
  /// Closes the page and its backdrop.
  void ClosePage();

  std::string invite_code;
  Value start_time, end_time;
  bool ifBanded = false;
  std::string bandName;
  Value bandRewards;
  bool ifBandAwardReceived = false;
  bool ifInviteRecord = false;
  Value server_rewardData;
  List inviteRewards;
  List inviteRecords;
  bool dataFlag1 = false, dataFlag2 = false, dataFlag3 = false;
  bool runningFlagGetRecord = false, runningFlagBand = false, runningFlagGetAward = false;

 private:
  void FollowUser();
  void RefreshWhenLoaded();
  /// A load that failed with that status: the page says so instead of showing figures, and asks
  /// again while it is open, once the service answers, when it found no service (0 or a fault of
  /// the service's own); one that the service refused is not asked again.
  void LoadFailed(int status);
  bool Loaded() const { return dataFlag1 && dataFlag2 && dataFlag3 && recordsCame_; }
  void Fill(host::Page& page) const;
  /// A binding or a claim that got no answer, which the service may have made all the same: the
  /// wallet, and the page while it is open, are asked for again once the service answers.
  void AnswerLost();

  std::optional<AdaptWindow> BG;
  std::optional<AdaptWindow> window;
  std::optional<AdaptWindow> codeWindow;
  std::optional<std::int64_t> owner_;
  bool recordsCame_ = false;
  bool loadFailed_ = false;
  api::WhenServiceBack again_;
  api::WhenServiceBack afterLostAnswer_;
  /// Bumped when the user changes, so that answers for the one before are dropped.
  std::uint64_t generation_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>();
};

}  // namespace tovimar::lumiko
