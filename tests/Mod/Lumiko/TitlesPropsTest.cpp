/*
 * Checks titles, props and the reminder dialog against a local service. SignedInTest registers a
 * user and logs in, and its derived fixtures insert rows for that user straight into the service's
 * database. The tests then call the client modules and compare the user record, the notices and
 * the database. The dialog's tests need no user and build on LumikoTest directly.
 */
#include "Mod/Lumiko/cellar/GUI/Password/SettingTips.h"
#include "Mod/Lumiko/cellar/GUI/Props/PropsInfo.h"
#include "Mod/Lumiko/cellar/GUI/Title/Title.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/online/UserRecord.h"
#include "host/ui/Page.h"
#include "host/ui/PageManager.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/lumiko/LumikoTest.h"

namespace tovimar::lumiko {
namespace {

using test::WaitUntil;

// Looks through the notices that are on the screen now; text and colour must match on the same
// notice.
bool NoticeShown(std::string_view text, std::string_view colour) {
  for (const host::Notice& notice : Use<host::Notices>().Shown()) {
    if (notice.text == text && notice.color == colour) return true;
  }
  return false;
}

class SignedInTest : public test::LumikoTest {
 protected:
  void SetUp() override {
    LumikoTest::SetUp();
    // The account has to exist before the login below can succeed.
    SignUp("13800002301", "titles-1");
    const common::Reply reply = test::Await<common::Reply>([&](auto done) {
      Use<LumikoServiceSession>().LoginWithPwd("13800002301", "titles-1", done);
    });
    // LoginResponse has to take in the reply before the user's id is read. The ASSERT leaves SetUp
    // on a failure, so that an absent id is not dereferenced.
    ASSERT_TRUE(Use<LumikoServiceSession>().LoginResponse(reply));
    user_ = *Use<host::UserRecord>().id;
  }

  std::int64_t user_ = 0;
};

class Titles : public SignedInTest {
 protected:
  void SetUp() override {
    SignedInTest::SetUp();
    // The user owns titles 1 and 2 but not 3; the refusal test relies on that.
    for (const int title : {1, 2}) {
      lumiko_->Sql("INSERT INTO userTitles(userId, titleId, createdAt) VALUES (?, ?, ?)",
                   {user_, title, "2026-12-0" + std::to_string(title)});
    }
    // Listens in on what is published about the user and hands the argument on unchanged, so that
    // the filter has no effect of its own. The subscription is a member because it must last for
    // the whole test.
    published_ = Use<host::Filters>().AddFilter("ruz", [this](Args arguments) {
      if (arguments[0]["action"] == "UpdateUserInfo") userinfo_ = arguments[0]["userinfo"];
      return arguments[0];
    });
  }

  static Value UserTitle() { return (*Use<host::UserRecord>().info)["title"]; }

  void Fetch() {
    Title::GetTtilesTitle();
    // Three rows are the fixed first entry and the two titles inserted in SetUp.
    WaitUntil([] { return Title::table().size() == 3; });
  }

  /// Waits for the exchange's answer, which comes with a notice or a published record.
  void Change(std::int64_t id) {
    // Cleared first, or the record published by an earlier change would end the wait at once.
    userinfo_ = Value();
    bool told = false;
    // Connected before the request, so that a notice raised during the call is not missed. The
    // subscription ends with this function, as it must, because the handler refers to the local
    // variable told.
    const Subscription notices =
        Use<host::Notices>().added.Connect([&](const host::Notice&) { told = true; });
    Title::ChangeTitle(id);
    WaitUntil([&] { return !userinfo_.IsNil() || told; });
  }

