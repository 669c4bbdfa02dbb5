#include "tests/support/server/ServerTest.h"

#include "Mod/DivivurOravEroruvAra/Core/Server/RorudodIradUvudod.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/WorkerServer.h"

namespace tovimar::test {

std::string ServerConfig(const std::string& port, const std::string& controlPort,
                         std::string_view server, std::string_view sections) {
  constexpr std::string_view kRoot = R"(<{0}>
    <Server listenIp="127.0.0.1" listenPort="{1}" {3}>
      <ControlServer innerPort="{2}" outerPort="{2}"/>
      <WorkerServer innerPort="{1}" outerPort="{1}"/>
    </Server>
    {4}
  </{0}>)";
  std::string config;
  for (const char* root : {"RorudodIradUvudod", "RorudodIradUvudodDev"}) {
    config += fmt::format(kRoot, root, port, controlPort, server, sections);
  }
  return config;
}

void ServerTest::Configure(std::string_view config) {
  WriteFile(data_ / "config.xml", config);
  environment_.settings["servermode"] = "true";
  environment_.settings["ConfigFile"] = data_ / "config.xml";
  Restart();
}

void ServerTest::StartServer(std::string_view server, std::string_view sections) {
  Configure(ServerConfig(port_, port_, server, sections));
  Use<ruz::RorudodIradUvudod>().Start();
  CompleteControlLink();
  ASSERT_TRUE(RunUntil([] { return Use<ruz::WorkerServer>().GetServerList().IsList(); }));
  Settle();
}

void ServerTest::CompleteControlLink() {
  bool isOpen = false;
  const auto watching = net::Transport::Current().OnEvent([&](const net::NetworkEvent& event) {
    isOpen |= event.code == net::NetworkEvent::Code::Connected && event.peer.starts_with("ruz_");
  });
  Advance(10ms);
  ASSERT_TRUE(RunUntil([&] { return isOpen; }));
  Advance(100ms);
}

}  // namespace tovimar::test
