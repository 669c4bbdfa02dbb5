#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The seven days on which an invited newcomer signs in, one present a day:
/// `Use<SignInNewInvite>()`. The log is kept from its first answer on and updated in place by a
/// sign-in; it is forgotten when the signed-in user changes. An answer of status 200 whose `code`
/// refuses is a failure.
class SignInNewInvite {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/SignInNewInvite/SignInNewInvitee.html";
  static constexpr std::int64_t kDays = 7;

  /// The states of a day.
  enum SignType : std::int64_t { NotSign = 0, Signin = 1, Signed = 2 };

  /// One of the seven days and its present; a day beyond the service's presents has none.
  struct Day {
    std::int64_t index = 0;
    SignType state = NotSign;
    Value prop_id;
    Value prop_count;
    Value prop_icon_url;
    Value prop_name;
    Value item_path;
  };

  struct Log {
    std::int64_t sign_count = 0;
    /// The seven presents, in day order, as the service sends them.
    List rewards;
    std::int64_t today_signed = 0;
    std::vector<Day> signlist;
  };

  /// Asks for the log and opens the page anew.
  void ShowInviteepage();
  void RequestSignData();
  void UpdateSignList();
  /// Nothing before the first log has come.
  std::optional<std::vector<Day>> GetSignList();
  void SignInInvite();
  /// The present of day `day`, from 1: a currency into the wallet and the reward dialog, a skin
  /// into the skin's share popup.
  void ShowPresentsDay(std::int64_t day);
  /// Meant to tell a verified invitation apart; it says nothing, which reads as false.
  void IsNewInvite() {}

  /// The page's window: the whole screen.
  const ShowRecord invitee{
      .url = kPage, .alignment = "_fi", .zorder = 31, .name = "SignInNewInvitee"};
  std::optional<Log> DataModel;
  std::optional<AdaptWindow> windowMain;

 private:
  void FollowUser();
  void Fill(host::Page& page);
  /// While the page is open, the log is asked for again once the service answers.
  void AskLogAgainWhenBack();

  std::weak_ptr<host::Page> pageCtrl_;
  std::optional<std::int64_t> owner_;
  std::shared_ptr<int> alive_ = std::make_shared<int>();
  /// The days did not come: the page says so instead of loading for ever, and asks again while it
  /// is open, once the service answers.
  bool logFailed_ = false;
  /// A sign whose answer did not come, which the service may have made: the log held may be
  /// behind it until the next one comes.
  bool logStale_ = false;
  /// A sign is on its way: another press would be refused as a second sign of the day.
  bool signing_ = false;
  api::WhenServiceBack again_;
};

}  // namespace tovimar::lumiko
