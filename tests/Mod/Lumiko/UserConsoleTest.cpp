/*
 * Runs the account flows of the user console, from sign-in through avatar, role, visitor upgrade
 * and world entry to sign-out, against a test service that can be queried by SQL and told to fail.
 * A typical test signs in, starts one action, waits where the answer comes later, and then reads
 * the shared singletons through Use<>. The user record and the store each hold data about the
 * user, so a change has to be looked for in both.
 */
#include "Mod/Lumiko/cellar/GUI/AccountUp/AccountUp.h"
#include "Mod/Lumiko/cellar/GUI/Feedback/Feedback.h"
#include "Mod/Lumiko/cellar/GUI/GenAndName.h"
#include "Mod/Lumiko/cellar/Mail/Mail.h"
#include "Mod/Lumiko/cellar/UserConsole/CourseWorld.h"
#include "Mod/Lumiko/cellar/UserConsole/Main.h"
#include "Mod/Lumiko/cellar/UserConsole/UserInfo.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "Mod/Lumiko/filters/HostHooks.h"
#include "Mod/Lumiko/service/LumikoService.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "host/code/CodeBlock.h"
#include "host/core/Filters.h"
#include "host/entities/EntityManager.h"
#include "host/entities/EntityPlayer.h"
#include "host/entities/PlayerAssetFile.h"
#include "host/entities/PlayerController.h"
#include "host/online/UserRecord.h"
#include "host/ui/EditBoxStyle.h"
#include "host/ui/PageManager.h"
#include "tests/Mod/Lumiko/SignIn.h"
#include "tests/support/lumiko/LumikoTest.h"

