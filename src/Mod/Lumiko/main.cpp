#include "Mod/Lumiko/main.h"

#include <regex>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/Page/Branch/Modal.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Areas/EscFramePage.h"
#include "Mod/Lumiko/cellar/Areas/ExitPage.h"
#include "Mod/Lumiko/cellar/Areas/HostPageRecords.h"
#include "Mod/Lumiko/cellar/AssetManage/LumikoAssetPreloader.h"
#include "Mod/Lumiko/cellar/Common/CaldraWindow/CaldraWindow.h"
#include "Mod/Lumiko/cellar/Common/CaldraWindow/CaldraWindow2.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Messages.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/TaskSystem/TaskSystem.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/EditKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/FeatKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/Main.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchControl.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchFuncKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchMiniKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchVirtualKeyboardIcon.h"
#include "Mod/Lumiko/cellar/GUI/AccountUp/AccountUp.h"
#include "Mod/Lumiko/cellar/GUI/AntiStuck.h"
#include "Mod/Lumiko/cellar/GUI/Branch/Branch.h"
#include "Mod/Lumiko/cellar/GUI/ClickStatistics/ClickStatistics.h"
#include "Mod/Lumiko/cellar/GUI/Common/UserPopUpManager.h"
#include "Mod/Lumiko/cellar/GUI/CourseLoadTips/CourseLoadTips.h"
#include "Mod/Lumiko/cellar/GUI/Eldership/Eldership.h"
#include "Mod/Lumiko/cellar/GUI/Feedback/FeedbackPage.h"
#include "Mod/Lumiko/cellar/GUI/Friend/FriendUI.h"
#include "Mod/Lumiko/cellar/GUI/GenAndName.h"
#include "Mod/Lumiko/cellar/GUI/Guild/SchoolGroup.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeManage.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeRewards.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeSocial.h"
#include "Mod/Lumiko/cellar/GUI/Home/LumikoQuickSelectBar.h"
#include "Mod/Lumiko/cellar/GUI/HomeRank/HomeRank.h"
#include "Mod/Lumiko/cellar/GUI/InviteCode/InviteCode.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/cellar/GUI/MainPopup/MainPopup.h"
#include "Mod/Lumiko/cellar/GUI/MemoryOpt/MemoryOpt.h"
#include "Mod/Lumiko/cellar/GUI/NewChat/ChatWindow.h"
#include "Mod/Lumiko/cellar/GUI/NewFriend/NewFriendView.h"
#include "Mod/Lumiko/cellar/GUI/NewInvite/InviteView.h"
#include "Mod/Lumiko/cellar/GUI/NewRank/NewRankView.h"
#include "Mod/Lumiko/cellar/GUI/NewUserInfo.h"
#include "Mod/Lumiko/cellar/GUI/OnlineHall/OnlineHallView.h"
#include "Mod/Lumiko/cellar/GUI/PersonalData/Popup/ShareSkin.h"
#include "Mod/Lumiko/cellar/GUI/PersonalData/Skin.h"
#include "Mod/Lumiko/cellar/GUI/Props/PropsInfo.h"
#include "Mod/Lumiko/cellar/GUI/Researchers/Researchers.h"
#include "Mod/Lumiko/cellar/GUI/Share/ShareApp.h"
#include "Mod/Lumiko/cellar/GUI/SignIn/SignInPage.h"
#include "Mod/Lumiko/cellar/GUI/SignInActivity/SignInActivity.h"
#include "Mod/Lumiko/cellar/GUI/SmallMap/FastEntrence/FastEntrence.h"
#include "Mod/Lumiko/cellar/GUI/SmallMap/SmallMap.h"
#include "Mod/Lumiko/cellar/GUI/SpringFestival/SpringFestival.h"
#include "Mod/Lumiko/cellar/GUI/TaskSettlement/TaskSettlement.h"
#include "Mod/Lumiko/cellar/GUI/Tips/Tips.h"
#include "Mod/Lumiko/cellar/GUI/Title/Title.h"
#include "Mod/Lumiko/cellar/GUI/UserInfo.h"
#include "Mod/Lumiko/cellar/GUI/rank/RankPage.h"
#include "Mod/Lumiko/cellar/Mail/Mail.h"
#include "Mod/Lumiko/cellar/MainLogin/MainLogin.h"
#include "Mod/Lumiko/cellar/Notice/Notice.h"
#include "Mod/Lumiko/cellar/PreventIndulge/PreventIndulge.h"
#include "Mod/Lumiko/cellar/UserConsole/CourseWorld.h"
#include "Mod/Lumiko/cellar/UserConsole/Main.h"
#include "Mod/Lumiko/cellar/UserConsole/WorldList.h"
#include "Mod/Lumiko/cellar/World/DownloadWorld.h"
#include "Mod/Lumiko/chat/newchat/NewChatWindow.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "Mod/Lumiko/config/Config.h"
#include "Mod/Lumiko/filters/HostHooks.h"
#include "Mod/Lumiko/online/Online.h"
#include "Mod/Lumiko/online/client/EntityOtherPlayer.h"
#include "Mod/Lumiko/online/client/GeneralGameClient.h"
#include "Mod/Lumiko/script/apps/Statistics/AppStats.h"
#include "Mod/Lumiko/script/apps/Statistics/StudyStats.h"
#include "Mod/Lumiko/service/SocketService.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/util/Device.h"
#include "Mod/Lumiko/util/cosv5/Test.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Digest.h"
#include "engine/data/Url.h"
#include "engine/fs/Files.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/Time.h"
#include "host/code/CodeAPI.h"
#include "host/core/Filters.h"
#include "host/core/Shell.h"
#include "host/entities/CustomCharItems.h"
#include "host/entities/PlayerAssetFile.h"
#include "host/online/AssetManifest.h"
#include "host/online/ClientVersion.h"
#include "host/ui/ButtonLook.h"
#include "host/ui/MessageBox.h"
#include "host/ui/Page.h"
#include "host/view/CameraController.h"
#include "host/world/WorldLoadingPage.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "Lumiko";
constexpr char kManifestFile[] = "assets_manifest_lumiko.txt";
constexpr char kLauncherFile[] = "Launcher.exe";
constexpr char kLauncherVersionFile[] = "launcher-version.txt";
constexpr char kLauncherVersion[] = "1.0.1";
/// The version whose launcher is replaced; any other content of the version file is kept.
constexpr char kOldLauncherVersion[] = "1.0.0";
constexpr char kUpdateInfoPath[] = "/static/app_update_info.html";
constexpr char kDefaultMessageBox[] = "Mod/Lumiko/cellar/GUI/DefaultMessageBox.html";
constexpr char kWorldLoadingPage[] = "Mod/Lumiko/cellar/World/SwfLoadingBarPage.mc.html";
constexpr char kPlayerAssetList[] = "Mod/Lumiko/config/Caldra/creator/PlayerAssetFile.xml";
constexpr char kDefaultAvatarModel[] = "character/CC/02human/actor/actor.x";
constexpr char kButtonBackground[] = "#ffffff";

