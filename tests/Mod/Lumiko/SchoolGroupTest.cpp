/*
 * Checks the two group models, Guild for families and Schoolyard for schools, which share the text
 * helpers of SchoolGroup. The first fixture feeds them records directly and compares texts, row
 * order and names. The second signs real accounts in to a local service, prepares its tables by
 * SQL, and follows registration, membership lookups and a change of user. Answers arrive
 * asynchronously there, so each such test waits for a state before it checks, and the models are
 * shared objects that outlive a sign-in.
 */
#include <fmt/format.h>

#include "Mod/Lumiko/cellar/GUI/Guild/SchoolGroup.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "engine/runtime/Time.h"
#include "host/online/UserRecord.h"
#include "host/ui/EditBoxStyle.h"
#include "host/ui/PageManager.h"
#include "tests/Mod/Lumiko/SignIn.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/lumiko/LumikoTest.h"

namespace tovimar::lumiko {
namespace {

using test::WaitUntil;

// Gives the local time that many seconds ago as text. It reads the clock on each call, so the
// result has to be used before the clock moves on, or an edge such as 59 s is missed.
std::string Ago(std::int64_t seconds) {
  return FormatTime("%Y-%m-%d %H:%M:%S", ToLocalTime(UnixTime() - seconds));
}

class SchoolGroupText : public test::RuntimeTest {};

TEST_F(SchoolGroupText, ActivityIsCutDownToTenthsOfTenThousands) {
  // Below 10000 the number stays as it is. Above, the tenths are cut and not rounded, so 99999
  // gives 9.9 and not 10, and a zero tenth is dropped, as 10000 shows.
  for (const auto& [value, text] :
       std::initializer_list<std::pair<std::int64_t, const char*>>{{9999, "9999"},
                                                                   {10000, "1w+"},
                                                                   {12000, "1.2w+"},
                                                                   {12345, "1.2w+"},
                                                                   {99999, "9.9w+"},
                                                                   {123456, "12.3w+"}}) {
    EXPECT_EQ(SchoolGroup::DigitalProcessing(value), text) << value;
  }
}

TEST_F(SchoolGroupText, OfflineTimesRoundDown) {
  constexpr std::int64_t kDay = 86400;
  // A month counts as 30 days and a year as 365, each rounded down. Exactly 30 days is still told
  // in days, 364 / 30 gives 12 months, and 800 / 365 gives 2 years.
  for (const auto& [seconds, text] :
       std::initializer_list<std::pair<std::int64_t, const char*>>{{59, "离线"},
                                                                   {5 * 60, "5分钟前"},
                                                                   {23 * 3600, "23小时前"},
                                                                   {30 * kDay, "30天前"},
                                                                   {31 * kDay, "1月前"},
                                                                   {364 * kDay, "12月前"},
                                                                   {365 * kDay, "1年前"},
                                                                   {800 * kDay, "2年前"}}) {
    EXPECT_EQ(SchoolGroup::OfflineText(Ago(seconds), "离线", "离线"), text) << seconds;
  }
  // The second argument is the text for a missing time, the third the one for less than a minute.
  EXPECT_EQ(SchoolGroup::OfflineText(Value(), "离线", "离线"), "离线");
  // The activity feed says "1分钟前" under a minute, and nothing without a time.
  EXPECT_EQ(SchoolGroup::OfflineText(Ago(10), "", "1分钟前"), "1分钟前");
  EXPECT_EQ(SchoolGroup::OfflineText(Value(), "", "1分钟前"), "");
}

// Builds a row as the service sends it. The user's id is 100 more than the row's, and one time
// serves as both last login and last offline.
Record Member(std::int64_t id, Value online, std::string login, Value level = {}) {
  Record user{
      {"is_online", std::move(online)}, {"last_login_at", login}, {"last_offline_at", login}};
  // Without a level the whole self_level record is left out, which differs from a current_level of
  // 0.
  if (!level.IsNil()) user.Set("self_level", Record{{"current_level", level}});
  return {{"id", id}, {"user_id", 100 + id}, {"user", std::move(user)}};
}

std::vector<std::int64_t> Ids(const List& rows) {
  std::vector<std::int64_t> ids;
  for (const Value& row : rows) ids.push_back(row["id"].ToInteger().value_or(0));
  return ids;
}

TEST_F(SchoolGroupText, FamilyMembersAreOrderedAcrossPagesSchoolMembersPutTheUserFirst) {
  // Makes member 4 the signed-in user, as 100 + 4 is 104.
  Use<host::UserRecord>().id = 104;
  Guild& guild = Use<Guild>();
  guild.SortMembers(
      List{Member(1, false, "2026-12-01 10:00:00"), Member(2, true, "2026-11-01 10:00:00", 0)});
  // The second call acts as a second page: its rows join those of the first and the whole table is
  // ordered again, which is why member 5 ends up ahead of member 2.
  guild.SortMembers(List{Member(3, Value(), "2026-12-05 10:00:00", 3),
                         Member(4, false, "2026-12-02 10:00:00"),
                         Member(5, true, "2026-12-03 10:00:00")});
  // Online, then without a flag, then offline; each the latest first; the own row by its flag.
  EXPECT_EQ(Ids(guild.members_table), (std::vector<std::int64_t>{5, 2, 3, 4, 1}));
  // This is member 2, whose level 0 is shown as 1.
  EXPECT_EQ(guild.members_table[1]["level"], Value("等级:1"));
  EXPECT_EQ(guild.members_table[2]["level"], Value("等级:3"));
  // The own row reads as online although its flag says offline; the flag still decided its place.
  EXPECT_EQ(guild.members_table[3]["online_statu"], Value("在线"));
  EXPECT_TRUE(guild.members_table[3]["is_myself"].IsTruthy());

  Schoolyard& school = Use<Schoolyard>();
  school.SortMembers(List{Member(1, false, ""), Member(2, true, "")});
  school.SortMembers(List{Member(3, false, "", 3), Member(4, false, "")});
  // Here only the own row moves, to the front. The others keep the order in which they came, so
  // member 2 stays behind member 1 although online.
  EXPECT_EQ(Ids(school.members_table), (std::vector<std::int64_t>{4, 1, 2, 3}));
  EXPECT_EQ(school.members_table[1]["level"], Value("Lv.0"));
  EXPECT_EQ(school.members_table[1]["online_statu"], Value("离线"));
  EXPECT_EQ(school.members_table[3]["level"], Value("Lv.3"));
}

TEST_F(SchoolGroupText, NamesOfCodesAreAllThreeOrNone) {
  Schoolyard& school = Use<Schoolyard>();
  // Before the tree of areas has been loaded there is nothing to look the codes up in.
  EXPECT_FALSE(school.GetNameByCode(440000, 440100, 440106));
  school.AreasTreeData = List{
      Record{{"code", 440000},
             {"name", "广东省"},
             {"children",
              List{Record{{"code", 440100},
                          {"name", "广州市"},
                          {"children", List{Record{{"code", 440106}, {"name", "天河区"}}}}}}}}};
  const auto names = school.GetNameByCode(440000, 440100, 440106);
  ASSERT_TRUE(names);
  EXPECT_EQ((*names)[2], "天河区");
  // The province is known but the city is not, and no partial result is given.
  EXPECT_FALSE(school.GetNameByCode(440000, 440300, 440304));
  // Codes are compared with their type: the text "440000" does not match the number.
  EXPECT_FALSE(school.GetNameByCode("440000", 440100, 440106));
}

class SchoolGroupRequests : public test::LumikoTest {
 protected:
  void SetUp() override {
    LumikoTest::SetUp();
    // The order of the sign-ups matters, because the SQL in the tests names the first account as
    // user 1.
    SignUp("13800002211", "group-1");
    SignUp("13800002212", "group-2");
    SignIn("13800002211", "group-1");
  }