namespace tovimar::lumiko {
namespace {

using test::WaitUntil;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

constexpr char kMobile[] = "13800000401";
constexpr char kPassword[] = "secret-401";

class UserConsoleTest : public test::LumikoTest {
 protected:
  void SignIn() { ASSERT_TRUE(test::SignInWithPassword(lumiko_, kMobile, kPassword)); }
};

TEST_F(UserConsoleTest, OnlyAWholeNumberBecomesAConnectCommand) {
  struct Case {
    Value id;
    bool sync;
    std::string command;
  };
  // With sync asked for, 1 and 50001 get the -isSyncCmd flag while 50002 goes without it, and a
  // number held as text counts like a number. The first case's log text cannot satisfy the last
  // one, since there the flag stands between the app name and the 1.
  const Case cases[] = {
      {1, true, "/ruz connect -app=Lumiko -isSyncCmd 1"},
      {"50001", true, "/ruz connect -app=Lumiko -isSyncCmd 50001"},
      {50002, true, "/ruz connect -app=Lumiko 50002"},
      {1, false, "/ruz connect -app=Lumiko 1"},
  };
  for (const Case& each : cases) {
    EXPECT_TRUE(UserConsole::Connect(each.id, each.sync));
    EXPECT_THAT(log_.Text(), HasSubstr(each.command));
  }
  // Trailing text, a minus sign, nil, hexadecimal and a fraction are each refused with false and a
  // notice. Clearing the notices first keeps one value's notice from satisfying the check for the
  // next.
  for (const Value& bad : {Value("7 -editable"), Value("-1"), Value(), Value("0x10"), Value(2.5)}) {
    notices_.clear();
    EXPECT_FALSE(UserConsole::Connect(bad)) << bad.ToString();
    EXPECT_THAT(notices_, Contains("获取入口世界失败"));
  }
  EXPECT_THAT(log_.Text(), Not(HasSubstr("-editable")));
}

TEST(UserConsoleIds, ALoadedWorldNamesItsProjectByNumberPrefixOrAddress) {
  // A bare number passes with five digits and fails with six, while a p before six digits or a
  // project address gives the id. Text after the number voids the whole match, so the last case
  // does not yield 12.
  const std::pair<std::string_view, std::optional<std::int64_t>> cases[] = {
      {"12345", 12345},    {"123456", std::nullopt},
      {"p123456", 123456}, {"https://x/pbl/project/777/", 777},
      {"", std::nullopt},  {"p12 -editable", std::nullopt},
  };
  for (const auto& [text, id] : cases) EXPECT_EQ(HostHooks::GetProjectId(text), id) << text;
}

TEST_F(UserConsoleTest, TheServicesAvatarDressesThePlayerAndSpecialUsersGetTheirModel) {
  SignIn();
  EXPECT_TRUE(UserInfo::IsSignedIn());
  EXPECT_FALSE(UserInfo::GetValidAvatarFilename(std::nullopt));
  EXPECT_EQ(UserInfo::GetValidAvatarFilename("boy01"),
            std::string(host::PlayerAssetFile::kDefaultFile));

  EnterNewWorld();
  const auto& player = Use<host::EntityManager>().GetPlayer();
  ASSERT_TRUE(player);
  // A skin is set so that its clearing shows: RestoreAvatar must replace the model and also empty
  // the skin that went with the former one.
  player->SetSkin("skin-of-the-old-model");
  UserInfo::RestoreAvatar("lumiko/model/LX.x");
  EXPECT_EQ(player->GetMainAssetPath(), "lumiko/model/LX.x");
  EXPECT_EQ(player->GetSkin(), "");

  auto& info = *Use<host::UserRecord>().info;
  host::PlayerController::SetMainPlayerAssetName("character/not/allowed.x");
  // With type 0 even a model outside the allowed ones is left alone. Type 2 swaps it for HLS_AN.x,
  // and type 3 then finds that model in place and keeps it, so the three steps depend on their
  // order.
  info.Set("special_type", 0);
  UserInfo::OnChangeAvatar();
  EXPECT_EQ(host::PlayerController::GetMainPlayerAssetName(), "character/not/allowed.x");
  info.Set("special_type", 2);
  UserInfo::OnChangeAvatar();
  EXPECT_EQ(host::PlayerController::GetMainPlayerAssetName(), "lumiko/model/HLS_AN.x");
  info.Set("special_type", 3);
  UserInfo::OnChangeAvatar();
  EXPECT_EQ(host::PlayerController::GetMainPlayerAssetName(), "lumiko/model/HLS_AN.x")
      << "an allowed model stays";
}

TEST_F(UserConsoleTest, AWorldAnswerWithoutAnAddressKeepsTheCourseThatIsOpen) {
  SignIn();
  lumiko_->Sql("INSERT INTO worlds(wevoraProjectId, name, world) VALUES (321, '空', '')");
  Use<SystemLumiko>().Coursewares = Record{{"id", 7}, {"wevora_project_id", 145}};
  // True means merely that the request was started. The failure arrives later as a notice, so the
  // course is compared after the wait; a missing id is turned down at once with false.
  ASSERT_TRUE(CourseWorld::HandleWorldId(321));
  WaitUntil([&] { return !notices_.empty(); });
  EXPECT_THAT(notices_, Contains("获取世界失败"));
  EXPECT_EQ(Use<SystemLumiko>().Coursewares["wevora_project_id"], Value(145));
  EXPECT_FALSE(CourseWorld::HandleWorldId(std::nullopt));
}

TEST_F(UserConsoleTest, SigningOutClosesTheChatAndForgetsTheMail) {
  SignIn();
  NewLumikoChatChannel& chat = Use<NewLumikoChatChannel>();
  chat.ConnectAfterSignIn();
  // The connection must be up before Logout, or the later check that it is closed would prove
  // nothing.
  ASSERT_TRUE(RunUntil([&] { return chat.IsConnected(); }));
  Use<Mail>().mailList.push_back({.user_mail_id = 1, .status = MailRecord::kUnread});
  Use<Mail>().GetTodoCount();
  Use<UserConsole>().Logout();
  EXPECT_FALSE(chat.IsConnected());
  EXPECT_TRUE(Use<Mail>().mailList.empty());
  EXPECT_EQ(Use<Mail>().todoLen, 0);
  EXPECT_FALSE(LumikoService::IsSignedIn());
}

TEST_F(UserConsoleTest, ARefusedRoleLeavesTheUserAsItWas) {
  SignIn();
  // A copy, not a reference, so the comparison after the failed call is with the name from before
  // it.
  const std::optional<std::string> number = Use<host::UserRecord>().username;
  ASSERT_TRUE(number);
  lumiko_->AddFault({.on = {"PUT", "/users/profile"}, .status = 500});
  EXPECT_NE(GenAndName::CreateRole("小明", GenAndName::kGirl).status, 200);
  // Bound to the record's own pointer, so the checks after the second call follow the record even
  // if its info object is replaced.
  const auto& info = Use<host::UserRecord>().info;
  ASSERT_TRUE(info);
  EXPECT_NE((*info)["nickname"], Value("小明"));
  EXPECT_FALSE(GenAndName::CheckNickName());
  EXPECT_EQ(Use<host::UserRecord>().username, number);

  // The new name is the one shown from now on, over the head too, not the user number.
  lumiko_->ClearFaults();
  EXPECT_EQ(GenAndName::CreateRole("小明", GenAndName::kGirl).status, 200);
  EXPECT_EQ((*info)["nickname"], Value("小明"));
  EXPECT_EQ((*info)["gender"], Value(2));
  EXPECT_TRUE(GenAndName::CheckNickName());
  EXPECT_EQ(Use<host::UserRecord>().username, "小明");
  EXPECT_EQ(lumiko_->Sql("SELECT nickname FROM users")[0]["nickname"], Value("小明"));
}

TEST_F(UserConsoleTest, AnUpgradedVisitorIsAPhoneUserInBothRecords) {
  constexpr char kNumber[] = "13800000402";
  const common::Reply visitor = test::Await<common::Reply>([](auto done) {
    Use<LumikoServiceSession>().QuickLogin(std::string("device-402"), "", done);
  });
  ASSERT_TRUE(Use<LumikoServiceSession>().LoginResponse(visitor));
  // A function and not a value, because the style is shared and changes: the page has its own
  // placeholder colour while open, and #888888 applies again afterwards.
  const auto placeholder = [] { return Use<host::EditBoxStyle>().placeholder; };

  AccountUp& up = Use<AccountUp>();
  up.ShowPage(1);
  const auto page = up.ui.GetPage();
  ASSERT_TRUE(page);
  EXPECT_EQ(placeholder(), *gui::Color::Parse("#70381c"));
  ASSERT_TRUE(Use<Feedback>().BG) << "the shared backdrop lies under the page";
  page->SetValue("account", kNumber);
  up.GetMobileCode();
  // The code request is answered later, so the form is confirmed only once the token has arrived.
  // The code typed in is the last one sent to this number.
  ASSERT_TRUE(RunUntil([&] { return up.mobileToken.has_value(); }));
  page->SetValue("verify_code", LastCode(kNumber));
  up.OnSureBtnCLicked();
  WaitUntil([&] { return std::ranges::count(notices_, "账号升级成功") > 0; });

  // The settings and the wallets read the store's copy; the HUD reads the user.
  Store& store = Use<Store>();
  EXPECT_EQ(store.Get(keys::kUserMobile), Value(kNumber));
  EXPECT_EQ(store.Get("user/isvisitor"), Value(false));
  EXPECT_TRUE(store.Get(keys::kUserRandomName).IsNil());
  EXPECT_EQ(store.Get(keys::kUserInfo)["mobile"], Value(kNumber));
  EXPECT_EQ(Use<host::UserRecord>().mobile, kNumber);
  EXPECT_FALSE(Use<host::UserRecord>().isVisitor.value_or(false));
  EXPECT_FALSE(Use<Feedback>().BG);
  EXPECT_EQ(placeholder(), *gui::Color::Parse("#888888"));
}

TEST_F(UserConsoleTest, AWorldProgramStopsOnlyAVisitorAndPromptsOnceAtATime) {
  Lifetime owner;
  AccountUp::Init(owner);
  EnterNewWorld();
  const auto run = [&](std::string_view program) {
    const auto block = std::make_shared<host::CodeBlock>();
    block->Run(fmt::format(R"(
      local VisitorLimit = require("{}")
      {})",
                           VisitorLimit::kModulePath, program),
               "program");
    Settle();
    block->Stop();
  };
  // The answer goes to the tip line, as "true" or "false".
  const auto check = [&](std::string_view content) {
    notices_.clear();
    // Doubled braces come out of this format as single ones, making the argument a table literal.
    // The text then enters run as a format argument, so its braces are not parsed a second time.
    run(fmt::format(
        R"(tip(VisitorLimit:CheckStatus{{title = "付费课程", content = "{}", source = 7}}))",
        content));
    return notices_;
  };