/// The redistribution folder, with the slashes that file names are appended to.
std::filesystem::path RedistFolder() {
  return text::ReplaceAll(host::GetCurrentRedistFolder().string(), "\\", "/");
}

/// The first of three runs of digits that single other characters part, when there are three.
std::optional<std::int64_t> MajorVersion(std::string_view version) {
  static const std::regex kThreeRuns(R"((\d+)\D(\d+)\D(\d+))");
  std::cmatch match;
  const std::string text(version);
  if (!std::regex_search(text.c_str(), match, kThreeRuns)) return std::nullopt;
  return text::ParseInteger(match[1].str());
}

void InstallLauncher(const net::HttpResponse& answer) {
  if (answer.status < 200 || answer.status >= 300) {
    return log::Warn(kTag, "the launcher could not be fetched: {} {}", answer.status, answer.error);
  }
  const std::string expected = text::ToLower(config::LauncherSha256());
  if (expected.empty()) return log::Warn(kTag, "no launcher digest is set, so none is installed");
  if (digest::Sha256(answer.body) != expected) {
    return log::Error(kTag, "the launcher that came does not have the expected digest");
  }
  const std::filesystem::path folder = RedistFolder();
  if (auto written = fs::WriteFile(folder / kLauncherFile, answer.body); !written) {
    return log::Error(kTag, "the launcher could not be written: {}", written.Message());
  }
  if (auto written = fs::WriteFile(folder / kLauncherVersionFile, kLauncherVersion); !written) {
    log::Error(kTag, "the launcher's version could not be written: {}", written.Message());
  }
}

