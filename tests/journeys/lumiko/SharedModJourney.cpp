/*
 * The journeys run the client against a local service and check one action from several sides: the
 * text on the screen, the requests that the service received, its database rows, the client's own
 * store and the log. Except for the first one, which signs in by settings and a restart, they
 * begin with StartSignedIn; those that run programs go on with EnterCourse and then Run. Run puts
 * a program into the world as a code block, and the tip that the program shows is what the journey
 * waits for. Database rows, faults and hook subscriptions have to be in place before the step that
 * depends on them.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Block.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blockly.h"
#include "Mod/DivivurOravEroruvAra/UI/Page.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/MainLogin/MainLogin.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "Mod/Lumiko/util/NativeBridge.h"
#include "Mod/LumikoCommon/util/Share.h"
#include "engine/gui/Screen.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/Filters.h"
#include "host/entities/EntityManager.h"
#include "host/online/UserRecord.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// The education client's companion as its users meet it: the automatic sign-in, a course world's
// programs against the service, the staff's custom blocks, a program that polls, the phone's share
// and `/say2`. The sign-in page, the task system and the settlement page are other parts of the
// client, which are not here yet: the journeys listen at their hooks.

namespace tovimar::test {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

constexpr char kMobile[] = "13900000110";
constexpr char kPassword[] = "shared-110";
// This is the id of the row in `worlds`, while `/loadworld` takes the project id, 145. Mixing them
// up would miss the row, and the score check looks for '12'.
constexpr std::int64_t kCourseware = 12;
constexpr char kCodeBlockPage[] = "%ui%/Blockly/Pages/Blockly.html";

class LumikoSharedMod : public Journey {
 protected:
  App& StartSignedIn(Environment::Table settings = {}) {
    // The service's settings come first, so a caller's entry of the same name replaces them and a
    // new name is added.
    Environment::Table all = lumiko_.Settings();
    for (auto& [name, value] : settings) all[name] = value;
    App& app = PassAgeQuestion(Start(all));
    // The account has to exist before LogIn uses it.
    lumiko_.SignUp(kMobile, kPassword);
    EXPECT_TRUE(LogIn(app, kMobile, kPassword));
    // Signed in as the sign-in page does, which then goes.
    app.UntilPage("MainLogin");
    Use<lumiko::MainLogin>().Close();
    return app;
  }

  /// Courseware 12 as a course world, project 145 on the platform, and enters it as a person does.
  void EnterCourse(App& app) {
    lumiko_->Sql(
        "INSERT INTO worlds(id, wevoraProjectId, name, world) VALUES (?, 145, '认识方块', ?)",
        {kCourseware, lumiko_.PublishWorld("course12")});
    app.Command("/loadworld 145");
    app.Until([] { return Use<host::Game>().IsStarted(); });
    app.Advance(1s);
  }

  /// A code block beside the player with the program, switched on.
  static void Run(App& app, const std::string& code) {
    app.Activate();
    // The place is computed once, so that the block set and the block activated are the same one.
    const host::BlockPos at = ProgramPlace();
    Use<host::BlockEngine>().SetBlock(at, {host::block_id::kCodeBlock}, 0,
                                      host::BlockEntity::NodeWith(code));
    app.Command(fmt::format("/activate {} {} {}", at.x, at.y, at.z));
  }
  // Replaces the code block with an empty one. The place is worked out again from the player's
  // position, so the player must not have moved since Run.
  static void StopProgram(App& app) {
    app.Activate();
    Use<host::BlockEngine>().SetBlock(ProgramPlace(), {});
  }
  static host::BlockPos ProgramPlace() {
    const host::BlockPos player = Use<host::EntityManager>().GetPlayer()->GetBlockPos();
    // Three blocks away on both horizontal axes, at the player's height: a player at (10, 5, 10)
    // gets the block at (13, 5, 13). A second Run from the same spot overwrites the first block.
    return {player.x + 3, player.y, player.z + 3};
  }

  // Opens the editor by command and finds it inside its fixed page. The journeys call this again
  // after each close instead of using the earlier reference.
  static ruz::blockly::Blockly& OpenBlockEditor(App& app) {
    app.Command("/ruz blockly");
    app.Until("图块编程");
    const auto page = ruz::ui::Page::FindFixedPage(kCodeBlockPage);
    auto* editor = dynamic_cast<ruz::blockly::Blockly*>(page->GetElementById("blockly").get());
    EXPECT_NE(editor, nullptr);
    return *editor;
  }

  /// The names that the block editor's toolbox shows.
  static std::vector<std::string> Categories(ruz::blockly::Blockly& editor) {
    std::vector<std::string> shown;
    for (const auto& category : editor.GetToolBox().GetCategoryList()) {
      // A category without a display text is listed under its name.
      shown.push_back(category.text.empty() ? category.name : category.text);
    }
    return shown;
  }

  // Counts the requests with this method and path, given without the "/api/game" prefix. An exact
  // count needs ClearRequests just before the action.
  std::size_t Requests(const std::string& method, const std::string& path) {
    return lumiko_->Requests({method, "/api/game" + path}).size();
  }

  LumikoLocal lumiko_;
};

TEST_F(LumikoSharedMod, SignsInFromTheCommandLineAndKeepsTheSecretsOutOfTheLog) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  lumiko_.SignUp(kMobile, kPassword);
  app.environment.settings["lumikouser"] = kMobile;
  app.environment.settings["lumikopasswd"] = kPassword;
  // The settings are changed on a running client, and the restart makes it start with them.
  app.Restart();
  app.Until(std::string("Lumiko自动登录成功，当前账号") + kMobile);
  app.Shot("lumiko-common-signed-in");
  const std::string token = Use<host::UserRecord>().lumikoToken.value_or("");
  // An empty token has to stop the test here: every text contains the empty string, so the log
  // check at the end could not tell anything.
  ASSERT_FALSE(token.empty());
  EXPECT_EQ(Use<host::UserRecord>().mobile, kMobile);

  // Later calls carry the token.
  const auto answer = lumiko::api::SendAndWait({.url = "/users/profile"});
  EXPECT_EQ(answer.status, 200);
  // back() is the latest request, so this check has to follow the call directly.
  EXPECT_EQ(lumiko_->Requests().back().Header("Authorization"), "Bearer " + token);

  app.environment.settings["lumikopasswd"] = "not-the-password";
  app.Restart();
  app.Until("Lumiko自动登录-用户名或密码错误");
  app.Shot("lumiko-common-refused");
  EXPECT_FALSE(Use<host::UserRecord>().lumikoToken);
  EXPECT_THAT(log_.Text(), Not(HasSubstr(kPassword)));
  EXPECT_THAT(log_.Text(), Not(HasSubstr("not-the-password")));
  // The token was copied before the second restart, because the refused sign-in leaves none in the
  // user record. Checking the log last covers both the accepted and the refused sign-in.
  EXPECT_THAT(log_.Text(), Not(HasSubstr(token)));
}

TEST_F(LumikoSharedMod, ACourseProgramAnswersScoresAndEarnsItsAward) {
  App& app = StartSignedIn();
  EnterCourse(app);
  // Declared before the subscription, so it is destroyed after it and the handler's reference
  // stays valid.
  std::vector<Value> settlements;
  const Subscription settlement = Use<host::Filters>().AddFilter(
      "TaskSettlement.ShowPage", [&](Args arguments) { settlements.push_back(arguments[0]); });
  // Read before the program runs, because the award is checked as a difference. An amount that is
  // not a number counts as 0.
  const double coinsBefore = Use<lumiko::Store>()
                                 .Get(lumiko::keys::kUserInfo)["user_wallets"]
                                 .At(0)["amount"]
                                 .ToNumber()
                                 .value_or(0);

  // The tip joins one result of each step, so a single line proves them all: the question's type
  // "choice", the answer taken as right, code 200 for the score, 10 experience from the award and
  // true for the learn record.
  Run(app, R"(
    local q = loadQuestion(12)
    local right = submitAnswer(12, q.options[1][2], 8, 1, 0)
    local body = saveScore(340)
    local award = awardUser(1)
    local ended = setLearnRecords(2, 5, 5)
    tip(q.type .. " " .. tostring(right) .. " " .. body.code .. " " .. award.total_exp .. " " ..
        tostring(ended)))");
  app.Until("choice true 200 10 true");
  app.Shot("lumiko-common-course-program");

  // The program passes only the score, 340; the game id 12 comes from the course world that was
  // entered.
  EXPECT_EQ(lumiko_->Sql("SELECT score FROM gameScores WHERE gameId = '12'").at(0)["score"],
            Value(340));
  EXPECT_EQ(lumiko_->Sql("SELECT amount FROM wallets WHERE currencyId = 1").at(0)["amount"],
            Value(20));
  // The client's own copy of the wallets has to agree with the database: 20 more coins in the
  // first wallet, and 3 in the second.
  const Value wallet = Use<lumiko::Store>().Get(lumiko::keys::kUserInfo)["user_wallets"];
  EXPECT_EQ(wallet.At(0)["amount"].ToNumber(), coinsBefore + 20);
  EXPECT_EQ(wallet.At(1)["amount"], Value(3));
  // Stops the test on a wrong count, since the next lines index both entries.
  ASSERT_EQ(settlements.size(), 2U) << "the award, then the end of the course";
  EXPECT_EQ(settlements[0]["total_exp"], Value(10));
  EXPECT_EQ(settlements[1]["current_node"], Value(5));
}

TEST_F(LumikoSharedMod, StaffSeeTheCustomBlocksWhoseCodeRunsAndStudentsOnlyTheFunctions) {
  App& app = StartSignedIn();
  EnterCourse(app);
  ruz::blockly::Blockly& student = OpenBlockEditor(app);
  EXPECT_THAT(Categories(student), Not(Contains("定制")));
  app.Click("close");
  Run(app, R"(tip("student " .. getMaxScore() .. " " .. getCourseware().name))");
  // No score has been saved in this journey, hence 0; the name is the one EnterCourse inserted.
  app.Until("student 0 认识方块");

  lumiko_->Sql("UPDATE users SET isEmployee = 1");
  // Changing the row alone does not reach the client's store, so the profile is fetched again and
  // stored with the same token.
  Use<lumiko::Store>().SetUserinfo(
      Use<host::UserRecord>().lumikoToken,
      lumiko::api::SendAndWait({.url = "/users/profile"}).data["data"]);
  ruz::blockly::Blockly& editor = OpenBlockEditor(app);
  const auto categories = Categories(editor);
  const auto place = std::ranges::find(categories, "定制");
  ASSERT_NE(place, categories.end());
  gui::Screen& screen = Use<gui::Screen>();
  // The content's offset inside the editor, added to the editor's place on the screen, gives the
  // content's top left corner.
  const gui::Point corner =
      editor.GetScreenPos() + (editor.GetContentGeometry().Position() - editor.GetPosition());
  // The entries are taken as 80 high and the click goes to the middle of one: index 3 is clicked 3
  // * 80 + 40 = 280 below the corner.
  screen.Click(corner + gui::Point{40, static_cast<double>(place - categories.begin()) * 80 + 40});
  app.Advance(100ms);
  app.Shot("lumiko-common-custom-blocks");

  std::vector<std::string> listed;
  for (const auto& category : editor.GetToolBox().GetCategoryList()) {
    if (category.text == "定制") listed = category.blocktypes;
  }
  // If no category matched, the list is still empty and the test ends here.
  ASSERT_EQ(listed.size(), 22U);
  std::string program;
  for (const std::string& type : listed) {
    const auto block = editor.GetBlockInstanceByType(type);
    ASSERT_TRUE(block) << type;
    // Joins the code of the blocks as they come from the toolbox, with nothing filled in, into one
    // program that is run below.
    program += block->GetBlockCode();
  }
  EXPECT_THAT(program, HasSubstr("submitAnswer(1,true,10,1,0)\n"));
  EXPECT_THAT(program, HasSubstr("share(\"text\",\"text\")\n"));
  app.Click("close");
  EXPECT_THAT(Categories(OpenBlockEditor(app)), Contains("定制")) << "opened again";
  app.Click("close");

  // Drops the requests made so far, such as the profile fetched above, so that the counts below
  // belong to the program alone.
  lumiko_->ClearRequests();
  // The tip stands last, so its text appears only after the code of the blocks before it has run.
  Run(app, program + "tip(\"all 22 ran\")\n");
  app.Until("all 22 ran");
  for (const auto& [method, path] : {std::pair{"GET", "/questions/1"},
                                     {"POST", "/answers"},
                                     {"POST", "/game-scores"},
                                     {"POST", "/user-awards"},
                                     {"PUT", "/users/profile"},
                                     {"POST", "/retained-logs"},
                                     {"POST", "/new-year-tasks"},
                                     {"PUT", "/user-props/consume"}}) {
    EXPECT_EQ(Requests(method, path), 1U) << method << " " << path;
  }
}

TEST_F(LumikoSharedMod, AProgramPollsForAnAnswerAndMayStopBeforeItComes) {
  App& app = StartSignedIn();
  EnterCourse(app);
  const std::string poll = R"(
    local t = {}
    getFunsSTE().getMaxRoundSTE(t)
    tip("waiting for rounds")
    while t.data == nil do wait(0.2) end
    tip("rounds " .. t.data))";
  // The fault has to be set before the program asks. The held answer keeps `t.data` nil, so the
  // program is still in its loop when it is stopped.
  lumiko_->AddFault({.on = {"GET", "/api/game/custom-questions/get-user-rounds"},
                     .kind = local::Fault::Kind::Hold});
  Run(app, poll);
  app.Until("waiting for rounds");
  StopProgram(app);
  // Released only after the stop, so the answer arrives for a program that is gone.
  lumiko_->ReleaseHeld();
  app.Advance(2s);
  // Without a row for the user, an answer would read 0. Two seconds are about ten turns of the 0.2
  // loop, enough for a program still running to show it.
  EXPECT_FALSE(app.Shows("rounds 0"));

  // The same program now runs to its end, which shows that the silence above came from the stop
  // and not from a broken poll.
  lumiko_->Sql("INSERT INTO quizRounds(userId, rounds) SELECT id, 7 FROM users");
  Run(app, poll);
  app.Until("rounds 7");
}

TEST_F(LumikoSharedMod, OnAndroidAShareCountsOneTaskAndSayLandsInTheChat) {
  App& app = StartSignedIn({{"platform", "android"}});
  EnterCourse(app);
  std::vector<std::string> tasks;
  const Subscription counted = Use<host::Filters>().AddFilter(
      "TaskSystemList", [&](Args arguments) { tasks.push_back(arguments[0]["type"].TextOr()); });
  Run(app, R"(share("text", "我搭了一座房子", {
      onResult = function(result) tip("shared " .. result) end }))");
  // The call is made by the running program, so the journey waits for it; back() on an empty list
  // would be undefined.
  app.Until([] { return !Use<lumiko::NativeBridge>().Calls().empty(); });
  const auto& call = Use<lumiko::NativeBridge>().Calls().back();
  EXPECT_EQ(call.className, lumiko_common::Share::kJavaClass);
  EXPECT_EQ(call.fields["text"], Value("我搭了一座房子"));

  // The app answers.
  Use<lumiko::NativeBridge>().Deliver(lumiko_common::Share::kJavaClass,
                                      R"(onResult_{"platform":"WEIXIN_CIRCLE"})");
  app.Until(R"(shared {"platform":"WEIXIN_CIRCLE"})");
  // The hook may report other task types too, so only "share" is counted.
  EXPECT_EQ(std::ranges::count(tasks, "share"), 1);

  app.Command("/say2 @nobody hi");
  app.Until("hi");
  app.Command("/say2 -2d -duration 8 我搭好了");
  app.Advance(100ms);
  // Exact equality shows that the options `-2d` and `-duration 8` were taken off the text.
  EXPECT_EQ(Use<host::EntityManager>().GetPlayer()->GetHeadOnLines().front().text, "我搭好了");
  app.Shot("lumiko-common-say");
}

TEST_F(LumikoSharedMod, TheLibrariesOpenAsPagesOfTheEducationTheme) {
  App& app = StartSignedIn({{"platform", "win32"}});
  app.Command("/open component");
  app.UntilPage("OnlineStore");
  app.Until("澜苔乡元件库");
  EXPECT_TRUE(app.Shows(lumiko_.Url("/library#/component?port=8099")));
  app.Shot("lumiko-common-online-store");
  Use<gui::Screen>().Resize({1024, 768});
  app.Advance(100ms);
  app.Shot("lumiko-common-online-store-1024x768");
  // Clicked while the screen is still 1024x768, so the button has to work at the small size too.
  // The address opened must equal the one shown.
  app.Click("open_in_browser");
  EXPECT_THAT(app.opened, Contains(lumiko_.Url("/library#/component?port=8099")));
  app.Click("store_close");
  app.UntilClosed("OnlineStore");
}

}  // namespace
}  // namespace tovimar::test
