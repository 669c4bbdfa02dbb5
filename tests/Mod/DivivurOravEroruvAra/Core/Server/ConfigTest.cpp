/*
 * Tests how the XML configuration and the environment become typed settings, and how the server
 * starts from them. Tests write a configuration with Configure(), mostly through Load(), and then
 * read the sections from Config. The last ones also call Start() and look at the listening port,
 * the worker states and the exit status.
 */
#include "Mod/DivivurOravEroruvAra/Core/Server/Config.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/RorudodIradUvudod.h"
#include "tests/support/server/ServerTest.h"

namespace tovimar::ruz {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class ConfigTest : public test::ServerTest {
 protected:
  // Wraps the sections in the root element that is read when no environment is set, so tests need
  // to write only what lies inside it.
  const Config& Load(std::string_view sections) {
    Configure(fmt::format("<RorudodIradUvudod>{}</RorudodIradUvudod>", sections));
    return Use<Config>();
  }
};

TEST_F(ConfigTest, AttributesAreConvertedAndTextNeverReachesANumber) {
  const Config& config = Load(R"(
      <Server isControlServer="FALSE" threadCount="many" serverId="7"/>
      <World a="-12" b="250ms" c="2h" d="1d" e="0.5" f="-5s" g="5S" h="1e3" maxClientCount="3"/>
      <World maxClientCount="4"/>
      <Player minAliveTime="2m" aliveDuration="1.5m"/>)");
  // Whole numbers and whole amounts with a lower-case unit become numbers, times in milliseconds:
  // "2h" is 2 * 3,600,000 = 7,200,000. Fractions, negative times, "5S" and "1e3" remain text. Of
  // the two World elements the first wins, so maxClientCount is 3, and absent fields show their
  // defaults.
  EXPECT_EQ(config.World("Server").fields, (Record{{"a", -12},
                                                   {"b", 250},
                                                   {"c", 7'200'000},
                                                   {"d", 86'400'000},
                                                   {"e", "0.5"},
                                                   {"f", "-5s"},
                                                   {"g", "5S"},
                                                   {"h", "1e3"},
                                                   {"areaSize", 0},
                                                   {"minClientCount", 50},
                                                   {"maxClientCount", 3}}));
  EXPECT_EQ(config.World("AutoRoom").maxClientCount, 12);
  EXPECT_FALSE(config.Server().isControlServer);
  // "many" is no number, so the default of 1 stands.
  EXPECT_EQ(config.Server().threadCount, 1);
  EXPECT_EQ(config.Player().minAliveTime, 2min);
  // The raw section keeps the text that could not be converted, while the typed accessor falls
  // back to its default of 5 minutes.
  EXPECT_EQ(config.Sections()["Player"]["aliveDuration"], Value("1.5m"));
  EXPECT_EQ(config.Player().aliveDuration, 5min);
}

TEST_F(ConfigTest, TheEnvironmentChoosesTheRoot) {
  const std::string file = R"(
      <RorudodIradUvudod><Server threadCount="2"/></RorudodIradUvudod>
      <RorudodIradUvudodTest><Server threadCount="3"/></RorudodIradUvudodTest>)";
  // Only env=release reads the second root. Together with IsDevEnv it reads neither of the two,
  // and threadCount stays at its default of 1.
  for (const auto& [settings, threads] : std::vector<std::pair<Environment::Table, int>>{
           {{}, 2},
           {{{"env", "local"}}, 2},
           {{{"env", "release"}}, 3},
           {{{"env", "release"}, {"IsDevEnv", "true"}}, 1}}) {
    environment_.settings = settings;
    Configure(file);
    EXPECT_EQ(Use<Config>().Server().threadCount, threads);
  }
}

TEST_F(ConfigTest, AKeyFileLiesBesideTheConfigurationAndTheCommandLineMayNameAnotherKey) {
  // Writes a new configuration each time but leaves environment_ alone, so the key set on the
  // command line further down affects the calls after it.
  const auto keysOf = [&](std::string_view attributes) {
    Configure(fmt::format("<RorudodIradUvudod><PlayToken {}/></RorudodIradUvudod>", attributes));
    return Use<Config>().PlayToken();
  };
  const std::string beside = (data_ / "keys/lumiko.pub").string();
  // A relative path is resolved against the configuration's folder; an absolute path and an http
  // address are passed on unchanged.
  EXPECT_EQ(keysOf(R"(lumikoKey="keys/lumiko.pub")").lumikoKey, beside);
  EXPECT_EQ(keysOf(R"(lumikoKey="/etc/lumiko.pub")").lumikoKey, "/etc/lumiko.pub");
  const std::string route = "http://127.0.0.1:8290/api/game/online/play-token/key";
  EXPECT_EQ(keysOf(fmt::format(R"(lumikoKey="{}")", route)).lumikoKey, route);

  environment_.settings["lumikoKey"] = "http://10.0.0.7:18290/api/game/online/play-token/key";
  // The command line replaces the one key that it names; the other still comes from the file and
  // is resolved as before.
  const PlayTokenSection given = keysOf(R"(lumikoKey="keys/lumiko.pub" wevoraKey="w.pub")");
  EXPECT_EQ(given.lumikoKey, environment_.settings["lumikoKey"]);
  EXPECT_EQ(given.wevoraKey, (data_ / "w.pub").string());
}