/// The host's window tag offers its attributes, its place, its style and its mode; the frame is
/// drawn onto the canvas that it passes.
Value DrawWindowFrame(Args arguments) {
  const auto canvas = arguments[3].AsObject<host::FrameCanvas>();
  if (!canvas) return true;
  const kx_caldra_window::FrameArgs frame{
      .attr = arguments[2].Fields(),
      .evaluate = [](const Value& title) { return title.ToText().value_or(""); },
      .left = arguments[4].ToNumber().value_or(0),
      .top = arguments[5].ToNumber().value_or(0),
      .right = arguments[6].ToNumber().value_or(0),
      .bottom = arguments[7].ToNumber().value_or(0),
      .style = arguments[8].Fields()};
  return kx_caldra_window::CustomStyle(*canvas, frame, arguments[9].TextOr());
}

}  // namespace

void Lumiko::Init() {
  atlas::RegisterScriptModules(lifetime_);
  HostHooks::Init(lifetime_);
  CourseWorld::Init(lifetime_);
  MainLogin::Init(lifetime_);
  UserConsole::Init(lifetime_);
  WorldList::Init(lifetime_);
  GenAndName::Init(lifetime_);
  AccountUp::Init(lifetime_);
  LumikoEscFramePage::Init(lifetime_);
  RegisterHostPageRecords(lifetime_);
  ExitPage::Init(lifetime_);
  Eldership::Init(lifetime_);
  Mail::Init(lifetime_);
  DownloadWorld::Init(lifetime_);
  Use<Notice>().StaticInit(lifetime_);
  Online::Init(lifetime_);
  Use<host::CodeAPI>().Add("CommonFunc", CommonFunc::Table());
  // On iOS the device's module is the receiver of its messages from the start.
  Device::newInstance();
  CaldraWindow2::Register(lifetime_);
  cosv5::Test::Register(lifetime_);
  LumikoAssetPreloader::Listen(lifetime_);
  PreventIndulge::Init();
  Use<TaskSystem>().StaticInit(lifetime_);
  Use<MainUIButtons>().StaticInit(lifetime_);
  DialogMessages::Register(lifetime_);
  Use<ClickStatistics>().StaticInit(lifetime_);
  TouchMiniKeyboard::Register(lifetime_);
  Use<FeatKeyboard>().StaticInit(lifetime_);
  Use<EditKeyboard>().StaticInit(lifetime_);
  TouchVirtualKeyboardIcon::Register(lifetime_);
  TouchFuncKeyboard::Register(lifetime_);
  LegacyDirectionPad::Register(lifetime_);
  NewFriendView::Init(lifetime_);
  Guild::Init(lifetime_);
  InviteView::Register(lifetime_);
  FriendUI::Register(lifetime_);
  NewRankView::Register(lifetime_);
  RankPage::Register(lifetime_);
  OnlineHallView::Register(lifetime_);
  FeedbackPage::Register(lifetime_);
  Use<UserPopUpManager>().StaticInit();
  Tips::Register(lifetime_);
  ShareApp::Register(lifetime_);
  SignInActivity::Register(lifetime_);
  SignInPage::Register(lifetime_);
  InviteCode::Register(lifetime_);
  SpringFestival::Register(lifetime_);
  Researchers::Register(lifetime_);
  Researchers::AddCodeGlobals();
  PropsInfo::Register(lifetime_);
  Title::Register(lifetime_);
  UserInfoPage::Register(lifetime_);
  ShareSkin::Register(lifetime_);
  Skin::Register(lifetime_);
  lifetime_.Keep(
      Use<host::Filters>().AddFilter("Mod.Lumiko.AntiStuckPage.ShowPage", [](Args arguments) {
        Use<AntiStuckPage>().ShowPage(arguments[0]);
        return true;
      }));
  lifetime_.Keep(
      Use<host::Filters>().AddFilter("Mod.Lumiko.GUI.MainPopup.ShowPage", [](Args arguments) {
        Use<MainPopup>().ShowPage(arguments[0].TextOr(), arguments[1], arguments[2]);
      }));
  LoadAssetManifest();
  FetchBasicConfig();
  // A finger does not hover, so on a touch screen the first person's camera turns by dragging.
  if (touch::IsTouchPlatform()) Use<host::CameraController>().isAlwaysRotateCameraWhenFPS = false;
  if (auto listed = host::PlayerAssetFile::Init(kPlayerAssetList); !listed) {
    log::Error(kTag, "the client's avatars could not be read: {}", listed.Message());
  }
  host::CustomCharItems::SetDefaultModel(kDefaultAvatarModel);
  host::SetDefaultMessageBoxTemplate(kDefaultMessageBox, kDesignSize, kDialogShade);
  host::SetWorldLoadingPageTemplate(kWorldLoadingPage, kDesignSize);
  Use<StudyStats>().StaticInit();
  Use<HomeManage>().OnInit();
  Use<LumikoQuickSelectBar>().OnInit();
  Use<branch::Modal>().StaticInit(lifetime_);
  Use<branch::Branch>().StaticInit(lifetime_);
  Use<branch::ChooseBranch>().Share(lifetime_);
  Use<HomeSocial>().StaticInit(lifetime_);
  Use<HomeRewards>().StaticInit();
  lifetime_.Keep(Use<host::Filters>().AddFilter("Mod.Lumiko.HUD.recommend", [] {
    Use<HomeRank>().ShowPage();
    return true;
  }));
  LiveLessonBasic::OnInit(lifetime_);
  Use<NewLumikoChatChannel>().StaticInit();
  // The chat windows hear of messages from here on, shown or not.
  Use<NewChatWindow>().InitSystem();
  Use<newchat::NewChatWindowV2>().InitSystem();
  // The full window as the on-screen chat button and the common functions reach it.
  auto& filters = Use<host::Filters>();
  lifetime_.Keep(filters.AddFilter("NewChatWindow.ShowAllPage", [](Args arguments) {
    Use<newchat::NewChatWindowV2>().ShowAllPage(arguments[0].IsTruthy());
  }));
  lifetime_.Keep(filters.AddFilter("NewChatWindow.HideAll",
                                   [] { Use<newchat::NewChatWindowV2>().HideAll(); }));
  lifetime_.Keep(filters.AddFilter("NewChatWindow.isshow",
                                   [] { return Use<newchat::NewChatWindowV2>().isshow; }));
  // A click on another player in the world opens his page.
  lifetime_.Keep(filters.AddFilter("MainUIButtons.show_interact_ui", [](Args arguments) {
    const auto other = arguments[0].AsObject<online::EntityOtherPlayer>();
    if (!other) return;
    Use<MainUIButtons>().show_interact_ui({.position = other->GetPosition(),
                                           .mainAsset = other->GetMainAssetPath(),
                                           .userName = other->GetUserName(),
                                           .playerInfo = other->GetPlayerInfo()});
  }));
  // The on-screen chat button asks it before it opens the window.
  lifetime_.Keep(filters.AddFilter("NewLumikoChatChannel.CanSendMsg",
                                   [] { return NewLumikoChatChannel::CanSendMsg(); }));
  AppStats::Init();
  // Answers the network's questions only once something starts it.
  Use<SocketService>();
  // The first trim of a run only arms the trimmer, so that every later world load is trimmed.
  Use<MemoryOpt>().StaticInit();
  Use<MemoryOpt>().Clear();
  Use<host::ButtonLook>().SetDefaultBackground(kButtonBackground, kButtonBackground);
  lifetime_.Keep(Use<host::Filters>().AddFilter("CaldraWindow.CustomStyle", DrawWindowFrame));
  // The textures of the game load while the sign-in background is up.
  lifetime_.Keep(Use<host::Filters>().AddFilter("ShowLoginBackgroundPage", [](Args arguments) {
    Use<MainLogin>().ShowLoginBackgroundPage();
    Use<LumikoAssetPreloader>().PreloadAsset();
    return arguments[0];
  }));
  online::GeneralGameClient::Get().StaticInit();
  Use<CourseLoadTips>().StaticInit(lifetime_);
  Use<TaskSettlement>().StaticInit(lifetime_);
  Use<SmallMap>().StaticInit(lifetime_);
  Use<FastEntrence>().StaticInit(lifetime_);
  // Its own tab list reads the basic configuration.
  NewUserInfo::Register(lifetime_);
  if (GetEnvironment().platform == "win32") FetchLauncher();
}

