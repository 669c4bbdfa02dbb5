#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "Mod/LumikoCommon/code/blockly/CodeApi.h"
#include "Mod/LumikoCommon/main.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "tests/Mod/LumikoCommon/LumikoCommonTest.h"

namespace tovimar::lumiko_common {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::UnorderedElementsAre;

/// Programs in a code block of a course world, whose results they show with `tip`.
class CodeApiTest : public LumikoCommonTest {
 protected:
  void SetUp() override {
    host::Mods mods;
    mods.push_back(std::make_unique<LumikoCommon>());
    StartHost(std::move(mods));
    SignIn({{"id", 1}, {"user_wallets", List{Record{{"amount", 4}, {"currency_id", 1}}}}});
    EnterNewWorld();
    Use<lumiko::SystemLumiko>().Coursewares = Record{{"id", 12}};
    for (const char* filter : {"lumikoAwardUser", "lumikoTaskSettlement"}) {
      kept_.Keep(Use<host::Filters>().AddFilter(filter, [this, filter](Args arguments) {
        settled_.push_back(fmt::format("{} {}", filter, arguments.size()));
      }));
    }
  }

  /// Runs the program in a code block, and waits until it has shown `lines` notices.
  void Run(const std::string& code, std::size_t lines = 1) {
    notices_.clear();
    Use<host::BlockEngine>().SetBlock(kAt, {host::block_id::kCodeBlock}, 0,
                                      host::BlockEntity::NodeWith(code));
    ASSERT_TRUE(host::GameLogic::RunCommand("/activate 19210 5 19210"));
    ASSERT_TRUE(RunUntil([&] {
      RunFrames(1);
      return notices_.size() >= lines;
    })) << log_.Text();
  }