  Value userinfo_;
  Subscription published_;
};

TEST_F(Titles, TheListStartsWithTheEntryThatWearsNoneAndEndsWithTheServicesRecords) {
  // Before anything is fetched the table already holds the entry for wearing no title.
  ASSERT_EQ(Title::table().size(), 1u);
  EXPECT_EQ(Title::table()[0]["title_name"], Value("不展示称号"));
  Fetch();
  EXPECT_EQ(Title::table()[0]["id"], Value(0));
  EXPECT_EQ(Title::table()[1]["title_name"], Value("小小建筑师"));
  EXPECT_EQ(Title::table()[2]["title_name"], Value("编程新星"));
  // A list that is not a list leaves the first entry alone.
  lumiko_->AddFault({.on = {"GET", "/users/titles"},
                     .status = 200,
                     .body = R"({"code": 200, "message": "ok", "data": {"data": {}}})"});
  Title::GetTtilesTitle();
  WaitUntil([] { return Title::table().size() == 1; });
}

TEST_F(Titles, WearingMakesTheUserRecordsTitleAndClearingRemovesItEverywhere) {
  Fetch();
  EXPECT_TRUE(UserTitle().IsNil());
  EXPECT_TRUE(Title::GetCurTitleName().IsNil());
  Change(2);
  EXPECT_EQ(userinfo_["title_name"], Value("编程新星"));
  EXPECT_EQ(Title::GetCurTitleName(), Value("编程新星"));
  // The service must have marked the title too, not just the local user record.
  EXPECT_EQ(lumiko_->Sql("SELECT titleId FROM userTitles WHERE isCurrent = 1")[0]["titleId"],
            Value(2));

  Change(0);
  // An empty name, which replaces the old one wherever the information is merged.
  EXPECT_EQ(userinfo_["title_name"], Value(""));
  // The title stays a record whose name is empty, and GetCurTitleName reports an empty name as
  // nil.
  EXPECT_TRUE(UserTitle().IsRecord());
  EXPECT_TRUE(Title::GetCurTitleName().IsNil());
  EXPECT_TRUE(lumiko_->Sql("SELECT 1 FROM userTitles WHERE isCurrent = 1").empty());
}

TEST_F(Titles, ARefusalLeavesTheWornTitleEvenWithASuccessStatus) {
  Fetch();
  Change(1);
  ASSERT_EQ(Title::GetCurTitleName(), Value("小小建筑师"));
  struct Case {
    int status;
    std::string body;
    std::string message;
  };
  // The first refusal has status 200 and says no in the code of its body, so checking the status
  // alone would take it for a success. The second has 404 in both places.
  for (const Case& refusal :
       {Case{200, R"({"code": 400, "message": "称号已过期", "data": null})", "称号已过期"},
        Case{404, R"({"code": 404, "message": "称号不存在", "data": null})", "称号不存在"}}) {
    lumiko_->AddFault(
        {.on = {"POST", "/users/titles/exchange"}, .status = refusal.status, .body = refusal.body});
    // The user owns title 2, so the refusal can come from the injected answer alone.
    Change(2);
    // Still nil, so nothing was published and the wait in Change ended with the notice.
    EXPECT_TRUE(userinfo_.IsNil()) << refusal.status;
    EXPECT_TRUE(NoticeShown(refusal.message, "#FF0000")) << refusal.status;
    EXPECT_EQ(Title::GetCurTitleName(), Value("小小建筑师")) << refusal.status;
    // Takes the injected answer away, so that the next case and the request for title 3 do not
    // meet it.
    lumiko_->ClearFaults();
  }
  // The service itself refuses a title that the user does not have.
  Change(3);
  EXPECT_TRUE(userinfo_.IsNil());
  EXPECT_EQ(Title::GetCurTitleName(), Value("小小建筑师"));
}

class Props : public SignedInTest {
 protected:
  void SetUp() override {
    SignedInTest::SetUp();
    // The user starts with 4 pieces of prop 3.
    lumiko_->Sql("INSERT INTO userProps(userId, propId, num) VALUES (?, 3, 4)", {user_});
    // UseProp and DropProp name this row, whereas GetProp takes the prop's own id, 3.
    entry_ = lumiko_->Sql("SELECT rowid FROM userProps WHERE userId = ?", {user_})[0]["rowid"];
  }

  // Reads the number from the service's database, so it shows what the service did and not what
  // the client believes.
  Value Held() {
    return lumiko_->Sql("SELECT num FROM userProps WHERE rowid = ?", {entry_})[0]["num"];
  }