void Lumiko::OnInitDesktop() { log::Info(kTag, "Lumiko:OnInitDesktop"); }

void Lumiko::OnWorldLoad() {
  // The after-sign-in console, and the background page that it keeps.
  Use<UserConsole>().ClosePage();
}

void Lumiko::OnLeaveWorld() { CourseWorld::OnWorldLeft(); }

void Lumiko::LoadAssetManifest() {
  auto& manifest = Use<host::AssetManifest>();
  manifest.SetAssetServer(config::AssetServer());
  const std::string address = url::WithQuery(
      fmt::format("{}/{}", config::AssetServer(), kManifestFile), {{"version", UnixTime()}});
  const net::HttpResponse answer = net::FetchAndWait({.url = address, .timeout = 15s});
  const std::filesystem::path file = RedistFolder() / kManifestFile;
  // An error page must not take the place of a list that worked.
  if (answer.status >= 200 && answer.status < 300) {
    if (auto written = fs::WriteFile(file, answer.body); !written) {
      log::Error(kTag, "the asset manifest could not be written: {}", written.Message());
    }
  } else {
    log::Warn(kTag, "the asset manifest could not be fetched ({}); the old one stays",
              answer.status);
  }
  if (!fs::Exists(file)) return;
  if (auto loaded = manifest.LoadManifest(file); !loaded) {
    log::Error(kTag, "the asset manifest could not be read: {}", loaded.Message());
  }
}