  static void SignIn(const std::string& mobile, const std::string& password) {
    // A failed assertion returns from this helper only; the calling test goes on.
    ASSERT_TRUE(test::LogInWithPassword(mobile, password));
  }

  std::size_t Sent(std::string_view method, std::string_view path) {
    return lumiko_->Requests({std::string(method), std::string(path)}).size();
  }
};

TEST_F(SchoolGroupRequests, ClosingTheExistsQuestionEndsTheRegistration) {
  // The name is taken before anyone registers it, so the registration leads to the question
  // whether to join.
  lumiko_->Sql("INSERT INTO schools(name, createdAt) VALUES ('星星家族', 'now')");
  Guild& guild = Use<Guild>();
  guild.Register(Record{{"register_name", "星星家族"}});
  WaitUntil([] { return host::FindPage("GroupPopupBox") != nullptr; });
  EXPECT_EQ(guild.box_msg.content, "你提交的家族已存在，是否加入家族：星星家族");
  // While the box is open a second registration is ignored; answering no ends it.
  guild.Register(Record{{"register_name", "月亮家族"}});
  EXPECT_EQ(Sent("POST", "/schools/registration"), 1u);
  host::FindPage("GroupPopupBox")->Invoke("box_cancel");
  lumiko_->Sql("INSERT INTO wallets(userId, currencyId, amount) VALUES (1, 2, 500)");
  guild.Register(Record{{"register_name", "月亮家族"}});
  WaitUntil([&] { return guild.joined_schoolyard; });
  EXPECT_EQ(Sent("POST", "/schools/registration"), 2u);
  EXPECT_EQ(guild.schoolyard_name, "月亮家族");
  EXPECT_TRUE(guild.is_creator);
  EXPECT_EQ(Use<host::UserRecord>().schoolName, "月亮家族·首领");
}

TEST_F(SchoolGroupRequests, TheNextUserDoesNotInheritTheFamily) {
  // Makes user 1 the creator and a member of the family before the model asks for it.
  lumiko_->Sql("INSERT INTO schools(name, creatorId, createdAt) VALUES ('星星家族', 1, 'now')");
  lumiko_->Sql("INSERT INTO schoolMembers(schoolId, userId, joinedAt) VALUES (1, 1, 'now')");
  Guild& guild = Use<Guild>();
  guild.GetMyInfo();
  WaitUntil([&] { return guild.id == 1; });
  // Guild is the same object after the sign-in and still holds the first user's family until
  // FollowUser notices the change.
  SignIn("13800002212", "group-2");
  // As every operation and the chat's question do first.
  guild.FollowUser();
  EXPECT_FALSE(guild.joined_schoolyard);
  EXPECT_FALSE(guild.id);
  guild.GetMyInfo();
  WaitUntil([&] { return guild.id == 0; });
  EXPECT_EQ(guild.schoolyard_name, "");
  EXPECT_EQ(Use<host::UserRecord>().schoolName, "");
}

TEST_F(SchoolGroupRequests, ALookupAnsweredAfterAnotherSignInIsDropped) {
  lumiko_->Sql("INSERT INTO schools(name, creatorId, createdAt) VALUES ('星星家族', 1, 'now')");
  lumiko_->Sql("INSERT INTO schoolMembers(schoolId, userId, joinedAt) VALUES (1, 1, 'now')");
  // Hold lets the request arrive but keeps back its answer, so that the sign-in can be placed
  // between the two.
  lumiko_->AddFault({.on = {"GET", "/schools/mime"}, .kind = local::Fault::Kind::Hold});
  Guild& guild = Use<Guild>();
  guild.GetMyInfo();
  WaitUntil([&] { return Sent("GET", "/schools/mime") == 1; });
  SignIn("13800002212", "group-2");
  lumiko_->ReleaseHeld();
  // The recorded status stays 0 until the service has answered.
  ASSERT_TRUE(RunUntil([&] { return lumiko_->Requests({"GET", "/schools/mime"})[0].status != 0; }));
  // Gives the client time to handle the late answer; without it the checks could pass just because
  // nothing had arrived yet.
  Settle();
  // The first user's family is neither shown to the second nor published as theirs.
  EXPECT_FALSE(guild.joined_schoolyard);
  EXPECT_FALSE(guild.id);
  EXPECT_NE(Use<host::UserRecord>().schoolName, "星星家族·首领");
}

TEST_F(SchoolGroupRequests, AProvinceChooserOpenedBeforeTheTreeCameShowsIt) {
  Schoolyard& school = Use<Schoolyard>();
  // The test needs the tree to be absent here, or the page would be filled at once.
  ASSERT_TRUE(school.AreasTreeData.IsNil());
  school.ShowSelectPage("province");
  EXPECT_TRUE(school.select_page_show_table.empty());
  WaitUntil([&] { return !school.AreasTreeData.IsNil(); });
  Settle();
  EXPECT_EQ(school.select_page_show_table.size(), school.AreasTreeData.Items().size());
  // Two empty lists would also be equal in size, so this shows that areas really came.
  EXPECT_FALSE(school.select_page_show_table.empty());
}

TEST_F(SchoolGroupRequests, EditBoxesTakeTheRegistrationsHintColourWhileItIsOpen) {
  // A copy, so it keeps the colour from before the page changes the shared style.
  const gui::Color before = Use<host::EditBoxStyle>().placeholder;
  Schoolyard& school = Use<Schoolyard>();
  school.ShowRegisterPage();
  EXPECT_EQ(Use<host::EditBoxStyle>().placeholder, *gui::Color::Parse("#a35229"));
  school.search_content = "东城";
  school.CloseRegisterPage();
  EXPECT_EQ(Use<host::EditBoxStyle>().placeholder, before);
  EXPECT_EQ(school.search_content, "");
}

}  // namespace
}  // namespace tovimar::lumiko
