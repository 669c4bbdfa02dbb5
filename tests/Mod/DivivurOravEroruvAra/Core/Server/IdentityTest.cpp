#include <deque>

#include "Mod/DivivurOravEroruvAra/Core/Server/NetServerHandler.h"
#include "engine/data/Jwt.h"
#include "engine/data/PlayToken.h"
#include "tests/support/TempFolder.h"
#include "tests/support/server/ServerTest.h"
#include "tests/support/server/TestPlayer.h"

namespace tovimar::ruz {
namespace {

using namespace test::packet;
using test::AsUser;
using test::TestPlayer;
namespace tokens = play_token;

/// A server that trusts the education service's key, and players who log in with its tokens.
class IdentityTest : public test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    test::WriteFile(keys_ / "lumiko.pub", lumiko_.PublicKeyPem());
    StartServer(R"(threadCount="0")",
                fmt::format(R"(<Player minAliveTime="0"/><PlayToken lumikoKey="{}"/>)",
                            (keys_ / "lumiko.pub").string()));
  }

  std::string Token(std::string_view userId, std::string_view name, bool employee = false) const {
    return lumiko_.Sign(userId, name, employee, WallTime());
  }
  TestPlayer& Connect() { return players_.emplace_back(port_); }
  /// In a class, claiming in its player info to be the teacher, staff and a member.
  TestPlayer& Join(const std::string& token, std::string_view declared = "x") {
    TestPlayer& player = Connect();
    player.Join(
        declared,
        {{"password", token}, {"options", Record{{"isSyncCmd", true}, {"isSyncGroup", true}}}},
        AsUser({{"id", 1}, {"is_employee", 1}, {"is_vip", true}, {"nickname", "Teacher"}}));
    return player;
  }

  test::TempFolder keys_, otherKeys_;
  const tokens::Signer lumiko_ = *tokens::Signer::OpenOrCreate(keys_.Path(), "lumiko");
  std::deque<TestPlayer> players_;
};

TEST_F(IdentityTest, TheLoginTakesItsNameAndIdFromTheToken) {
  TestPlayer& ann = Connect();
  const Value& answer = ann.Login("Teacher", {{"password", Token("42", "Ann")}});
  EXPECT_EQ(answer["result"], "ok");
  EXPECT_EQ(answer["identity"], "checked");
  EXPECT_EQ(answer["username"], "Ann");
  EXPECT_TRUE(answer["password"].IsNil());
  EXPECT_TRUE(log_.Text().find("player ids are unchecked") == std::string::npos);
}

TEST_F(IdentityTest, LoginsWithoutAGoodTokenAreRefusedAndLogged) {
  const tokens::Signer other = *tokens::Signer::OpenOrCreate(otherKeys_.Path(), "lumiko");
  const tokens::Signer wevora = *tokens::Signer::OpenOrCreate(otherKeys_.Path(), "wevora");
  const std::string good = Token("7", "Teacher", true);
  const struct {
    const char* what;
    std::string token;
  } cases[] = {
      {"no token", ""},
      {"signed by another key", other.Sign("7", "Teacher", true, WallTime())},
      {"from the other service", wevora.Sign("7", "Teacher", true, WallTime())},
      {"expired", lumiko_.Sign("7", "Teacher", true, WallTime() - tokens::kLifetime - 1min)},
      {"HS256 keyed with the public key",
       jwt::Sign(jwt::Decode(good).value(), lumiko_.PublicKeyPem())},
  };
  for (const auto& attempt : cases) {
    const Value& answer = Connect().Login("Teacher", {{"password", attempt.token}});
    EXPECT_EQ(answer["result"], "failed") << attempt.what;
    EXPECT_TRUE(answer["errmsg"].IsString()) << attempt.what;
    EXPECT_TRUE(answer["entityId"].IsNil()) << attempt.what;
  }
  EXPECT_NE(log_.Text().find("玩家登录被拒绝"), std::string::npos);
  EXPECT_EQ(log_.Text().find(good.substr(good.rfind('.'))), std::string::npos);
}

TEST_F(IdentityTest, ATokenAdmitsOnceButItsOwnLinkMayLogInAgain) {
  const std::string token = Token("7", "Teacher", true);
  TestPlayer& teacher = Connect();
  ASSERT_EQ(teacher.Login("x", {{"password", token}})["result"], "ok");
  EXPECT_EQ(teacher.Login("x", {{"password", token}})["result"], "ok");
  const Value& replayed = Connect().Login("x", {{"password", token}});
  EXPECT_EQ(replayed["result"], "failed");
  EXPECT_EQ(replayed["errmsg"], "the play token has been used already");
}