  SignIn();
  EXPECT_THAT(check("升级后可学"), Contains("false"));
  EXPECT_FALSE(host::FindPage("VisitorLimit")) << "a phone user goes on";

  Use<host::UserRecord>().isVisitor = true;
  EXPECT_THAT(check("升级后可学"), Contains("true"));
  // The page from the first call is still open, so this call answers true as well but changes that
  // page's texts.
  EXPECT_THAT(check("第二次"), Contains("true"));
  const auto page = host::FindPage("VisitorLimit");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->GetText("limit_content"), "第二次") << "one prompt, with the newer texts";
  EXPECT_EQ(Use<VisitorLimit>().source, Value(7));
  page->CloseWindow();
  Settle();
  EXPECT_FALSE(Use<VisitorLimit>().PageShowed);
  run("VisitorLimit:CheckStatus()");
  ASSERT_TRUE(host::FindPage("VisitorLimit")) << "prompts again after it closed";
  EXPECT_EQ(Use<VisitorLimit>().PageTitle, "提示");
  // Called with a dot, the function gets the table as its first argument instead of the module,
  // and must still find the content in it.
  run(R"(VisitorLimit.CheckStatus{content = "点号"})");
  EXPECT_EQ(Use<VisitorLimit>().PageContent, "点号");
}

}  // namespace
}  // namespace tovimar::lumiko