  PropsInfo& props = Use<PropsInfo>();
  Value entry_;
};

TEST_F(Props, EachRequestSendsItsBodyAndGivesTheServicesMessageAsItIs) {
  // The number held goes 4 - 2 = 2, then 2 - 1 = 1. Dropping 5 of 1 is refused and changes
  // nothing, and getting 2 more gives 3.
  EXPECT_EQ(props.UseProp(entry_, 2), "使用成功");
  EXPECT_EQ(Held(), Value(2));
  EXPECT_EQ(props.DropProp(entry_, 1), "丢弃成功");
  EXPECT_EQ(Held(), Value(1));
  // A refusal's message comes back as a success's would.
  EXPECT_EQ(props.DropProp(entry_, 5), "道具数量不足");
  EXPECT_EQ(props.GetProp(3, 2), "success");
  EXPECT_EQ(Held(), Value(3));

  const auto uses = lumiko_->Requests({.method = "PUT", .target = "/api/game/user-props/use"});
  ASSERT_EQ(uses.size(), 1u);
  EXPECT_EQ(uses[0].Json(), Value(Record{{"user_prop_id", entry_}, {"user_num", 2}}));
  const auto drops = lumiko_->Requests({.method = "PUT", .target = "/api/game/user-props/drop"});
  // Two drops, because the refused one was sent as well; the client leaves it to the service to
  // judge the number.
  ASSERT_EQ(drops.size(), 2u);
  EXPECT_EQ(drops[0].Json(), Value(Record{{"user_prop_id", entry_}, {"drop_num", 1}}));
  EXPECT_TRUE(lumiko_->Requests({.method = "DELETE"}).empty());

  lumiko_.GoDown();
  // An unreachable service gives no value at all, which sets it apart from a refusal, whose
  // message is returned.
  EXPECT_EQ(props.UseProp(entry_, 1), std::nullopt);
}

TEST_F(Props, EveryPageIsANewOneAndTheLaterListIsKept) {
  props.ShowPage(List{Record{{"user_prop_id", entry_}, {"prop_name", "补签卡"}, {"num", 4}}});
  props.ShowPage(List{});
  EXPECT_EQ(props.props, Value(List{}));
  int open = 0;
  // Counts by name, since both calls open a page called PropsInfo and the second does not replace
  // the first.
  for (const auto& page : Use<host::PageManager>().Pages())
    open += page->Name() == "PropsInfo" ? 1 : 0;
  EXPECT_EQ(open, 2);
}

class Reminder : public test::LumikoTest {
 protected:
  SettingTips& tips = Use<SettingTips>();
};

TEST_F(Reminder, ButtonsRunTheirActionsAndMissingOnesSayInvalid) {
  int pressed = 0;
  // The second button is faulty twice over: its label is a number, which becomes an empty text,
  // and its func cannot be called.
  tips.ShowPage("修改密码", "请选择",
                List{Record{{"text", "旧密码修改"}, {"func", MakeFunction([&] { ++pressed; })}},
                     Record{{"text", 3}, {"func", "not a function"}}});
  ASSERT_TRUE(tips.UI && tips.UI->GetPage());
  const auto first = tips.UI->GetPage();
  ASSERT_EQ(tips.DataSource.size(), 2u);
  EXPECT_EQ(tips.DataSource[1].text, "");
  // The page counts buttons from 1 while DataSource counts from 0, so 1 presses the first button
  // and 2 the one without a function.
  first->Invoke("press", {1});
  EXPECT_EQ(pressed, 1);
  first->Invoke("press", {2});
  EXPECT_TRUE(NoticeShown("无效的函数", host::kNoticeRed));

  // A second dialog is a second window; the stored one is the newer.
  tips.ShowPage("升级", "", List{});
  ASSERT_TRUE(tips.UI && tips.UI->GetPage());
  EXPECT_NE(tips.UI->GetPage(), first);
  EXPECT_TRUE(tips.DataSource.empty());
  EXPECT_TRUE(first->IsOpen());
}

TEST_F(Reminder, ButtonsThatAreNoListOpenNothing) {
  // A single record is passed where a list of buttons belongs. The content is still stored, but no
  // window opens and the notice appears.
  tips.ShowPage("标题", "内容", Record{{"text", "x"}});
  EXPECT_FALSE(tips.UI.has_value());
  EXPECT_EQ(tips.content, "内容");
  EXPECT_TRUE(NoticeShown("无效的函数", host::kNoticeRed));
}

}  // namespace
}  // namespace tovimar::lumiko