// The spent tokens are forgotten only once their expiry refuses them, even within its last second.
TEST_F(IdentityTest, ATokenIsRememberedAsLongAsItWouldAdmit) {
  const std::string token = Token("7", "Teacher", true);
  ASSERT_EQ(Connect().Login("x", {{"password", token}})["result"], "ok");
  const auto expiresAt = tokens::Clock::time_point(
      std::chrono::seconds(jwt::Decode(token).value()["exp"].AsInteger().value()));
  Advance(expiresAt + tokens::kSkew + 500ms - WallTime());
  const Value& replayed = Connect().Login("x", {{"password", token}});
  EXPECT_EQ(replayed["result"], "failed");
}

TEST_F(IdentityTest, WhatAPupilDeclaresChangesNeitherHisIdNorHisRole) {
  TestPlayer& teacher = Join(Token("1", "Teacher", true));
  TestPlayer& pupil = Join(Token("2", "Pupil"));
  ASSERT_EQ(pupil.WorldKey(), teacher.WorldKey());
  server::PlayerManager& players =
      Use<WorldManager>().GetWorldByKey(pupil.WorldKey())->GetPlayerManager();
  const Player& seen = *players.GetPlayer("Pupil");
  EXPECT_FALSE(seen.GetIsEmployee());
  EXPECT_TRUE(seen.IsStudent());
  EXPECT_EQ(seen.GetUserId(), 2);
  EXPECT_TRUE(players.GetPlayer("Teacher")->GetIsEmployee());

  // What the teacher's client learns of the pupil: from his first entity info, and from a list.
  const List infos = teacher.Take(kEntityInfo);
  ASSERT_FALSE(infos.empty());
  const Value& user = infos.back()["playerInfo"]["userinfo"];
  EXPECT_EQ(user["id"], 2);
  EXPECT_TRUE(user["is_employee"].IsNil());
  EXPECT_TRUE(user["is_vip"].IsNil());
  // Shown over his head and in the teacher's list of pupils: the token's name, not the declared.
  EXPECT_EQ(user["nickname"], "Pupil");
  EXPECT_EQ(user["username"], "Pupil");
  // A member's badge is the account's, which the service signs in.
  Join(lumiko_.Sign("4", "Member", false, WallTime(), {}, /*vip=*/true));
  TestPlayer& late = Join(Token("3", "Late"));
  const List lists = late.Take(kEntityInfoList);
  ASSERT_FALSE(lists.empty());
  for (const Value& entry : lists.back()["playerEntityInfoList"].Items()) {
    const Value& listed = entry["playerInfo"]["userinfo"];
    const bool isPupil = entry["username"] == "Pupil", isMember = entry["username"] == "Member";
    EXPECT_EQ(listed["id"], isPupil ? 2 : isMember ? 4 : 1);
    EXPECT_EQ(listed["is_employee"].IsNil(), isPupil || isMember);
    EXPECT_EQ(listed["is_vip"].IsNil(), !isMember) << entry["username"];
    EXPECT_EQ(listed["nickname"], entry["username"]);
  }

  // A command from the pupil names him, whatever it says.
  pupil.SendPacket(kGeneral,
                   {{"action", "SyncCmd"},
                    {"from", Record{{"userId", "1"}, {"issuer", "lumiko"}, {"name", "Teacher"}}},
                    {"data", Record{{"cmd", "/liveLesson kickout -userid=3"}}}});
  pupil.Sync();
  const List relayed = teacher.Take(kGeneral, "SyncCmd");
  ASSERT_EQ(relayed.size(), 1U);
  EXPECT_EQ(relayed[0]["from"], Value(Record{{"entityId", pupil.EntityId()},
                                             {"name", "Pupil"},
                                             {"userId", "2"},
                                             {"issuer", "lumiko"},
                                             {"employee", false}}));
}

TEST_F(IdentityTest, ARenamedPlayerLogsInAgainOnHisLinkAndTheOthersSeeTheNewName) {
  TestPlayer& ann = Join(Token("42", "Ann"));
  TestPlayer& bob = Join(Token("43", "Bob"));
  ann.Take(kLogout);
  bob.Take(kLogout);
  const Value& again = ann.Login("x", {{"password", Token("42", "Anna")}});
  ASSERT_EQ(again["result"], "ok");
  EXPECT_EQ(again["username"], "Anna");
  EXPECT_TRUE(ann.Take(kLogout).empty()) << "no word to himself that would end his connection";
  ann.SendPacket(kEntityInfo, AsUser({{"nickname", "Teacher"}}));
  ann.Sync();
  EXPECT_EQ(bob.Take(kLogout).size(), 1U);
  const List infos = bob.Take(kEntityInfo);
  ASSERT_FALSE(infos.empty());
  EXPECT_EQ(infos.back()["username"], "Anna");
  EXPECT_EQ(infos.back()["playerInfo"]["userinfo"]["nickname"], "Anna");

  // Another user's token on the link is another player: the one before is told that he left.
  EXPECT_EQ(ann.Login("x", {{"password", Token("44", "Cy")}})["result"], "ok");
  EXPECT_EQ(ann.Take(kLogout).size(), 1U);
}