void Lumiko::FetchBasicConfig() {
  // Asked for at the start, by no one: a service away is told by what the user asks of it.
  const api::Response response = api::SendAndWait({.url = "/config/basic", .quiet = true});
  if (response.status != 200) return;
  if (const Record* table = response.data["data"].AsRecord()) Use<BasicConfig>().table = *table;
  CheckAppVersion();
}

void Lumiko::CheckAppVersion() {
  if (GetEnvironment().platform != "android") return;
  const auto major = MajorVersion(host::ClientVersion());
  if (!major || *major >= 1) return;
  const std::string market = config::AppMarket();
  const Value& markets = Value(Use<BasicConfig>().table)["app_update_status"];
  for (const Value& listed : markets.Items()) {
    if (listed.ToText() != market) continue;
    Use<host::Shell>().OpenUrl(config::UpdateInfoHost(config::DefaultEnv()) + kUpdateInfoPath);
    return;
  }
}

void Lumiko::FetchLauncher() {
  const std::filesystem::path versionFile = RedistFolder() / kLauncherVersionFile;
  if (fs::Exists(versionFile)) {
    const auto version = fs::ReadFile(versionFile);
    const std::string firstLine = text::Split(version.ValueOr(""), "\r\n").front();
    if (firstLine != kOldLauncherVersion) return;
  }
  net::Fetch({.url = fmt::format("{}/worlds/app/launcher/{}/{}", config::LauncherHost(),
                                 kLauncherVersion, kLauncherFile)},
             InstallLauncher);
}

}  // namespace tovimar::lumiko
