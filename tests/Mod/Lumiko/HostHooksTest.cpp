#include "Mod/Lumiko/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/Lumiko/filters/HostHooks.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/gui/Events.h"
#include "host/core/Filters.h"
#include "host/core/GameMode.h"
#include "host/core/LocalData.h"
#include "host/entities/PlayerController.h"
#include "host/online/UserRecord.h"
#include "host/ui/KeyBindings.h"
#include "host/ui/MessageBox.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"
#include "tests/support/host/HostTest.h"

namespace tovimar::lumiko {
namespace {

using host::ApplyFilters;

class HostHooksTest : public test::HostTest {
 protected:
  void Start() {
    StartHost();
    HostHooks::Init(hooks_);
  }

  void SignIn(std::int64_t id, Record info = {}) {
    auto& user = Use<host::UserRecord>();
    user.id = id;
    user.info = std::make_shared<Value>(std::move(info));
  }

  /// Whether the host's key path lets the hooks swallow the key.
  static bool Swallowed(gui::Key key) {
    gui::KeyEvent event{.type = gui::KeyEvent::Type::Press, .key = key};
    host::FilterKey(event);
    return event.accepted;
  }

  Lifetime hooks_;
};

TEST_F(HostHooksTest, FindsTheProjectIdOfALoadWorldAddress) {
  const struct {
    std::string_view address;
    std::optional<std::int64_t> id;
  } cases[] = {{"145", 145},
               {"12345", 12345},
               {"99999", std::nullopt},
               {"p123", 123},
               {"https://x.org/pbl/project/77/", 77},
               {"pa1", std::nullopt},
               {"https://x.org/w.zip", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(HostHooks::GetProjectId(c.address), c.id) << c.address;
}

TEST_F(HostHooksTest, LocksKeysOfStudentsInReleaseOnly) {
  Start();
  Use<host::GameMode>().SetMode(host::GameMode::kGame);
  EXPECT_TRUE(Swallowed(gui::Key::F5));
  EXPECT_TRUE(Swallowed(gui::Key::B));
  EXPECT_FALSE(Swallowed(gui::Key::W));
  Use<SystemLumiko>().Coursewares = Record{{"category", 1}};
  EXPECT_FALSE(Swallowed(gui::Key::B));
  EXPECT_TRUE(Swallowed(gui::Key::F5));

  SignIn(3, Record{{"is_employee", "1"}});
  EXPECT_FALSE(Swallowed(gui::Key::F5));
  EXPECT_EQ(ApplyFilters("HandleGlobalKeyBySLASH", {false}), Value(false));
  SignIn(3);
  Use<host::GameMode>().SetMode(host::GameMode::kEditor);
  EXPECT_FALSE(Swallowed(gui::Key::F5));
  EXPECT_EQ(ApplyFilters("HandleGlobalKeyByRETURN", {false}), Value(false));
  EXPECT_EQ(ApplyFilters("HandleGlobalKeyBySLASH", {false}), Value(true));
}

TEST_F(HostHooksTest, NoKeyIsLockedOutsideRelease) {
  environment_.settings["lumikoenv"] = "DEV";
  Restart();
  Start();
  Use<host::GameMode>().SetMode(host::GameMode::kGame);
  EXPECT_FALSE(Swallowed(gui::Key::F5));
}

TEST_F(HostHooksTest, LoadWorldGoesToTheConsoleOrBackToTheHost) {
  Start();
  SystemLumiko& runtime = Use<SystemLumiko>();
  EXPECT_TRUE(ApplyFilters("cmd_loadworld", {"p123", Record()}).IsNil());
  EXPECT_TRUE(runtime.RUZConnected);
  EXPECT_EQ(runtime.isRUZConnecting, false);
  EXPECT_EQ(ApplyFilters("cmd_loadworld", {"99999", Record()}), Value("99999"));
  EXPECT_FALSE(runtime.RUZConnected);
}

// A phone loads a world address with its own download page; one that is no world, or that does not
// come, is reported to whoever waits for it, such as a connect to that world.
TEST_F(HostHooksTest, OnAPhoneAWorldAddressThatFailsIsReported) {
  environment_.platform = "android";
  Restart();
  Start();
  std::vector<std::string> failures;
  const Subscription listening = Use<host::Game>().loadFailed.Connect(
      [&](const std::string& reason) { failures.push_back(reason); });
  for (const char* address : {"ftp://example/w.zip", "http://127.0.0.1:1/w.zip"}) {
    failures.clear();
    EXPECT_TRUE(ApplyFilters("cmd_loadworld", {address, Record()}).IsNil());
    Advance(1ms);
    EXPECT_TRUE(RunUntil([&] { return !failures.empty(); }, 10s)) << address;
    EXPECT_EQ(failures.size(), 1U) << address;
  }
}

TEST_F(HostHooksTest, PlayerDataIsKeptForEachUser) {
  Start();
  host::PlayerController::SetAvatar("a.x", "skin1");
  EXPECT_EQ(Use<host::LocalData>().LoadLocalData("Tovimar_System_MainPlayer_Skin"), Value("skin1"));
  SignIn(7, Record{{"ext_data", Record{{"player_info", Record{{"asset", "profile.x"}}}}}});
  host::PlayerController::SetAvatar("b.x", "skin2");
  const auto data = [](std::string_view key) { return Use<host::LocalData>().LoadLocalData(key); };
  EXPECT_EQ(data("Tovimar_System_MainPlayer_Skin?name=7"), Value("skin2"));
  EXPECT_EQ(data("Tovimar_System_MainPlayer_AssetName?name=7"), Value("b.x"));
  // The avatar follows the profile, whatever this machine holds.
  EXPECT_EQ(host::PlayerController::GetMainPlayerAssetName(), "profile.x");
  EXPECT_EQ(host::PlayerController::GetSkinTexture(), "skin2");
  SignIn(7);
  EXPECT_EQ(host::PlayerController::GetMainPlayerAssetName(), std::nullopt);
}

TEST_F(HostHooksTest, TouchScreensSwapButtonsInTheEditor) {
  environment_.platform = "android";
  Restart();
  Start();
  std::string button = "left";
  const Record event{{"mouse_button", "left"},
                     {"set_mouse_button", MakeFunction([&](Args a) { button = a[0].TextOr(); })}};
  ApplyFilters("BaseContextMousePressEvent", {Value(), event});
  EXPECT_EQ(button, "right");
  button = "left";
  Use<host::GameMode>().SetMode(host::GameMode::kGame);
  ApplyFilters("BaseContextMouseReleaseEvent", {Value(), event});
  EXPECT_EQ(button, "left");
  Use<SystemLumiko>().Coursewares = Record{{"wevora_project_id", 43175}};
  ApplyFilters("BaseContextMouseReleaseEvent", {Value(), event});
  EXPECT_EQ(button, "right");
}

TEST_F(HostHooksTest, DesktopKeepsTheButtonsOfTheMouse) {
  Start();
  std::string button = "left";
  const Record event{{"mouse_button", "left"},
                     {"set_mouse_button", MakeFunction([&](Args a) { button = a[0].TextOr(); })}};
  ApplyFilters("BaseContextMousePressEvent", {Value(), event});
  ApplyFilters("BaseContextMouseReleaseEvent", {Value(), event});
  EXPECT_EQ(button, "left");
}

TEST_F(HostHooksTest, AnswersPagesMenusAndTexts) {
  Start();
  EXPECT_EQ(ApplyFilters("desktop_menu", {List{Record{{"name", "file"}}}}), Value(List()));
  EXPECT_EQ(ApplyFilters("WorldName.ResetWindowTitle", {"world", "window"}), Value("window"));
  EXPECT_EQ(ApplyFilters("GameName", {"Tovimar"}), Value("澜苔乡"));
  EXPECT_EQ(ApplyFilters("CaldraWindow.CustomStyle",
                         {true, "r", {}, {}, {}, 0, 0, 0, 0, {}, {}, "unknown"}),
            Value(true));
  EXPECT_EQ(ApplyFilters("show_custom_download_world", {true, "https://h/w.zip"}), Value("close"));
  EXPECT_EQ(ApplyFilters("CheckInstallUrlProtocol", {false}), Value(true));
  EXPECT_TRUE(ApplyFilters("AppInstallDetails", {Value()}).IsNil());
  EXPECT_EQ(ApplyFilters("AppInstallDetails", {Record{{"a", 1}}})["updaterConfigPath"],
            Value("Mod/Lumiko/config/autoupdater/config.xml"));

  EXPECT_EQ(ApplyFilters("QuickSelectBar.ShowPage", {true}), Value(true));
  SystemLumiko& runtime = Use<SystemLumiko>();
  runtime.Coursewares = Record{{"category", 3}, {"course_category", 1}};
  EXPECT_EQ(ApplyFilters("QuickSelectBar.ShowPage", {true}), Value(true));
  runtime.Coursewares = Record{{"category", 3}, {"course_category", 5}};
  EXPECT_EQ(ApplyFilters("QuickSelectBar.ShowPage", {true}), Value(false));
  runtime.Coursewares = Record{{"category", 7}};
  EXPECT_EQ(ApplyFilters("QuickSelectBar.ShowPage", {true}), Value(false));

  EXPECT_EQ(ApplyFilters("CodeBlockUIUrl", {"host/BlockEditor.html"}),
            Value("Mod/Lumiko/cellar/CodeBlock/CodeBlockWindowDefault.html"));
  runtime.Coursewares = Record{{"course_subject_id", "10"}};
  EXPECT_EQ(ApplyFilters("CustomCodeBlockClicked", {false, {}, "left", {}}), Value(false));
  EXPECT_EQ(ApplyFilters("CustomCodeBlockClicked", {false, {}, "right", {}}), Value(true));
}

TEST_F(HostHooksTest, ExitDialogRecordHasNoTextAndTheClientAsks) {
  Start();
  const Value dialog = ApplyFilters("ShowExitDialog", {Record{{"callback", MakeFunction([] {})}}});
  EXPECT_TRUE(dialog["callback"].IsFunction());
  EXPECT_TRUE(dialog["text"].IsNil());
  EXPECT_FALSE(dialog["messageBoxButton"].IsNil());
  const auto box = host::FindPage(host::MessageBox::kPageName);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Params().url, MsgBox::kDialogUrl);
}

TEST_F(HostHooksTest, UpdaterNoticesCloseNewestFirst) {
  Start();
  ApplyFilters("ShowClientUpdaterNotice");
  ApplyFilters("ShowClientUpdaterNotice");
  ApplyFilters("HideClientUpdaterNotice");
  EXPECT_EQ(host::FindPage(MsgBox::kPageName)->GetText("msg"), "正在检查更新， 请稍后...");
  Advance(10'001ms);
  EXPECT_EQ(host::FindPage(MsgBox::kPageName), nullptr);
}

}  // namespace
}  // namespace tovimar::lumiko
