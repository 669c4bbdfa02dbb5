/*
 * Runs the monitor together with the Bluetooth bridge and checks what a message from the native
 * side does to the world, the pages and the calls going back. A test posts a numbered callback
 * such as 1102_1 to the bridge's script address, lets the host settle, and then reads the
 * monitor's state, the blocks near the player or the recorded native calls. Block events pass
 * through the tree into a build task, which draws at the player's position and lasts until an end
 * marker or a change of world. Derived fixtures repeat the start with web settings or on the
 * desktop platform.
 */
#include "Mod/LogitowMonitor/BlueToothSearchPage.h"
#include "Mod/LogitowMonitor/BtBaseBuildTask.h"
#include "Mod/LogitowMonitor/BuildBlock.h"
#include "Mod/LogitowMonitor/LogitowMonitor.h"
#include "Mod/LogitowMonitor/main.h"
#include "Mod/PluginBlueTooth/PluginBlueTooth.h"
#include "engine/data/Json.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/CommandManager.h"
#include "host/core/Events.h"
#include "host/core/Filters.h"
#include "host/core/Shell.h"
#include "host/entities/EntityManager.h"
#include "host/entities/EntityPlayer.h"
#include "host/native/NativeBridge.h"
#include "host/ui/Page.h"
#include "host/ui/PageManager.h"
#include "host/view/CameraController.h"
#include "host/world/Game.h"
#include "tests/support/host/HostTest.h"

namespace tovimar::test {
namespace {

using bluetooth::PluginBlueTooth;
using logitow::BtBaseBuildTask;
using logitow::BuildBlock;
using logitow::LogitowMonitor;

constexpr int kRed = 0x030001;
constexpr int kBlue = 0x080001;

/// The monitor and the bridge on a phone, in a flat world, with the toy behind the native bridge.
class MonitorTest : public HostTest {
 protected:
  explicit MonitorTest(std::string platform = "android",
                       std::map<std::string, std::string> settings = {}) {
    // Platform and settings go into the environment before Restart(), so that the mods started
    // afterwards already find them.
    environment_.platform = std::move(platform);
    for (auto& [name, value] : settings) environment_.settings[name] = std::move(value);
    Restart();
    // The monitor first, so that it waits for the bridge to announce itself.
    StartHost<logitow::LogitowMonitorMod, PluginBlueTooth>();
    EnterNewWorld();
    // The drawing direction depends on the yaw. A fixed yaw of 0, which is quadrant 4, keeps the
    // offsets expected below the same in every run.
    Use<host::CameraController>().SetYaw(0);
    finished_ = Use<host::Events>().AddEventListener(
        "BlockFinsh", [this](const Value& event) { finishes_.push_back(event); });
  }

  // Delivers one callback the way the native side would, as a number, an underscore and data. It
  // settles before returning, so a caller can check the effects at once.
  void Send(std::string message) {
    Use<host::NativeBridge>().PostToScript(std::string(PluginBlueTooth::kScriptAddress),
                                           std::move(message));
    Settle();
  }
  void Notify(std::string_view hex) {
    // The data field is itself JSON text inside the outer JSON, hence the two encodings.
    // Notify("0150") sends 1104_ and an object whose data is a string holding
    // {"data":"0150","len":7}.
    const std::string value = json::Encode(Record{{"data", std::string(hex)}, {"len", 7}});
    Send("1104_" + json::Encode(Record{{"io", "c"}, {"data", value}}));
  }
  /// How many calls of that method reached the native class.
  long Calls(std::string_view method, const Value& argument = {}) const {
    // The bridge's record keeps growing during a test, so a caller interested in one action
    // compares the counts before and after it. A nil argument matches every call of the method;
    // any other value may stand at any position among the arguments.
    return std::ranges::count_if(Use<host::NativeBridge>().Calls(), [&](const auto& call) {
      return call.method == method &&
             (argument.IsNil() || std::ranges::count(call.arguments, argument) > 0);
    });
  }
  // Read anew on each call. Tests keep the result as the origin for their offsets and must ask
  // again after entering another world.
  host::BlockPos Player() const { return Use<host::EntityManager>().GetPlayer()->GetBlockPos(); }
  host::Block At(host::BlockPos pos) const { return Use<host::BlockEngine>().GetBlock(pos); }
  static host::BlockPos Offset(host::BlockPos pos, int x, int y, int z) {
    return {pos.x + x, pos.y + y, pos.z + z};
  }