  static constexpr host::BlockPos kAt{19210, 5, 19210};
  std::vector<std::string> settled_;
  Lifetime kept_;
};

TEST_F(CodeApiTest, QuestionsAreThoseThatTheServiceGives) {
  Run(R"(local q = loadQuestion(12)
    tip(q.type .. " " .. q.question .. " " .. #q.options .. " " .. tostring(q.options[1][2])))");
  EXPECT_THAT(notices_, ElementsAre("choice 房子的屋顶通常在什么位置？ 2 true"));
  Run(R"(local q = loadQuestion(7) tip(q.type .. " " .. #q.options))");
  EXPECT_THAT(notices_, ElementsAre("essay 0"));

  // Only a 200 with a question is one: a refusal is not found, whatever its status. A fault of
  // the service, or no answer at all, is also told to the pupil beside what the program shows.
  constexpr char kNoService[] = "网络开小差了，重试一下吧";
  for (const int status : {404, 500, 401}) {
    lumiko_->AddFault({.on = {"GET", "/api/game/questions/12"}, .status = status});
    const bool fault = status == 500;
    Run(R"(local q = loadQuestion(12) tip(q.type .. " " .. q.msg))", fault ? 2 : 1);
    if (fault) {
      EXPECT_THAT(notices_, UnorderedElementsAre("404 找不到题号为12的问题", kNoService));
    } else {
      EXPECT_THAT(notices_, ElementsAre("404 找不到题号为12的问题")) << status;
    }
  }
  lumiko_->AddFault({.on = {"GET", "/api/game/questions/12"}, .kind = local::Fault::Kind::Drop});
  Run(R"(tip(loadQuestion(12).type))", 2);
  EXPECT_THAT(notices_, UnorderedElementsAre("404", kNoService));
}

TEST_F(CodeApiTest, AnAwardFillsTheWalletAndSettlesOutsideALiveLesson) {
  Run(R"(local a = awardUser(1)
    tip(a.total_exp .. " " .. a.props[1].prop_num .. " " .. a.props[2].prop_name))");
  EXPECT_THAT(notices_, ElementsAre("10 20 点券"));
  EXPECT_THAT(settled_, ElementsAre("lumikoAwardUser 1", "lumikoTaskSettlement 1"));
  // The wallet shown is the one that the service credited, whatever the client held before.
  const auto shown = [](std::int64_t currency) {
    for (const Value& row :
         Use<lumiko::Store>().Get(lumiko::keys::kUserInfo)["user_wallets"].Items()) {
      if (row["currency_id"] == Value(currency)) return row["amount"];
    }
    return Value();
  };
  const auto credited = [this](std::int64_t currency) {
    const auto rows = lumiko_->Sql("SELECT amount FROM wallets WHERE currencyId = ?", {currency});
    return rows.empty() ? Value() : rows[0]["amount"];
  };
  ASSERT_TRUE(RunUntil([&] {
    RunFrames(1);
    return shown(1) == credited(1);
  })) << shown(1).ToString()
      << " shown, " << credited(1).ToString() << " credited";
  EXPECT_EQ(credited(1), Value(20));
  EXPECT_EQ(shown(2), credited(2));
  EXPECT_EQ(credited(2), Value(3));

  Use<lumiko::SystemLumiko>().isLiveLesson = true;
  settled_.clear();
  Run(R"(local a = awardUser(9) tip(a.total_exp .. " " .. a.subject_exp .. " " .. a.props))");
  EXPECT_THAT(notices_, ElementsAre("-1 -1 404"));
  EXPECT_TRUE(settled_.empty());
}

TEST_F(CodeApiTest, LearnRecordsSettleAtTheEndOfACourse) {
  Run(R"(local r = getLearnRecords() tip(r.category .. " " .. r.world_position))");
  EXPECT_THAT(notices_, ElementsAre("课件不存在 课件不存在"));
  Run(R"(tip(tostring(setLearnRecords(1, 3, 5))))");
  Run(R"(tip(tostring(setLearnRecords("2", 1, 5)) .. tostring(setLearnRecords(1, "5", 5))))");
  EXPECT_THAT(notices_, ElementsAre("truetrue"));
  EXPECT_TRUE(settled_.empty());
  Run(R"(setLearnRecords(2, 1, 5) setLearnRecords(1, 5, 5)
    local r = getLearnRecords()
    tip(r.category .. " " .. r.current_node .. "/" .. r.total_node .. " " .. type(r.world_position)))");
  EXPECT_THAT(notices_, ElementsAre("1 5/5 table"));
  EXPECT_THAT(settled_, ElementsAre("lumikoTaskSettlement 2", "lumikoTaskSettlement 2"));

  // Outside any course world, without the parameter.
  Use<lumiko::SystemLumiko>().Coursewares = Value();
  Run(R"(tip(tostring(getCoursewareID()) .. " " .. getCourseware().name .. " " .. getMaxScore()))");
  EXPECT_THAT(notices_, ElementsAre("nil 课件不存在 -1"));
}

TEST_F(CodeApiTest, AProgramPollsWhatComesLaterAndMayStopBeforeIt) {
  lumiko_->AddFault({.on = {"GET", "/api/game/custom-questions/get-user-rounds"},
                     .kind = local::Fault::Kind::Hold});
  Run(R"(local t = {}
    getFunsSTE().getMaxRoundSTE(t)
    tip("asked")
    while t.data == nil do wait(0.1) end
    tip("rounds " .. t.data))");
  EXPECT_THAT(notices_, ElementsAre("asked"));
  // Stopping before the answer: the late answer writes into a table that nobody reads.
  Use<host::BlockEngine>().SetBlock(kAt, {});
  lumiko_->ReleaseHeld();
  RunFrames(20);
  EXPECT_THAT(notices_, ElementsAre("asked"));

  Run(R"(local t = {}
    getFunsSTE().getMaxRoundSTE(t)
    while t.data == nil do wait(0.1) end
    tip("rounds " .. t.data))");
  EXPECT_THAT(notices_, ElementsAre("rounds 0"));
}

TEST_F(CodeApiTest, TheFunctionsAreThereForEveryUserAndFollowTheTable) {
  Run(R"(tip(tostring(setBehaviors(2, 3)) .. tostring(addExperience(99, 11)) ..
      tostring(createUser("9号机器人", 1)) .. tostring(retained("13800000000")) ..
      tostring(FinishNewYearTasks(2)) .. GetNewYearTasks() .. #setProgress(3, 2, 1)))");
  EXPECT_THAT(notices_, ElementsAre("truetruetruetruetrue23"));
  EXPECT_EQ(lumiko_->Sql("SELECT age FROM retainedLogs").at(0)["age"], Value("0"));

  Run(R"(local p = pickProperty(1, 2001) tip(p.prop_num .. " " .. tostring(useProperty(2, 2001))))");
  EXPECT_THAT(notices_, ElementsAre("1 false"));
  Run(R"(local p = useProperty(1, 2001) local f = pickProperty(0, 2001)
    tip(tostring(p) .. " " .. f.status .. " " .. tostring(f.config)))");
  EXPECT_THAT(notices_, ElementsAre("true 400 nil"));

  // Looked up at each call, so a replaced entry counts at once.
  Use<CodeApi>().Replace("getCoursewareID", MakeFunction([] { return Value("replaced"); }));
  Run(R"(tip(getCoursewareID()))");
  EXPECT_THAT(notices_, ElementsAre("replaced"));
}

}  // namespace
}  // namespace tovimar::lumiko_common