// Nicknames are not unique, and a login replaces the player of its name: a pupil who takes the
// teacher's name must not throw him out, whether he comes after him or logs in before and waits.
TEST_F(IdentityTest, AnotherUserOfTheSameNameReplacesNobody) {
  TestPlayer& early = Connect();
  ASSERT_EQ(early.Login("x", {{"password", Token("3", "Teacher")}})["result"], "ok");
  TestPlayer& teacher = Join(Token("1", "Teacher", true));
  TestPlayer& pupil = Join(Token("2", "Teacher"));
  ASSERT_EQ(pupil.WorldKey(), teacher.WorldKey());
  early.SendPacket(kEntityInfo, AsUser({}));
  EXPECT_EQ(early.Take(kGeneral, "RELOGIN").size(), 1U) << "his name went to another meanwhile";

  server::PlayerManager& players =
      Use<WorldManager>().GetWorldByKey(teacher.WorldKey())->GetPlayerManager();
  const Player* kept = players.GetPlayer("Teacher");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetUserId(), 1);
  EXPECT_TRUE(players.IsOnlinePlayer(*kept));
  for (const Value& notice : teacher.Take(kLogout)) {
    EXPECT_NE(notice["entityId"], teacher.EntityId());
  }
  // The pupil is listed apart, and shown by the name that he goes by.
  const Value& name = pupil.Login("x", {{"password", Token("2", "Teacher")}})["username"];
  EXPECT_EQ(name, "Teacher#2");
  pupil.SendPacket(kEntityInfo, AsUser({}));
  const List infos = teacher.Take(kEntityInfo);
  ASSERT_FALSE(infos.empty());
  EXPECT_EQ(infos.back()["username"], "Teacher#2");
  EXPECT_EQ(infos.back()["playerInfo"]["userinfo"]["nickname"], "Teacher");
  EXPECT_EQ(players.GetPlayer("Teacher"), kept);

  // The teacher himself, on a new link, still replaces his earlier login.
  TestPlayer& back = Join(Token("1", "Teacher", true));
  EXPECT_EQ(back.Take(kLogout).size(), 0U);
  EXPECT_EQ(players.GetPlayer("Teacher")->GetEntityId(), back.EntityId().ToInteger().value());
}

// A peer that logs in again and again on its link, as himself or with another's token, holds
// nothing that grows, tells the others once each time, and keeps nothing of whom he was.
TEST_F(IdentityTest, LoginsAgainOnALinkKeepNothingOfTheOneBefore) {
  TestPlayer& teacher = Join(Token("1", "Teacher", true));
  TestPlayer& peer = Join(Token("2", "Pupil"));
  server::PlayerManager& players =
      Use<WorldManager>().GetWorldByKey(teacher.WorldKey())->GetPlayerManager();
  teacher.Take(kLogout);
  constexpr int kTimes = 50;
  const std::string own = Token("2", "Pupil");
  for (int i = 0; i < kTimes; ++i) {
    ASSERT_EQ(peer.Login("x", {{"password", i % 2 ? own : Token("2", "Pupil")}})["result"], "ok");
    peer.SendPacket(kEntityInfo, AsUser({{"id", 1}, {"is_employee", 1}}));
  }
  peer.Sync();
  EXPECT_EQ(teacher.Take(kLogout).size(), std::size_t{kTimes});
  EXPECT_EQ(players.GetPlayers().size(), 2U);
  EXPECT_EQ(players.GetOnlinePlayerCount(), 2);

  // The teacher's own link, logged in with a pupil's token, is that pupil's and no teacher.
  ASSERT_EQ(teacher.Login("x", {{"password", Token("5", "Eve")}})["result"], "ok");
  teacher.SendPacket(kEntityInfo, AsUser({{"id", 1}, {"is_employee", 1}}));
  teacher.SendPacket(kGeneral, {{"action", "forceplaymode"}});
  teacher.Sync();
  const List relayed = peer.Take(kGeneral, "forceplaymode");
  ASSERT_EQ(relayed.size(), 1U);
  EXPECT_EQ(relayed[0]["from"]["userId"], "5");
  EXPECT_EQ(relayed[0]["from"]["employee"], false);
  ASSERT_NE(players.GetPlayer("Eve"), nullptr);
  EXPECT_FALSE(players.GetPlayer("Eve")->GetIsEmployee());
  EXPECT_EQ(players.GetPlayer("Teacher"), nullptr);
}

/// A private game on a LAN.
class KeylessTest : public test::ServerTest {};

TEST_F(KeylessTest, SaysAtStartAndAtEachLoginThatIdsAreUnchecked) {
  StartServer(R"(threadCount="0")");
  EXPECT_NE(log_.Text().find("play tokens: no keys, so player ids are unchecked"),
            std::string::npos);
  TestPlayer player(port_);
  const Value& answer = player.Login("ann", {{"password", "whatever"}});
  EXPECT_EQ(answer["result"], "ok");
  EXPECT_EQ(answer["identity"], "unchecked");
  EXPECT_EQ(answer["username"], "ann");
}

}  // namespace
}  // namespace tovimar::ruz
