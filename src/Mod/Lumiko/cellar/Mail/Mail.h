#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Fields.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// One mail of the service's list. The page shows more of it than is named here, so the rest is
/// kept too.
struct MailRecord {
  enum : std::int64_t { kUnread = 0, kRead = 1 };
  enum : std::int64_t { kUnclaimed = 0, kClaimed = 1, kNoReward = 2 };

  Value user_mail_id;
  std::int64_t status = kUnread;
  std::int64_t annex_status = kNoReward;
  std::string send_time;
  std::string title;
  std::string content;
  List annexes;
  Record unknown;

  bool NeedsUser() const { return status == kUnread || annex_status == kUnclaimed; }

  static void Fields(auto& self, auto&& field) {
    field("user_mail_id", self.user_mail_id);
    field("status", self.status);
    field("annex_status", self.annex_status);
    field("send_time", self.send_time);
    field("title", self.title);
    field("content", self.content);
    field("annexes", self.annexes);
    field(kUnknownFields, self.unknown);
  }
};

/// The user's mail box, fetched once after the sign-in and kept in memory: `Use<Mail>()`. Reads,
/// deletes and claims change the list first and tell the service afterwards; a claim that the
/// service refuses is undone.
class Mail {
 public:
  static constexpr char kMailPage[] = "Mod/Lumiko/cellar/Mail/Mail.html";
  static constexpr char kConfirmPage[] = "Mod/Lumiko/cellar/Mail/Popup/Confirm.html";
  static constexpr char kRewardPage[] = "Mod/Lumiko/cellar/Mail/Popup/Reward.html";

  /// The mail page opens from the HUD under its button's name, for as long as `owner` lives.
  static void Init(Lifetime& owner);

  void StaticInit();
  /// Blocks until the service answers; no other answer or timer runs meanwhile.
  void GetMailList();
  void GetTodoCount();
  void ShowPage();
  void RefreshPage() const;
  void RefreshCategoryPage() const;
  /// Forgets the list, as at a sign-out, and drops the answers still on their way.
  void Clear();

  std::optional<MailRecord> HandleStatus(const Value& id);
  /// Takes the id as a copy: the caller's may be the shown mail's, which the delete replaces.
  void Delete(Value id);
  void DeleteAll();
  void ClickReceive(const Value& id);
  void ReceiveAll();
  void ConfirmDeleteAll();
  void ReceivedAward();
  /// After a claim: the wallet of the claim's answer (`data`, with `user_wallets`) in the user
  /// record, and the HUD's money bar anew.
  static void RefreshMoneyPage(const Value& answer);

  /// The row badge of a status: [2] new for 0, [1] read for 1, else [0].
  const Record& GetStatus(std::int64_t status) const;
  /// At most six characters, then "...".
  static std::string HandleTitle(std::string_view title);
  /// "2021年03月05日 08时07分09秒"; "" for a time of another form.
  static std::string GetDate(std::string_view time);
  /// What the reading pane shows of a mail's text: the text as it is.
  static const std::string& HandleContent(const std::string& content) { return content; }
  /// Seconds since the epoch in local time; none for a time of another form.
  static std::optional<std::int64_t> TranslateTime(std::string_view time);
  /// Unread first, then read with an unclaimed reward, then the rest; each newest first. A mail
  /// whose time cannot be read comes last in its group.
  static void TableSort(std::vector<MailRecord>& list);
  /// One key alone, the rest as they were: newest first (an unreadable time last), `status`
  /// ascending, `annex_status` ascending. The mail page sorts with TableSort.
  static void TableSortByTime(std::vector<MailRecord>& list);
  static void TableSortByStatus(std::vector<MailRecord>& list);
  static void TableSortByAnnexStatus(std::vector<MailRecord>& list);
  /// The rewards of several mails, one row for each prop, in the order they first appear.
  static List MergeRewards(const std::vector<const MailRecord*>& mails);

  /// A push message: "new_mail" puts its mail at the head of the list.
  void OnMsg(const Value& msg);

  std::vector<MailRecord> mailList;
  std::int64_t todoLen = 0;
  /// The list did not come: the box holds nothing known, and it is asked for again.
  bool listMissing = false;
  std::string tips;
  std::optional<MailRecord> defaultValue;
  List rewardList;
  bool deleteFlag = true;
  bool ShowMailPage = false;
  std::vector<Record> Status;

  AdaptWindow mailPage;
  AdaptWindow ConfirmDeleteAllPage;
  AdaptWindow ReceivedAwardPage;

 private:
  struct Marks {
    Value id;
    std::int64_t status;
    std::int64_t annex_status;
  };

  MailRecord* Find(const Value& id);
  void AfterChange();
  void SelectFirst();
  void Fill(host::Page& page) const;
  /// A claim that the service refused or never answered: the marks back, and a red notice.
  void Refused(const api::Response& answer, const std::vector<Marks>& marks);
  void Restore(const std::vector<Marks>& marks);
  /// A refusal in the service's words; a request without an answer has told of itself.
  static void TellRefusal(const api::Response& answer);
  /// Deleted mails that the service kept, or may have kept: back in the list, told, and (without
  /// an answer) the list asked for once the service is back. `show` puts the first in the pane.
  void NotDeleted(const api::Response& answer, const std::vector<MailRecord>& mails, bool show);
  void MakeBadges();
  /// The mails of an answer of the list request, in place of those held.
  void TakeList(const Value& rows);
  /// After a claim that got no answer, which the service may have made all the same: the list as
  /// the service has it, asked for quietly once it answers again (and every 30 s meanwhile), for
  /// as long as the same user is signed in.
  void ReloadWhenBack();
  /// One list request at a time, and none while a change is on its way: the service may read the
  /// list before it makes the change, and the list would then undo it here.
  void AskList();
  void AskListIfWanted();
  void TakeReloaded(const Value& rows);
  /// A read, delete or claim told to the service; `then` takes its answer, if any.
  void Change(api::RequestConfig request, std::function<void(const api::Response&)> then);

  /// Mails whose claim this client has made, or has on its way: a list that the service made
  /// before the claim still shows them unclaimed.
  std::vector<Value> claimedHere_;
  api::WhenServiceBack reload_;
  /// Changes whose answer has not come.
  int changing_ = 0;
  /// A list request is on its way; a change went out after it was sent; one more is to be sent
  /// once nothing is on its way.
  bool listAsking_ = false;
  bool listStale_ = false;
  bool listWanted_ = false;
  std::optional<std::int64_t> reloadFor_;
  Lifetime lifetime_;
};

}  // namespace tovimar::lumiko
