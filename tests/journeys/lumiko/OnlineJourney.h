#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerManager.h"
#include "Mod/Lumiko/online/client/EntityOtherPlayer.h"
#include "Mod/Lumiko/online/client/GeneralGameClient.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "engine/gui/Screen.h"
#include "host/core/LocalData.h"
#include "host/online/UserRecord.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/journeys/server/ServerProcess.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"
#include "tests/support/net/RawSocket.h"

namespace tovimar::test {

/// Education clients that meet on the real multiplayer server in the main hall, world 1, which
/// the education service hands out as a course archive.
class LumikoOnlineJourney : public Journey {
 protected:
  /// A journey that failed prints what the multiplayer server logged too.
  void TearDown() override {
    if (HasFailure() && server_)
      fmt::print(stderr, "What the server logged:\n{}", server_->Errors());
    Journey::TearDown();
  }

  struct Person {
    std::string mobile, nickname, title, school;
    std::int64_t schoolLevel = 0;
    std::int64_t petId = 0;
    /// The user level; the chat is for level 3 and up.
    std::int64_t level = 0;
  };

  /// With the education service's key, as the example gives it; without, a server that checks no
  /// ids, as on a LAN.
  void StartServer(bool checksIds = true) {
    std::map<std::string, std::string> replaced{{"9000", port_.Text()}};
    if (checksIds) replaced[kExampleKeyRoute] = lumiko_.Url(kKeyRoute);
    server_.emplace(ExampleConfig("config.xml", replaced));
    if (!server_->WaitUntilLinked()) throw std::runtime_error(server_->Errors());
  }
  static constexpr std::string_view kKeyRoute = "/api/game/online/play-token/key";
  static constexpr const char* kExampleKeyRoute =
      "http://127.0.0.1:8290/api/game/online/play-token/key";

  /// World `id` as an archive on the service.
  void PublishWorld(App& app, int id) {
    app.Activate();
    const std::string name = "hall" + std::to_string(id);
    lumiko_->Sql("INSERT INTO worlds(wevoraProjectId, name, world) VALUES (?, '大厅', ?)",
                 {id, lumiko_.PublishWorld(name)});
  }

  /// `extra` adds settings, such as a platform.
  App& StartPerson(const Environment::Table& extra = {}) {
    Environment::Table settings = lumiko_.Settings();
    for (const auto& [name, value] : extra) settings[name] = value;
    settings["lumiko_online_server"] = "127.0.0.1:" + port_.Text();
    settings["lumiko_course_server"] = "127.0.0.1:" + port_.Text();
    settings["lumiko_room_server"] = "127.0.0.1:" + port_.Text();
    App& app = PassAgeQuestion(Start(settings));
    Plays(app);
    return app;
  }

  /// Signs in as the sign-in page does, and gives the user the title, school and pet that the
  /// personal centre and the family part would.
  void SignIn(App& app, const Person& person) {
    lumiko_.SignUp(person.mobile, "secret-" + person.mobile);
    lumiko_->Sql("UPDATE users SET nickname = ? WHERE mobile = ?",
                 {person.nickname, person.mobile});
    if (person.level)
      lumiko_->Sql("UPDATE users SET level = ? WHERE mobile = ?", {person.level, person.mobile});
    app.Activate();
    ASSERT_TRUE(LogIn(app, person.mobile, "secret-" + person.mobile));
    host::UserRecord& user = Use<host::UserRecord>();
    user.schoolName = person.school;
    user.schoolLevel = person.schoolLevel;
    Value info = *user.info;
    info.Set("title", Record{{"title_name", person.title}});
    *user.info = info;
    Use<host::LocalData>().SaveLocalData("PetId", person.petId);
    lumiko::online::GeneralGameClient::Get().AddShopAssetsWhiteList();
  }

  static ruz::GeneralGameWorld* World() {
    return lumiko::online::GeneralGameClient::Get().GetWorld();
  }
  static ruz::PlayerManager& Players() {
    if (!World()) throw std::runtime_error("not in a shared world");
    return World()->GetPlayerManager();
  }
  static bool IsIn() { return World() && Players().GetMainPlayer() != nullptr; }
  /// The lines over an entity's head, top first.
  static std::vector<std::string> Texts(const host::Entity& entity) {
    std::vector<std::string> texts;
    for (const host::HeadOnLine& line : entity.GetHeadOnLines()) texts.push_back(line.text);
    return texts;
  }
  /// The other player of that nickname, once its information has come.
  static std::shared_ptr<lumiko::online::EntityOtherPlayer> Other(std::string_view nickname) {
    if (!World()) return nullptr;
    for (const auto& [name, player] : Players().GetPlayers()) {
      if (ruz::UserInfo::Read(player->GetPlayerInfo()["userinfo"])["username"] == nickname)
        return std::dynamic_pointer_cast<lumiko::online::EntityOtherPlayer>(player);
    }
    return nullptr;
  }

  LumikoLocal lumiko_;
  const ReservedPort port_;
  std::optional<ServerProcess> server_;
};

/// The same, walked on each screen of kLumikoScreens: pupils in the main hall, world 1, whose
/// pictures carry the screen's size.
class LumikoOnlineScreens : public LumikoOnlineJourney, public testing::WithParamInterface<Screen> {
 protected:
  App& Pupil(const Person& person, const Environment::Table& extra = {}) {
    App& app = StartPerson(extra);
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    if (players_.size() == 1) PublishWorld(app, 1);
    SignIn(app, person);
    ruz::GeneralGameClient::GetOptions().Set("worldKey", "hall1");
    return app;
  }

  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-{}-{}", name, GetParam().size));
  }

  static bool Shows(const host::Entity& entity, std::string_view text) {
    return std::ranges::count(Texts(entity), text) > 0;
  }
};

}  // namespace tovimar::test
