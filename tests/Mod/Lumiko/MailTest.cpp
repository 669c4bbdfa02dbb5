/*
 * Checks the mailbox: its sort orders, its text helpers, the merging of rewards, and claiming and
 * deleting against the test service. The sort and text tests work on mails built in memory. The
 * others sign a user up, put three mails into the service's database and let the mailbox load
 * them, then compare the local list, the requests sent and the stored wallet or rows.
 */
#include "Mod/Lumiko/cellar/Mail/Mail.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "tests/support/lumiko/LumikoTest.h"

namespace tovimar::lumiko {
namespace {

using test::WaitUntil;

constexpr char kMobile[] = "13800000301";
constexpr char kPassword[] = "secret-301";
// Fifty coins per mail. Two of the mails in SetUp carry this, so claiming everything brings 100.
constexpr char kCoins[] = R"([{"prop_id": 1, "prop_num": 50, "prop_icon_url": "coin.png"}])";

MailRecord Make(std::int64_t id, std::int64_t status, std::int64_t annex, std::string time) {
  return {
      .user_mail_id = id, .status = status, .annex_status = annex, .send_time = std::move(time)};
}

// Reduces mails to their ids so that an order can be compared at a glance; an id that is not a
// number shows as -1.
std::vector<std::int64_t> Ids(const std::vector<MailRecord>& mails) {
  std::vector<std::int64_t> ids;
  ids.reserve(mails.size());
  for (const MailRecord& mail : mails) ids.push_back(mail.user_mail_id.ToInteger().value_or(-1));
  return ids;
}

/// Times are read in the runtime's time zone.
class MailSort : public test::RuntimeTest {};

// Unread mails come first, by time alone: 4 has an unclaimed reward but an unreadable time, so it
// falls behind 3, which has none. Then comes 2, read but unclaimed, then 6 and 1. The extra spaces
// in the time of 5 must not make it unreadable, or it would lose its first place.
TEST_F(MailSort, UnreadThenUnclaimedThenTheRestEachNewestFirstUnreadableTimesLast) {
  std::vector<MailRecord> mails = {
      Make(1, MailRecord::kRead, MailRecord::kNoReward, "2020-09-11 15:00:00"),
      Make(2, MailRecord::kRead, MailRecord::kUnclaimed, "2020-09-11 12:00:00"),
      Make(3, MailRecord::kUnread, MailRecord::kNoReward, "2020-09-11 09:00:00"),
      Make(4, MailRecord::kUnread, MailRecord::kUnclaimed, "yesterday"),
      Make(5, MailRecord::kUnread, MailRecord::kUnclaimed, "2020-09-12   08:00:00"),
      Make(6, MailRecord::kRead, MailRecord::kClaimed, "2020-09-11 16:00:00"),
  };
  Mail::TableSort(mails);
  EXPECT_EQ(Ids(mails), (std::vector<std::int64_t>{5, 3, 4, 2, 6, 1}));
}

TEST_F(MailSort, EachSingleKeyKeepsTheOrderOfEqualMails) {
  const std::vector<MailRecord> mails = {
      Make(1, MailRecord::kRead, MailRecord::kNoReward, "2020-09-11 15:00:00"),
      Make(2, MailRecord::kUnread, MailRecord::kClaimed, "soon"),
      Make(3, MailRecord::kRead, MailRecord::kUnclaimed, "2020-09-11 16:00:00"),
      Make(4, MailRecord::kUnread, MailRecord::kUnclaimed, "2020-09-10 16:00:00"),
  };
  // Sorts a copy, so that each key starts from the same order and ties can be checked against it.
  const auto sorted = [&](void (*sort)(std::vector<MailRecord>&)) {
    std::vector<MailRecord> list = mails;
    sort(list);
    return Ids(list);
  };
  EXPECT_EQ(sorted(Mail::TableSortByTime), (std::vector<std::int64_t>{3, 1, 4, 2}));
  EXPECT_EQ(sorted(Mail::TableSortByStatus), (std::vector<std::int64_t>{2, 4, 1, 3}));
  // Unclaimed mails lead in their given order, 3 before 4. A claimed reward then goes before none,
  // which puts 2 ahead of 1.
  EXPECT_EQ(sorted(Mail::TableSortByAnnexStatus), (std::vector<std::int64_t>{3, 4, 2, 1}));
}

TEST(MailText, TitlesAndDates) {
  // Titles are cut by characters, not bytes: seven become six and three dots, while exactly six
  // stay whole.
  EXPECT_EQ(Mail::HandleTitle("寒假活动奖励来"), "寒假活动奖励...");
  EXPECT_EQ(Mail::HandleTitle("寒假活动奖励"), "寒假活动奖励");
  EXPECT_EQ(Mail::GetDate("2021-03-05 08:07:09"), "2021年03月05日 08时07分09秒");
  // A time that can't be read gives empty text.
  EXPECT_EQ(Mail::GetDate("soon"), "");
}

TEST(MailRewards, MergeByPropInTheOrderTheyFirstCome) {
  MailRecord a = Make(1, 0, 0, "");
  a.annexes = {Record{{"prop_id", 1}, {"prop_num", 10}}};
  MailRecord b = Make(2, 0, 0, "");
  b.annexes = {Record{{"prop_id", 1}, {"prop_num", 10}}, Record{{"prop_id", 7}, {"prop_num", 1}}};
  // Prop 1 occurs in both mails and is summed, 10 + 10 = 20, in the place where it first came;
  // prop 7 follows.
  const List merged = Mail::MergeRewards({&a, &b});
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged[0]["prop_num"], Value(20));
  EXPECT_EQ(merged[1]["prop_id"], Value(7));
}

class MailTest : public test::LumikoTest {
 protected:
  void SetUp() override {
    LumikoTest::SetUp();
    SignUp(kMobile, kPassword);
    const common::Reply reply = test::Await<common::Reply>([](auto done) {
      Use<LumikoServiceSession>().LoginWithPwd(std::string(kMobile), std::string(kPassword), done);
    });
    // Completes the sign-in from the reply; the mailbox needs the signed-in user for its requests.
    ASSERT_TRUE(Use<LumikoServiceSession>().LoginResponse(reply));
    const Value user = lumiko_->Sql("SELECT id FROM users")[0]["id"];
    // One unread mail with coins, one read mail with coins still to claim, and one read mail
    // without rewards. All share one time, so the sort leaves them in this order and the tests can
    // address them by index.
    for (const auto& [status, annex, annexes] :
         {std::tuple{0, 0, kCoins}, std::tuple{1, 0, kCoins}, std::tuple{1, 2, "[]"}}) {
      lumiko_->Sql(
          "INSERT INTO mails(userId, title, sendTime, status, annexStatus, annexes) "
          "VALUES (?, '奖励', '2026-12-28 10:00:00', ?, ?, ?)",
          {user, status, annex, annexes});
    }
    // Runs after the rows are in, because the tests expect a filled list from their first line.
    Use<Mail>().StaticInit();
  }

