#include "tests/support/app/Journey.h"
#include "tests/support/local/LocalPlatform.h"
#include "tests/support/vudod/Shortcuts.h"
#include "zem_mod/TamberlynClient/launcher/HallServer.h"

namespace tovimar::test {
namespace {

using testing::HasSubstr;

/// Game code as a person writes it into a code block: it logs in to the hall and counts it.
constexpr char kProgram[] = R"(local network = require("script/Gorse/Network/NetworkClient")
local packets = require("script/zemprotobuf/main")
local hall = require("script/tamberlyn/protozems/cs_hall_pb_helper")
local statistics = require("script/gorseparts/statistics/Statistics")
statistics.Init("Log", false)
packets.setNid(network.connect("127.0.0.1", PORT, nil, "script/tamberlyn/HallServer"))
hall.sendCSLoginHallReq("alice", "key", "pc", function(header, body)
  tip("hall " .. body.token .. " " .. header.seq_num)
  statistics.SendKeyValue("hall.login", body.token)
end)
local seen = {name = "pushed"}
packets.registerMemberFunc("CSLoginHallRsp", seen, function(self, header, body)
  print(self.name .. " " .. body.token)
end)
hall.sendCSLoginHallReq("bob", "key", "pc")
)";

class CodeBlockJourney : public Journey {
 protected:
  CodeBlockJourney()
      : hall_(*tamberlyn::HallServer::Start()), app_(Start({{"platform_url", platform_.Url()}})) {
    app_.Activate();
    SignIn(platform_.AddUser("alice"));
    EnterWorld(CreateWorld("hall world"));
  }

  std::unique_ptr<tamberlyn::HallServer> hall_;
  LocalPlatform platform_;
  App& app_;
};

TEST_F(CodeBlockJourney, ACodeBlockLogsInToTheHallThroughThePacketLayer) {
  std::string program = kProgram;
  program.replace(program.find("PORT"), 4, std::to_string(hall_->Port()));
  app_.RunCodeBlock(program);
  // The reply to the first request finds its callback by its number; the second, sent without
  // one, reaches the handler of its name.
  app_.Until("hall hall-alice 10000");
  app_.Shot("code-block-hall");
  app_.Until([&] { return log_.Text().find("pushed hall-bob") != std::string::npos; });
  EXPECT_EQ(hall_->Logins(), 2);
  EXPECT_THAT(log_.Text(), HasSubstr("Key=\"hall.login\""));
  EXPECT_THAT(log_.Text(), HasSubstr("Value=\"hall-alice\""));
}

}  // namespace
}  // namespace tovimar::test
