/*
 * Publishes the example worlds on a fresh platform, then has a new user find one in the explorer,
 * download it, play it and press a button in it. The block checks are meaningful only after the
 * load has finished, so the test waits for that first.
 */
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "host/blocks/BlockEngine.h"
#include "host/core/Events.h"
#include "local/Examples.h"
#include "tests/support/accounts/OnlineJourney.h"

namespace tovimar::test {
namespace {

constexpr host::BlockPos kSign{19204, 5, 19201};
constexpr host::BlockPos kButton{19211, 5, 19201};

class ExampleJourney : public OnlineJourney {
 protected:
  // PublishExamples takes the server itself, which the wrapper gives out through its arrow
  // operator.
  local::Server& Platform() { return *platform_.operator->(); }
};

TEST_F(ExampleJourney, ANewPlatformOffersTheExampleWorldWhichIsDownloadedAndEntered) {
  const auto examples = DefaultAssetFolder() / "../examples/worlds";
  local::PublishExamples(Platform(), examples);
  // Publishing a second time must not add a second project, as the size check below shows.
  local::PublishExamples(Platform(), examples);
  const List projects = platform_->Sql("SELECT id FROM projects");
  ASSERT_EQ(projects.size(), 1u);
  const Account ann = platform_.AddUser("annie");

  App& app = StartSignedIn(ann);
  app.Click("explore");
  app.Until("花园小屋");
  app.Until([&] { return platform_.Count("GET", "/files/preview.jpg/raw") > 0; });
  WaitForNetwork();
  EXPECT_EQ(platform_->Requests({"GET", "/files/preview.jpg/raw"}).back().status, 200);
  app.Shot("example-explorer");
  bool loaded = false;
  // Listening starts before play is clicked, so the event cannot pass unnoticed.
  const Subscription listening = Use<host::Events>().AddEventListener(
      host::kWorldLoaded, [&](const Value&) { loaded = true; });
  const std::int64_t id = projects[0]["id"].ToInteger().value_or(0);
  // 下载 keeps it for offline use; 进入 then opens what it kept.
  app.Click(fmt::format("download_{}", id));
  app.Until("下载成功");
  app.Click(fmt::format("play_{}", id));
  // Both the host's event and the store's own flag must be there before blocks are read.
  app.Until([&] { return loaded && Use<vudod::Store>().GetOr(vudod::keys::kLoadWorldFinish); });
  app.Shot("example-world");
  EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(kSign), 211);

  app.Command(fmt::format("/activate {} {} {}", kButton.x, kButton.y, kButton.z));
  app.Until("我是代码方块");
}

}  // namespace
}  // namespace tovimar::test
