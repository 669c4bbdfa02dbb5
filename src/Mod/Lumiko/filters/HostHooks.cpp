/*
 * Answers the host's named filters for the education client. Init registers the rows of Hooks()
 * and leaves the registrations with its owner; from then on the host's calls arrive at the
 * handlers. Many handlers pass the call to a page module by its operation name, through Open, Ask
 * or AskRow, and cope when that module is not loaded. The others decide from the user record, the
 * game mode and the courseware in SystemLumiko, which other parts of the client set, how keys,
 * mouse buttons, stored player data and world addresses are treated.
 */
#include "Mod/Lumiko/filters/HostHooks.h"

#include <regex>

#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/Main.h"
#include "Mod/Lumiko/cellar/GUI/Common/AlertWindow.h"
#include "Mod/Lumiko/cellar/UserConsole/CourseWorld.h"
#include "Mod/Lumiko/config/Config.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Url.h"
#include "engine/runtime/Environment.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockPages.h"
#include "host/blocks/BlockTypes.h"
#include "host/blocks/UndoManager.h"
#include "host/core/Filters.h"
#include "host/core/GameMode.h"
#include "host/core/LocalData.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"
#include "host/ui/Desktop.h"
#include "host/ui/MessageBox.h"
#include "host/view/SelectionManager.h"
#include "host/world/DownloadWorld.h"