TEST_F(ConfigTest, OnlyAFileThatWasReadSwitchesLogChannels) {
  // The root element is never closed, so the file cannot be parsed and even the readable
  // threadCount of 5 is dropped.
  Configure("<RorudodIradUvudod><Server threadCount='5'>");
  EXPECT_EQ(Use<Config>().Server().threadCount, 1);
  EXPECT_THAT(log_.Text(), HasSubstr("failed loading tovimar server config file"));
  EXPECT_FALSE(Use<Config>().IsComplete()) << "a file that was named and not read stops the server";
  EXPECT_FALSE(Use<RUZ>().PlayerLoginLogoutDebug.IsEnabled());

  // PlayerLoginLogoutDebug is not named here, yet a successful load turns it on. "0" also switches
  // a channel on; "false" switches it off.
  Load(R"(<Debug NetDebug="true" BlockSyncDebug="0" WARN="false"/>)");
  const RUZ& ruz = Use<RUZ>();
  EXPECT_TRUE(ruz.PlayerLoginLogoutDebug.IsEnabled() && ruz.NetDebug.IsEnabled() &&
              ruz.BlockSyncDebug.IsEnabled());
  EXPECT_FALSE(ruz.WARN.IsEnabled());
}

TEST_F(ConfigTest, WorldsArePinnedOrSpreadAndPublicFilesKeepTheirOrder) {
  const Config& config = Load(R"(
      <Server threadCount="2"/>
      <PublicFile filename="b"/><PublicFile/><PublicFiles><PublicFile filename="a"/></PublicFiles>
      <WorldServer worldKey="loose" threadNo="01"/><WorldServer threadNo="2"/>
      <WorldServer worldKey="pinned" threadNo="1"/>)");
  EXPECT_THAT(config.PublicFiles(), ElementsAre("b", "a"));
  const PinnedWorlds worlds = config.WorldServers();
  EXPECT_EQ(worlds.size(), 2u);
  EXPECT_EQ(worlds.at("pinned").threadName, "WorkerThread1");
  EXPECT_EQ(worlds.at("loose").threadName, "WorkerThread2");

  // With no worker threads there is nothing to assign, so the world is listed without a thread
  // name.
  EXPECT_EQ(Load(R"(<Server threadCount="0"/><WorldServer worldKey="k"/>)")
                .WorldServers()
                .at("k")
                .threadName,
            std::nullopt);
}

TEST_F(ConfigTest, TrustGoesToLoopbackAndToWhatIsListed) {
  const Config& config = Load(R"(<Server adminIps="10.0.0.1, 10.0.0.2" serverIps="10.0.0.3">
      <ControlServer innerIp="10.0.0.4"/><WorkerServer outerIp=""/></Server>)");
  for (const auto& [ip, administrator, server] :
       std::vector<std::tuple<std::optional<std::string>, bool, bool>>{
           {"127.0.0.1", true, true},
           {"10.0.0.2", true, false},
           {"10.0.0.3", false, true},
           {"10.0.0.4", false, true},
           {"10.0.0.20", false, false},
           {std::nullopt, false, false}}) {
    EXPECT_EQ(config.IsAdministrator(ip), administrator) << ip.value_or("none");
    EXPECT_EQ(config.IsKnownServer(ip), server) << ip.value_or("none");
  }
}

TEST_F(ConfigTest, StartListensWhereItsRoleSaysAndMakesTheStatesOnce) {
  // Each fragment finishes the Server tag that Load() leaves open below. The port comes from the
  // ControlServer element by default, from WorkerServer when the control role is off (an empty
  // innerPort falls through to outerPort), or from listenPort when neither element is present.
  for (const std::string& server :
       {fmt::format(R"(><ControlServer innerPort="{}"/>)", port_),
        fmt::format(R"(isControlServer="false"><WorkerServer innerPort="" outerPort="{}"/>)",
                    port_),
        fmt::format(R"(listenPort="{}">)", port_)}) {
    Load(fmt::format(R"(<Server listenIp="" threadCount="3" {}</Server>)", server));
    Use<RorudodIradUvudod>().Start();
    // A second start must change nothing: the port stays the same, there are still three worker
    // states, and the server does not exit.
    Use<RorudodIradUvudod>().Start();
    EXPECT_EQ(net::Transport::Current().ListeningPort(), reserved_.Number()) << server;
    EXPECT_TRUE(GetRuntime().FindState("WorkerThread3"));
    EXPECT_FALSE(GetRuntime().FindState("WorkerThread4"));
    EXPECT_EQ(GetRuntime().ExitStatus(), std::nullopt);
  }
}

TEST_F(ConfigTest, AServerThatCannotListenSaysSoAndExits) {
  // A port that is no number counts as a failed start: the failure is logged, the success message
  // is not, and the exit status is 1.
  Load(R"(<Server listenPort="http"/>)");
  Use<RorudodIradUvudod>().Start();
  EXPECT_EQ(GetRuntime().ExitStatus(), 1);
  EXPECT_THAT(log_.Text(), AllOf(HasSubstr("服务器启动失败"), Not(HasSubstr("服务器启动: "))));
}

}  // namespace
}  // namespace tovimar::ruz