  static LogitowMonitor& Monitor() { return Use<LogitowMonitor>(); }
  std::vector<Value> finishes_;
  Subscription finished_;
};

TEST_F(MonitorTest, SetUpGoesToTheBridgeOnceItHasStarted) {
  EXPECT_EQ(Monitor().pluginBlueTooth, PluginBlueTooth::Single());
  EXPECT_EQ(Calls("registerZemCall", std::string(PluginBlueTooth::kScriptAddress)), 1);
  EXPECT_EQ(Calls("setDeviceName", "LOGITOW"), 1);
  EXPECT_EQ(Calls("setCharacteristicsUuid"), 2);
  EXPECT_EQ(Calls("setupBluetoothDelegate"), 1);
  // The command repeats the setup on demand, which raises the count from 1 to 2.
  Use<host::CommandManager>().RunCommand("/initLogitowBlueTooth");
  EXPECT_EQ(Calls("setupBluetoothDelegate"), 2);
}

TEST_F(MonitorTest, TheToyIsLinkedOnlyWhenNearAndNamedExactly) {
  // The signal must be stronger than -70: -69 links and -70 does not. A missing rssi, another case
  // in the name or broken JSON leaves the device alone.
  const struct {
    const char* device;
    bool linked;
  } cases[] = {
      {R"({"name":"LOGITOW","rssi":-69,"addr":"a1"})", true},
      {R"({"name":"LOGITOW","rssi":-70,"addr":"a2"})", false},
      {R"({"name":"logitow","rssi":-20,"addr":"a3"})", false},
      {R"({"name":"LOGITOW","addr":"a4"})", false},
      {R"(not json)", false},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.device);
    const long before = Calls("connectDevice");
    Send(std::string("1101_") + each.device);
    EXPECT_EQ(Calls("connectDevice") - before, each.linked ? 1 : 0);
  }
}

TEST_F(MonitorTest, TheStatusIsConnectedOnlyForOne) {
  // The row with "1" comes first, so the next one has a connection to end.
  for (const auto& [data, connected] : {std::pair("1", true), std::pair("0", false),
                                        std::pair("", false), std::pair("true", false)}) {
    Send(std::string("1102_") + data);
    EXPECT_EQ(Monitor().isConnect, connected) << data;
  }
  // Not a callback: dropped.
  Send("1102");
  Send("abc_1");
  EXPECT_EQ(Monitor().isConnect, false);
}

TEST_F(MonitorTest, WhileConnectedTheBatteryIsAskedEverySecondAndShown) {
  auto& page = Use<logitow::BlueToothSearchPage>();
  // At once, and at the timer's first run; a second status adds no timer.
  Send("1102_1");
  // One request goes out with the status itself and one with the timer's first run while Send()
  // settles. The repeated status below adds only its own request, making 3; a second timer would
  // make it 4.
  EXPECT_EQ(Calls("writeToCharacteristic", "AD02"), 2);
  Send("1102_1");
  EXPECT_TRUE(Monitor().IsPolling());
  EXPECT_EQ(Calls("writeToCharacteristic", "AD02"), 3);
  ASSERT_TRUE(page.page);
  EXPECT_EQ(page.page->GetText("txt_battery"), "0%");
  EXPECT_EQ(page.page->GetVisible("lense"), false);

  Advance(10ms);
  // The baseline is taken shortly after a run, so that the following second holds exactly one
  // more.
  const long atFirstRun = Calls("writeToCharacteristic", "AD02");
  Advance(1s);
  EXPECT_EQ(Calls("writeToCharacteristic", "AD02"), atFirstRun + 1);

  // The shown battery is cut down to a whole number, not rounded: 87.9 becomes 87. The page takes
  // it over at the timer's next run.
  Monitor().blueBattery = 87.9;
  Advance(1s);
  EXPECT_EQ(page.page->GetText("txt_battery"), "87%");
  EXPECT_EQ(page.page->GetValue("progressbar_battery"), 87);

  Send("1102_0");
  EXPECT_FALSE(Monitor().IsPolling());
  EXPECT_FALSE(page.page);
  // Three seconds with a live timer would add three requests, so an equal count shows that it
  // stopped.
  const long stopped = Calls("writeToCharacteristic", "AD02");
  Advance(3s);
  EXPECT_EQ(Calls("writeToCharacteristic", "AD02"), stopped);

  // The command toggles the page. Opened without a connection, it shows "--" in place of a
  // percentage.
  Use<host::CommandManager>().RunCommand("/showBluePage");
  ASSERT_TRUE(page.page);
  EXPECT_EQ(page.page->GetText("txt_battery"), "--");
  Use<host::CommandManager>().RunCommand("/showBluePage");
  EXPECT_FALSE(page.page);
}

TEST_F(MonitorTest, MalformedNotificationsChangeNothing) {
  // A value other than the initial one makes an unwanted write visible. The first message below
  // has twelve digits where a connection needs fourteen.
  Monitor().blueBattery = 40;
  for (const std::string_view hex : {"000000020300", "0000000203000G", "01G0", "015"}) {
    Notify(hex);
  }
  // The third event carries a valid reading of 0150 but has io "r", and only "c" counts as a
  // notification. The others lack usable data at one of the two JSON levels.
  for (const char* event :
       {R"({"io":"c","data":"not json"})", R"({"io":"c","data":"{}"})",
        R"({"io":"r","data":"{\"data\":\"0150\"}"})", R"({"io":"c"})", "[1,2"}) {
    Send(std::string("1104_") + event);
  }
  EXPECT_EQ(Monitor().blueBattery, 40);
  // The tree has no root until a first event is applied, so a null root proves that nothing
  // reached it.
  EXPECT_FALSE(Use<BuildBlock>().root());
  EXPECT_FALSE(Monitor().nowBuildTask);
  // Before it has three numbers, the command changes nothing either.
  Use<host::CommandManager>().RunCommand("/processLogitowBlueTooth 0 2");
  EXPECT_FALSE(Use<BuildBlock>().root());
}

TEST_F(MonitorTest, AttachedBlocksAreDrawnAtThePlayerUntilAnEndMarker) {
  const host::BlockPos player = Player();
  Notify("00000002030001");
  ASSERT_TRUE(Monitor().nowBuildTask);
  // 3088 is 0xC10, the colour for ids in the 0x03 range; the 15 below is 0x00F, the colour for
  // 0x080001.
  EXPECT_EQ(At(player), (host::Block{host::block_id::kColorBlock, 3088}));
  Notify("03000102080001");
  EXPECT_EQ(At(Offset(player, 0, 1, 0)), (host::Block{host::block_id::kColorBlock, 15}));

  // Taking the blue block off empties only its cell.
  Notify("03000102000000");
  EXPECT_EQ(At(Offset(player, 0, 1, 0)).id, 0);
  EXPECT_EQ(At(player).data, 3088);

  // The child id 0x000040 is 64, the end marker. It is drawn in the cell just emptied, raises one
  // finish event and releases the task.
  Notify("03000102000040");
  EXPECT_EQ(At(Offset(player, 0, 1, 0)), (host::Block{host::block_id::kEndMarker, 4095}));
  ASSERT_EQ(finishes_.size(), 1U);
  EXPECT_EQ(finishes_[0]["cmd_text"]["isLogiEnd"], true);
  EXPECT_FALSE(Monitor().nowBuildTask);
  // The structure stays, and the next attachment builds anew at the player.
  Notify("00000003050001");
  ASSERT_TRUE(Monitor().nowBuildTask);
  // The player has not moved, so this cell is already taken; 3088 shows that the new task did not
  // draw over it.
  EXPECT_EQ(At(player).data, 3088);
  EXPECT_EQ(At(Offset(player, 0, 1, 0)).id, host::block_id::kEndMarker);
}

TEST_F(MonitorTest, AStructureThatMeetsAWallMovesAsideAndLeavesTheWall) {
  const host::BlockPos player = Player();
  const host::BlockPos wall = Offset(player, 0, 1, 0);
  Use<host::BlockEngine>().SetBlock(wall, {host::block_id::kStone, 0});
  Notify("00000002030001");
  Notify("03000102080001");
  EXPECT_EQ(At(wall).id, host::block_id::kStone);
  // The structure moves as a whole: the first block, drawn here before the wall got in the way, is
  // taken away and redrawn one cell along negative x, and the anchor follows.
  EXPECT_EQ(At(player).id, 0);
  EXPECT_EQ(At(Offset(player, -1, 0, 0)).data, 3088);
  EXPECT_EQ(At(Offset(player, -1, 1, 0)).data, 15);
  EXPECT_EQ(Monitor().nowBuildTask->anchor(), Offset(player, -1, 0, 0));

  // Walled in on every side it may take, it draws nothing new and keeps what it drew.
  host::BlockEngine& world = Use<host::BlockEngine>();
  // Eleven heights of the three-block structure reach 35 above it.
  for (int y = 0; y <= 36; ++y) world.SetBlock(Offset(player, -1, 2 + y, 0), {56, 0});
  // These three cells stop a further step along negative x, since block 0x050001 would make the
  // structure three high.
  world.SetBlock(Offset(player, -2, 0, 0), {56, 0});
  world.SetBlock(Offset(player, -2, 1, 0), {56, 0});
  world.SetBlock(Offset(player, -2, 2, 0), {56, 0});
  Notify("08000102050001");
  EXPECT_EQ(At(Offset(player, -1, 2, 0)).id, host::block_id::kStone);
  EXPECT_EQ(At(Offset(player, -1, 0, 0)).data, 3088);
  EXPECT_EQ(At(Offset(player, -1, 1, 0)).data, 15);
}

TEST_F(MonitorTest, LeavingTheWorldDropsTheTaskAndItsDrawingWithoutAnEnd) {
  Notify("00000002030001");
  const std::weak_ptr<BtBaseBuildTask> task = Monitor().nowBuildTask;
  ASSERT_FALSE(task.expired());
  EnterNewWorld("second");
  EXPECT_TRUE(finishes_.empty());
  EXPECT_FALSE(Monitor().nowBuildTask);
  // The position is asked for again because the player now stands in the second world.
  const host::BlockPos player = Player();
  Use<host::BlockEngine>().SetBlock(player, {56, 0});
  // The next attachment starts a task of its own, which finds the stone in its way.
  Notify("00000003030002");
  EXPECT_EQ(At(player).id, host::block_id::kStone);
  EXPECT_TRUE(Monitor().nowBuildTask);
}

TEST_F(MonitorTest, AnInvalidLessonWorldIsSaidAndTheDownloadPageCloses) {
  auto& page = Use<logitow::BlueToothSearchPage>();
  page.OnShowPage();
  // Entry 4 switches to the wide page, so finding the narrow one later shows that entry 1 changed
  // it back.
  page.OnClickWorld(4);
  EXPECT_EQ(page.page->Name(), logitow::BlueToothSearchPage::kWideName);
  // No address is set for the lesson world here.
  page.OnClickWorld(1);
  Settle();
  ASSERT_TRUE(page.page);
  EXPECT_EQ(page.page->Name(), logitow::BlueToothSearchPage::kNarrowName);
  EXPECT_EQ(page.page->Params().rect, (gui::Rect{-200, 0, 200, 200}));
  EXPECT_FALSE(host::FindPage("DownloadWorld"));
  const auto box = host::FindPage("MessageBox");
  ASSERT_TRUE(box);
  // The text says "invalid world file".
  EXPECT_EQ(box->GetText("text"), "无效的世界文件");
}

class SiteMonitorTest : public MonitorTest {
 protected:
  SiteMonitorTest()
      : MonitorTest("android", {{"web_url", "http://site.test"},
                                {"logitow_support_url", "https://help.test"}}) {}
};

TEST_F(SiteMonitorTest, TheOtherEntriesOpenTheirPagesOnThePlatformsWebSiteUnlessSetOtherwise) {
  std::vector<std::string> opened;
  // Declared after the vector that its handler fills, so it is destroyed first.
  const Subscription listening = Use<host::Shell>().openRequested.Connect(
      [&](const std::string& address) { opened.push_back(address); });
  auto& page = Use<logitow::BlueToothSearchPage>();
  page.OnClickWorld(2);
  page.OnClickWorld(3);
  // Entry 2 appends a path to web_url, while entry 3 opens logitow_support_url exactly as set.
  EXPECT_EQ(opened, (std::vector<std::string>{"http://site.test/official/bluetooth/index",
                                              "https://help.test"}));
}

class DesktopMonitorTest : public MonitorTest {
 protected:
  DesktopMonitorTest() : MonitorTest("win32") {}
};

TEST_F(DesktopMonitorTest, OperationsReachNoNativeClassWhileCallbacksStillArrive) {
  EXPECT_EQ(Calls("setDeviceName"), 0);
  // At -50 with the exact name this device would be linked on a phone; here the bridge makes no
  // native call for it.
  Send(R"(1101_{"name":"LOGITOW","rssi":-50,"addr":"a1"})");
  EXPECT_EQ(Calls("connectDevice"), 0);
  Send("1102_1");
  EXPECT_EQ(Monitor().isConnect, true);
  EXPECT_EQ(Calls("writeToCharacteristic"), 0);

  Use<host::CommandManager>().RunCommand("/runBlueBuild 3");
  // Must hold before the next line, because back() needs at least one recorded call.
  ASSERT_FALSE(Use<host::NativeBridge>().Calls().empty());
  const auto& start = Use<host::NativeBridge>().Calls().back();
  EXPECT_EQ(start.target, "pluginBle.dll");
  EXPECT_EQ(start.arguments[0],
            (Record{{"cmd", "startble"}, {"zemPath", "Mod/PluginBlueTooth/main"}}));
}

TEST_F(DesktopMonitorTest, TheStartedPluginLinksTheToyThatItFindsByItself) {
  Use<host::CommandManager>().RunCommand("/ble simulate advertise LOGITOW -60");
  Settle();
  // Advertising alone links nothing. The same advertisement connects once /runBlueBuild has
  // started the plugin, with no connectDevice step in the test.
  EXPECT_FALSE(Monitor().isConnect);
  Use<host::CommandManager>().RunCommand("/runBlueBuild");
  Use<host::CommandManager>().RunCommand("/ble simulate advertise LOGITOW -60");
  Settle();
  EXPECT_EQ(Monitor().isConnect, true);
  EXPECT_TRUE(Use<logitow::BlueToothSearchPage>().page);
}

}  // namespace
}  // namespace tovimar::test