namespace tovimar::lumiko::HostHooks {
namespace {

constexpr char kTag[] = "Lumiko";
constexpr char kAvatarKey[] = "Tovimar_System_MainPlayer_AssetName";
constexpr char kCodeBlockPage[] = "Mod/Lumiko/cellar/CodeBlock/CodeBlockWindowDefault.html";
constexpr char kUpdaterConfig[] = "Mod/Lumiko/config/autoupdater/config.xml";
constexpr std::int64_t kBreakableLessonWorld = 43175;
constexpr std::int64_t kCodeBlockSubject = 10;

bool IsEditor() { return Use<host::GameMode>().IsEditor(); }

// Without `info`, as when no user record has been filled in, the answer is false.
bool IsEmployee() {
  const auto& info = Use<host::UserRecord>().info;
  return info && (*info)["is_employee"].ToNumber() == 1.0;
}

/// The pages and modules of the client's other parts answer under their operation's name. Calls
/// one and says whether it is there; the host keeps its own page where it is not.
bool Open(std::string_view operation, Args arguments = {}) {
  if (!Use<host::Filters>().HasFilter(operation)) {
    log::Warn(kTag, "{} is not loaded, so the host's own page stays", operation);
    return false;
  }
  // The operation's own answer is dropped: true means that it was there and was called, not that
  // it succeeded.
  host::ApplyFilters(operation, arguments);
  return true;
}

/// What such a module answers, or nil without it.
Value Ask(std::string_view operation, Args arguments = {}) {
  // Absence is not logged here, unlike in Open; callers get nil and go on.
  if (!Use<host::Filters>().HasFilter(operation)) return {};
  return host::ApplyFilters(operation, arguments);
}

bool IsMyHome() { return Use<SystemLumiko>().IsMyHome(); }

// A courseware without an integer `category` belongs to none of them.
bool CategoryIs(const Value& coursewares, std::initializer_list<std::int64_t> categories) {
  const auto category = coursewares["category"].ToInteger();
  return category && std::ranges::find(categories, *category) != categories.end();
}

/// The client's page answers false to say that the host shows none; without it the host's stays.
Value Claim(bool opened, Args arguments) { return opened ? Value(false) : arguments[0]; }

Value ShowLoginModePage(Args arguments) {
  return Claim(Open("Mod.Lumiko.MainLogin.Show"), arguments);
}

// Puts the minors' protection question before the login page until the local flag
// `isMinorsProtection` is exactly true. When the flag is set, or the pop-up module is not loaded,
// the login page opens directly.
Value MinorsProtectionGate(Args arguments) {
  const Value confirmed = Use<host::LocalData>().LoadLocalData("isMinorsProtection", false);
  if (confirmed == Value(true)) return ShowLoginModePage(arguments);
  if (!Use<host::Filters>().HasFilter("Mod.Lumiko.GUI.Common.UserPopUpManager.StaticInit")) {
    return ShowLoginModePage(arguments);
  }
  host::ApplyFilters("Mod.Lumiko.GUI.Common.UserPopUpManager.StaticInit");
  // The login page is not opened here but handed over as a callback for the pop-up to run. If this
  // operation is missing, Claim leaves the host its own page.
  const bool opened = Open("Mod.Lumiko.GUI.Common.UserPopUpManager.PopUpMinorsProtectionFirst",
                           {MakeFunction([] { Open("Mod.Lumiko.MainLogin.Show"); })});
  return Claim(opened, arguments);
}

// A user whose nickname is absent or empty gets the naming page first; the others go straight to
// the user console.
Value NicknameGate(Args arguments) {
  const host::UserRecord& user = Use<host::UserRecord>();
  if (!user.nickName.value_or("").empty()) {
    return Claim(Open("Mod.Lumiko.UserConsole.ShowPage"), arguments);
  }
  Open("Mod.Lumiko.GenAndName.Init");
  // An unknown visitor state is passed on as false.
  return Claim(Open("Mod.Lumiko.GenAndName.ShowPage", {user.isVisitor.value_or(false)}), arguments);
}

Value ShowExitDialog(Args arguments) {
  // Only a plain true asks for a restart; the host offers its own dialog record here.
  const bool restart = arguments[0] == Value(true);
  // Captures `restart` by value, because the answer may come after this handler has returned. Both
  // the client's exit page and the message box below report through this one callback.
  const Value callback = MakeFunction([restart](Args results) {
    // Cleared before the result is looked at, so that an answer which does not exit leaves the
    // flag off.
    Use<host::Desktop>().isExiting = false;
    const auto result = FromValue<host::DialogResult>(results[0]);
    if (result == host::DialogResult::OK || result == host::DialogResult::Cancel) {
      Use<host::Desktop>().ForceExit(restart);
    }
  });
  const Record dialog{{"callback", callback},
                      {"messageBoxButton", ToValue(host::MessageBoxButtons::OKCancel)}};
  if (!Open("ExitPage.ShowPage", {dialog})) {
    Use<MsgBox>().Dialog(
        L("确定要退出吗？"), {},
        [callback](host::DialogResult result) { callback.Call({ToValue(result)}); },
        host::MessageBoxButtons::OKCancel);
  }
  return dialog;
}

// The tests run in order: the home world and the touch keyboard's movement rule come before the
// courseware. `course_category` and `category` are separate fields: a `course_category` of 5 gives
// false whatever the other says. Otherwise a `category` of 7 gives false, and 3 or none gives
// true.
Value QuickSelectBar() {
  if (IsMyHome() || TouchMiniKeyboard::MovementYields()) return false;
  const Value& course = Use<SystemLumiko>().Coursewares;
  if (course.IsNil()) return true;
  if (course["course_category"].ToInteger() == 5) return false;
  return !CategoryIs(course, {1, 2, 7});
}

/// `key` with the signed-in user's id as its query field "name"; unchanged without a user.
std::string QualifiedKey(std::string_view key) {
  const auto id = Use<host::UserRecord>().id;
  if (!id) return std::string(key);
  return url::WithQuery(key, {{"name", *id}});
}

Value LoadRemoteData(Args arguments) {
  // The same qualified key is used for saving, so users who share a machine keep their values
  // apart.
  const std::string key = QualifiedKey(arguments[1].TextOr());
  Value value = Use<host::LocalData>().LoadLocalData(key, arguments[2]);
  const auto id = Use<host::UserRecord>().id;
  // For user 42 the avatar key is "Tovimar_System_MainPlayer_AssetName?name=42". The user record
  // then overrides the local value, and without `info` the result is nil, not the caller's
  // default. Without a signed-in user the local value stands.
  if (id && key == fmt::format("{}?name={}", kAvatarKey, *id)) {
    const auto& info = Use<host::UserRecord>().info;
    value = info ? (*info)["ext_data"]["player_info"]["asset"] : Value();
  }
  return value;
}

Value SaveRemoteData(Args arguments) {
  return Use<host::LocalData>().SaveLocalData(QualifiedKey(arguments[1].TextOr()), arguments[2]);
}

/// Swaps the two buttons of the event; gives the new button's name.
std::string SwapButton(const Value& event) {
  const std::string button = event["mouse_button"].TextOr();
  // A middle or unnamed button stays as it is.
  std::string swapped = button == "left" ? "right" : button == "right" ? "left" : button;
  // The event is changed through its own setter. The swapped name is returned even when there is
  // none, so the caller can act on it.
  if (const Value& set = event["set_mouse_button"]; set.IsFunction()) set.Call({swapped});
  return swapped;
}

// Goes with the editor branch of MouseRelease: press and release must swap under the same
// conditions, or one click would begin and end with different buttons.
void MousePress(Args arguments) {
  if (GetEnvironment().IsPhone() && IsEditor()) SwapButton(arguments[1]);
}

void BreakPickedBlock() {
  const auto pick = host::SelectionManager::MousePickBlock();
  // Nothing under the pointer, an entity or an empty block: there is no block to break.
  if (!pick || pick->entity || pick->blockId == 0) return;
  if (!Use<host::BlockTypes>().Get(pick->blockId)) return;
  Use<host::UndoManager>().Apply({{pick->pos}});
}

// Acts on phones only. The editor just swaps the buttons; in game mode a release may also break a
// block, but only in a live lesson or in the one world named by `kBreakableLessonWorld`.
void MouseRelease(Args arguments) {
  if (!GetEnvironment().IsPhone()) return;
  const Value& course = Use<SystemLumiko>().Coursewares;
  const auto project = course["wevora_project_id"].ToInteger();
  if (IsEditor()) {
    SwapButton(arguments[1]);
    return;
  }
  if (Use<host::GameMode>().GetMode() != host::GameMode::kGame) return;
  if (!Use<SystemLumiko>().isLiveLesson && project != kBreakableLessonWorld) {
    return;
  }
  // The test is on the button after the swap: a release reported as "right" becomes "left" and
  // breaks the block, while one reported as "left" becomes "right" and breaks nothing.
  if (SwapButton(arguments[1]) == "left") BreakPickedBlock();
}

Value ShowCustomDownloadWorld(Args arguments) {
  const std::string address = arguments[1].TextOr();
  // On iOS an address equal to the app's own title gets no world download page, neither the
  // client's nor the host's.
  const bool ownApp = GetEnvironment().platform == "ios" &&
                      address == Ask("TamberlynLoginDocker.GetAppTitle", {"tovimarAppVersion"});
  // The host's page is the fallback, shown when the client's module is not loaded. The answer is
  // "close" on all paths.
  if (!ownApp && !Open("Mod.Lumiko.DownloadWorld.ShowPage", {address})) {
    Use<host::DownloadWorld>().ShowPage(address);
  }
  return "close";
}

Value LoadWorldCommand(Args arguments) {
  const std::string address = arguments[0].TextOr();
  const auto projectId = GetProjectId(address);
  SystemLumiko& runtime = Use<SystemLumiko>();
  // An unset flag counts as connecting. So the first load sets `RUZConnected` and clears the flag,
  // and the next one resets `RUZConnected` unless the flag has been raised again in between.
  if (runtime.isRUZConnecting.value_or(true)) {
    runtime.isRUZConnecting = false;
    runtime.RUZConnected = true;
  } else {
    runtime.RUZConnected = false;
  }
  // A project id wins over the platform: "530" or "p530" goes to CourseWorld on phones and
  // desktops alike.
  if (projectId) {
    CourseWorld::HandleWorldId(projectId);
    return {};
  }
  if (GetEnvironment().IsPhone()) {
    CommonFunc::HandleLoadWorldWithRemoteUrl(address);
    return {};
  }
  // Only here does the address go back to the host: on a desktop, when it holds no project id. The
  // other two paths have started the load themselves and answer nil.
  return address;
}

Value CustomCodeBlockClicked(Args arguments) {
  const Value& course = Use<SystemLumiko>().Coursewares;
  // Takes over right clicks in coursewares of this one subject; otherwise the host's value passes
  // through unchanged.
  if (course["course_subject_id"].ToNumber() != kCodeBlockSubject ||
      arguments[2].TextOr() != "right") {
    return arguments[0];
  }
  // The click is claimed with true even if the argument holds no block entity; then no editor
  // opens.
  if (const auto entity = arguments[3].AsObject<host::BlockEntity>()) {
    host::BlockEditorPage::Show(entity);
  }
  return true;
}

/// Whether a key press is locked for a student in the release environment.
bool IsLockedKey(std::string_view keyname, const Value& coursewares) {
  static constexpr std::string_view kAlways[] = {
      "DIK_F1",  "DIK_F4",     "DIK_F5",        "DIK_F9",      "DIK_F11",
      "DIK_F12", "DIK_DELETE", "DIK_BACKSPACE", "DIK_DECIMAL", "DIK_RETURN"};
  // These two depend on the courseware: "DIK_E" is free in category 1 or 2, and locked in category
  // 7 or without a courseware category. The keys in `kAlways` are locked in all categories.
  if (keyname == "DIK_B" || keyname == "DIK_E") return !CategoryIs(coursewares, {1, 2});
  return std::ranges::find(kAlways, keyname) != std::end(kAlways);
}

Value KeyPress(Args arguments) {
  // Employees, the editor and environments other than RELEASE have no locked keys.
  if (IsEmployee() || IsEditor() || config::DefaultEnv() != "RELEASE") return true;
  const Value& event = arguments[1];
  if (IsLockedKey(event["keyname"].TextOr(), Use<SystemLumiko>().Coursewares)) {
    // Locking works through the event's own `accept`; the filter's answer is true whether or not
    // the key is locked.
    if (const Value& accept = event["accept"]; accept.IsFunction()) accept.Call();
  }
  return true;
}

Value AppInstallDetails(Args arguments) {
  // Anything but a record passes through untouched, since there is nowhere to put the updater's
  // path.
  if (!arguments[0].IsRecord()) return arguments[0];
  Value details = arguments[0];
  details.Set("updaterConfigPath", kUpdaterConfig);
  return details;
}

struct Hook {
  std::string_view name;
  Value handler;
};

template <typename F>
Hook Row(std::string_view name, F function) {
  return {name, MakeFunction(std::move(function))};
}

/// A hook whose answer is that of a page module's operation of the same role.
Hook AskRow(std::string_view name, std::string_view operation) {
  // The lambda keeps a view of the operation's name, not a copy, so the text must live as long as
  // the hook; the string literals used below do. Without the module the answer is nil.
  return Row(name, [operation](Args arguments) { return Ask(operation, arguments); });
}

std::vector<Hook> Hooks() {
  return {
      // Pages, menus and texts.
      Row("ShowLoginModePage", ShowLoginModePage),
      Row("cellar.main_login.show_login_mode_page", MinorsProtectionGate),
      Row("InternetLoadWorld.ShowPage", NicknameGate),
      Row("desktop_menu", [] { return List(); }),
      Row("DesktopMenuPage.ShowPage", [] { return true; }),
      Row("EscFramePage.ShowPage",
          [](Args arguments) {
            // Answers true when the client's page took over, where Claim would answer false.
            return Open("LumikoEscFramePage.ShowPage", {arguments[1]}) ? Value(true) : arguments[0];
          }),
      AskRow("EnterTextDialog.PageParams", "LumikoEnterTextDialog.PageParams"),
      AskRow("SystemSettingsPage.PageParams", "LumikoSystemSettingsPage.PageParams"),
      Row("SystemSettingsPage.CheckBoxBackground",
          [](Args arguments) {
            // The module is called for its effect; its answer is dropped and the filter's is false
            // even without it.
            Ask("LumikoSystemSettingsPage.CheckBoxBackground", arguments);
            return false;
          }),
      AskRow("InventoryPage.PageParams", "LumikoInventoryPage.PageParams"),
      AskRow("ChestPage.PageParams", "LumikoChestPage.PageParams"),
      AskRow("SkinPage.PageParams", "LumikoSkinPage.PageParams"),
      AskRow("BuilderPage.PageParams", "LumikoBuilderPage.PageParams"),
      Row("ShowExitDialog", ShowExitDialog),
      Row("AntiStuckPage:AntiStuck",
          [](Args arguments) {
            // Answers true even if the client's page is not loaded; the missing page is only
            // logged.
            Open("Mod.Lumiko.AntiStuckPage.ShowPage", {arguments[0]});
            return true;
          }),
      Row("GameName", [] { return L("澜苔乡"); }),
      Row("GameDescription", [] { return L("成长陪伴式3D虚拟世界和创意社区"); }),
      Row("WorldName.ResetWindowTitle", [](Args arguments) { return arguments[1]; }),
      AskRow("MainUIButtons", "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main"),
      Row("QuickSelectBar.ShowPage", QuickSelectBar),
      Row("lumikoTaskSettlement",
          [](Args arguments) {
            Open("TaskSettlement.ShowPage", {arguments[0], arguments[1]});
          }),
      Row("ShowClientUpdaterNotice", [] { Use<MsgBox>().Show("正在检查更新， 请稍后..."); }),
      Row("HideClientUpdaterNotice", [] { Use<MsgBox>().Close(); }),
      // The age question comes first; the update found at the start waits for its answer.
      Row("UpdaterPage.Waits", [] { return Use<AlertWindow>().IsShowing(); }),
      // Input, code blocks, downloads and player data.
      Row("Player.LoadRemoteData", LoadRemoteData),
      Row("Player.SaveRemoteData", SaveRemoteData),
      Row("BaseContextMousePressEvent", MousePress),
      Row("BaseContextMouseReleaseEvent", MouseRelease),
      AskRow("TouchMiniKeyboard", "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/Main"),
      AskRow("TouchVirtualKeyboardIcon",
             "Mod.Lumiko.Common.TouchMiniKeyboard.TouchVirtualKeyboardIcon"),
      Row("show_custom_download_world", ShowCustomDownloadWorld),
      Row("cmd_loadworld", LoadWorldCommand),
      Row("downloadFile_notify",
          [](Args arguments) {
            Use<host::DownloadWorld>().UpdateProgressText2(arguments[1].TextOr());
          }),
      Row("download_remote_world_show_bbs", [] { return false; }),
      Row("file_downloader_show_label", [] { return false; }),
      Row("CodeBlockUIUrl", [] { return kCodeBlockPage; }),
      Row("CodeBlockEditorOpened",
          [](Args arguments) {
            // Two separate listeners, each skipped silently when its module is not loaded.
            Ask("Mod.Lumiko.GUI.ClickStatistics.UpdateOpenCodeBlockEvent");
            Ask("LiveLessonVideo.OnCodeBlockOpen", arguments);
          }),
      Row("CustomCodeBlockClicked", CustomCodeBlockClicked),
      Row("HandleGlobalKeyByRETURN", [] { return !(IsEmployee() || IsEditor()); }),
      Row("HandleGlobalKeyBySLASH", [] { return !(IsEmployee() || (IsMyHome() && IsEditor())); }),
      Row("KeyPressEvent", KeyPress),
      Row("AppInstallDetails", AppInstallDetails),
      Row("CheckInstallUrlProtocol", [] { return true; }),
  };
}

}  // namespace

// Reads a project id from a plain number, from "p" and a number, or from a path: "530", "p530" and
// "/pbl/project/530/edit" all give 530. Other text gives no value.
std::optional<std::int64_t> GetProjectId(std::string_view address) {
  static const std::regex kNumber(R"(^\d+$)");
  static const std::regex kPrefixed(R"(^p(\d+)$)");
  static const std::regex kProjectPath(R"(/pbl/project/(\d+))");
  // A named copy is needed because `match` points into it. The variable does not hide the
  // namespace in `text::ParseInteger`, as a name before `::` is not looked up among variables.
  const std::string text(address);
  std::smatch match;
  if (std::regex_match(text, kNumber)) {
    const auto id = text::ParseInteger(text);
    // A bare number must be below 99999: "99998" is an id and "99999" is not. It returns at once,
    // without trying the other forms.
    if (id && *id < 99999) return id;
    return std::nullopt;
  }
  // The prefixed form must fill the whole text, while the path may stand anywhere in it. The limit
  // above does not apply here: "p100000" gives 100000.
  if (std::regex_match(text, match, kPrefixed) || std::regex_search(text, match, kProjectPath)) {
    return text::ParseInteger(match[1].str());
  }
  return std::nullopt;
}

void Init(Lifetime& owner) {
  host::Filters& filters = Use<host::Filters>();
  // Handlers can be moved out because Hooks() builds a fresh list for this call. The owner must
  // keep the registrations for as long as the hooks are to answer.
  for (Hook& hook : Hooks()) owner.Keep(filters.AddFilter(hook.name, std::move(hook.handler)));
}

}  // namespace tovimar::lumiko::HostHooks