  // Reads the wallet in the local store, not the service's database, so it shows what has reached
  // the client. A missing coin row counts as 0.
  static std::int64_t Coins() {
    for (const Value& row : Use<Store>().Get(keys::kUserInfo)["user_wallets"].Items()) {
      if (row["currency_id"] == Value(1)) return row["amount"].ToInteger().value_or(0);
    }
    return 0;
  }

  std::size_t Sent(std::string_view method, std::string_view path) {
    return lumiko_->Requests({std::string(method), std::string(path)}).size();
  }
};

TEST_F(MailTest, ARefusedClaimIsUndoneAndASucceededOneReachesTheWallet) {
  Mail& mail = Use<Mail>();
  ASSERT_EQ(mail.mailList.size(), 3u);
  EXPECT_EQ(mail.todoLen, 2);

  lumiko_->AddFault({.on = {"POST", "/mails/receive-all"}, .status = 500});
  mail.ReceiveAll();
  // Checked without waiting: the mails are marked as claimed before the service answers.
  EXPECT_EQ(mail.mailList[0].annex_status, MailRecord::kClaimed);
  // The marks come back with the refusal.
  WaitUntil([&] { return mail.mailList[0].annex_status == MailRecord::kUnclaimed; });
  EXPECT_EQ(mail.mailList[0].status, MailRecord::kUnread);
  EXPECT_EQ(mail.mailList[1].annex_status, MailRecord::kUnclaimed);
  // Both mails with coins count as open again, as before the attempt.
  EXPECT_EQ(mail.todoLen, 2);
  EXPECT_EQ(Coins(), 0);

  lumiko_->ClearFaults();
  mail.ReceiveAll();
  // The count drops as the claim goes out; the wallet only with the service's answer.
  EXPECT_EQ(mail.todoLen, 0);
  test::WaitForNetwork();
  EXPECT_EQ(Coins(), 100);
  // The two rewards of 50 are merged into a single entry.
  ASSERT_EQ(mail.rewardList.size(), 1u);
  EXPECT_EQ(mail.rewardList[0]["prop_num"], Value(100));
}

TEST_F(MailTest, DeletingAnUnreadMailKeepsItHereAndThere) {
  Mail& mail = Use<Mail>();
  const Value unread = mail.mailList[0].user_mail_id;
  // An unread mail is refused locally, so no request goes out either.
  mail.Delete(unread);
  ASSERT_EQ(mail.mailList.size(), 3u);
  EXPECT_EQ(Sent("DELETE", "/mails/delete/" + unread.TextOr()), 0u);

  const Value read = mail.mailList[2].user_mail_id;
  mail.Delete(read);
  EXPECT_EQ(mail.mailList.size(), 2u);
  WaitUntil([&] { return Sent("DELETE", "/mails/delete/" + read.TextOr()) == 1; });
  // Lets the first deletion finish before the next begins.
  WaitUntil([&] { return mail.deleteFlag; });

  mail.DeleteAll();
  // Both remaining mails still hold unclaimed coins, and one of them has been read: being read is
  // not enough to be deleted. The request is sent all the same, and the service keeps the two rows
  // as well.
  EXPECT_EQ(mail.mailList.size(), 2u);
  WaitUntil([&] { return Sent("DELETE", "/mails/delete-all") == 1; });
  EXPECT_EQ(lumiko_->Sql("SELECT * FROM mails").size(), 2u);
}

}  // namespace
}  // namespace tovimar::lumiko
