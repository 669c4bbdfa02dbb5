/*
 * Offers a fixed set of figures for the user's gender, previews the one picked and wears it on OK.
 * Picking only moves `index` and `cur_filename`; `OnOK` checks the limits, puts the figure on the
 * player, sends it to the service and closes the window. When the account forbids the figure,
 * `VisitorLimit` prompts the user and starts a timer, whose `Tick` calls `OnOK` again after the
 * account has changed. The limits are worked out afresh by `GetAllFiles`, so code here goes
 * through it before reading a `disabled` flag. The figure is shown as worn at once and is taken
 * off again if the service refuses it.
 */
#include "Mod/Lumiko/cellar/GUI/Profile/SkinPageV1.h"

#include <algorithm>
#include <array>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/AccountUp/AccountUp.h"
#include "Mod/Lumiko/cellar/GUI/Eldership/Eldership.h"
#include "Mod/Lumiko/cellar/GUI/ProfileAnswer.h"
#include "Mod/Lumiko/cellar/GUI/UserInfo.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "host/core/AppCommands.h"
#include "host/core/GameLogic.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/entities/EntityManager.h"
#include "host/entities/EntityPlayer.h"
#include "host/entities/PlayerAssetFile.h"
#include "host/entities/PlayerController.h"
#include "host/online/UserRecord.h"
#include "host/ui/HostPages.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "SkinPageV1";
constexpr char kFolder[] = "character/CC/02human/paperman/";
/// From these positions on, an entry needs an account that is no visitor's, and a parent's WeChat.
constexpr std::size_t kVisitorFrom = 2;
// Positions count from 1, so without a parent's WeChat the first figure barred is the fifth,
// "boy05" or "girl05".
constexpr std::size_t kParentFrom = 5;

struct Figure {
  const char* name;
  const char* displayname;
};

// The order carries meaning, because the limits go by position: an entry inserted before "boy05"
// would push "boy04" into the part that needs a parent.
constexpr std::array<Figure, 10> kMale{{{"boy01", "新年红"},
                                        {"boy02", "蓝色浪潮"},
                                        {"boy03", "蓝色非主流"},
                                        {"boy04", "非非变身器"},
                                        {"boy05", "学霸变身器"},
                                        {"boy06", "新年蓝"},
                                        {"boy07", "劳动最光荣"},
                                        {"Male_teacher", "男老师"},
                                        {"yinxingxia", "银星侠变身器"},
                                        {"zaizai", "欢度中秋"}}};

constexpr std::array<Figure, 7> kFemale{{{"girl01", "新年套装红"},
                                         {"girl02", "夏日时光"},
                                         {"girl03", "夏日校园"},
                                         {"girl04", "粉红花裙"},
                                         {"girl05", "音乐潮人"},
                                         {"Female_teachers", "女老师"},
                                         {"nuannuan", "欢度中秋"}}};

template <std::size_t N>
std::vector<SkinPageV1::Entry> Entries(const std::array<Figure, N>& figures) {
  std::vector<SkinPageV1::Entry> entries;
  entries.reserve(N);
  for (const Figure& figure : figures) {
    // The name "boy01" becomes "character/CC/02human/paperman/boy01.x". That full path is what the
    // lists are searched by, so `kFolder` has to keep its closing slash.
    entries.push_back({.filename = std::string(kFolder) + figure.name + ".x",
                       .name = figure.name,
                       .displayname = figure.displayname});
  }
  return entries;
}

Value UserInfoField(std::string_view name) {
  const auto& info = Use<host::UserRecord>().info;
  return info ? (*info)[name] : Value();
}

bool HasParent() { return UserInfoField("user_wechat_id").IsTruthy(); }

// An account whose kind is not known yet counts as no visitor.
bool IsVisitor() { return Use<host::UserRecord>().isVisitor.value_or(false); }

/// The position that the grid gave, which may come as text.
std::optional<std::size_t> Position(const Value& index, std::size_t count) {
  const auto at = index.ToInteger();
  // Positions start at 1: with 10 figures, 1 to 10 pass, while 0, 11 and text that is no number
  // give nothing. Callers subtract 1 to index the list, which 0 would underflow.
  if (!at || *at < 1 || static_cast<std::size_t>(*at) > count) return std::nullopt;
  return static_cast<std::size_t>(*at);
}

std::string CurrentModel() {
  if (const auto player = SkinPageV1::GetEntity()) return player->GetMainAssetPath();
  return host::PlayerController::GetMainAssetPath();
}

}  // namespace

SkinPageV1::SkinPageV1() : male(Entries(kMale)), female(Entries(kFemale)) {}

// A page already destroyed and one that still exists but has closed both count as not open.
bool SkinPageV1::IsOpen() const {
  const auto page = page_.lock();
  return page && page->IsOpen();
}

void SkinPageV1::ShowPage(std::function<void(const Value& result)> onClose) {
  Record settings{{"url", kPage},
                  {"name", kWindowName},
                  {"isShowTitleBar", false},
                  {"DestroyOnClose", true},
                  {"style", host::kContainerStyle},
                  {"allowDrag", false},
                  {"enable_esc_key", true},
                  {"click_through", false},
                  // A window of its own: over the personal centre and its settings that open
                  // it, which it dims as every dialog dims what it stands on, and under the
                  // prompts that it opens.
                  {"zorder", kRootLayer + 30},
                  {"shade", kDialogShade.ToString()},
                  {"app_key", host::kAppKey},
                  {"directPosition", true},
                  {"align", "_ct"},
                  {"x", -415},
                  {"y", -240},
                  {"width", 830},
                  {"height", 480}};
  if (const Result<> opened = host::RunAppCommand(host::kWindowFrameCommand, settings); !opened) {
    return log::Warn(kTag, "the chooser could not open: {}", opened.Message());
  }
  // The command hands the page back in the same record that carried the settings.
  const auto page = settings["_page"].AsObject<host::Page>();
  if (!page) return;
  page_ = page;
  page->SetValues({{"PolyCount", 0}, {"preview_name", ""}});
  OnInit();
  // A barred figure can be picked and previewed as well; its limit is checked at OK.
  page->On("choose", [this](Args arguments) {
    const std::vector<Entry>& files = GetAllFiles();
    const auto at = Position(arguments[0], files.size());
    if (!at) return;
    index = static_cast<std::int64_t>(*at);
    SetText(files[*at - 1].filename);
  });
  page->On("ok", [this] { OnOK(); });
  // `result` is read when the window closes, not now, so `OnOK` has to set it before it closes the
  // page. Closing without an applied figure passes the nil that `OnInit` left.
  if (onClose) {
    page->WhileOpen().Keep(page->closed.Connect([this, onClose] { onClose(result); }));
  }
  SetText(CurrentModel());
}

void SkinPageV1::OnInit() { result = Value(); }

// Gender 2 selects the female list; any other value, or no user record, selects the male one. The
// reference is to the member itself, so a later call changes the flags seen through it.
const std::vector<SkinPageV1::Entry>& SkinPageV1::GetAllFiles() {
  GetLimitFiles();
  return UserInfoField("gender").ToInteger() == 2 ? female : male;
}

void SkinPageV1::GetLimitFiles() {
  const bool parent = HasParent();
  const bool visitor = IsVisitor();
  for (std::vector<Entry>* list : {&male, &female}) {
    for (std::size_t at = 0; at < list->size(); ++at) {
      // The two limits add up: a visitor keeps position 1 even with a parent bound, and a user who
      // is no visitor but has no parent keeps 1 to 4.
      const std::size_t position = at + 1;
      (*list)[at].disabled =
          (!parent && position >= kParentFrom) || (visitor && position >= kVisitorFrom);
    }
  }
}

// A file outside the user's list counts as available, such as a skin from the skins page or a
// figure of the other gender.
bool SkinPageV1::CheckAvailable(std::string_view filename) {
  const std::vector<Entry>& files = GetAllFiles();
  const auto found = std::ranges::find(files, filename, &Entry::filename);
  return found == files.end() || !found->disabled;
}

std::shared_ptr<host::EntityPlayer> SkinPageV1::GetEntity() {
  return Use<host::EntityManager>().GetPlayer();
}

// Nil or empty text keeps the current figure and just redraws. With the window closed the name is
// still stored, which `FallBackToAvailable` relies on before it calls `OnOK`.
void SkinPageV1::SetText(const Value& filename) {
  if (const auto name = filename.ToText(); name && !name->empty()) cur_filename = *name;
  if (!IsOpen()) return;
  UpdateModel(cur_filename);
  Fill();
}

void SkinPageV1::Fill() {
  const auto page = page_.lock();
  if (!page) return;
  // The limits as the account is now, also at the opening, before any figure has been picked.
  const std::vector<Entry>& files = GetAllFiles();
  List rows;
  for (std::size_t at = 0; at < files.size(); ++at) {
    rows.emplace_back(Record{{"index", static_cast<std::int64_t>(at + 1)},
                             {"displayname", host::L(files[at].displayname)},
                             {"disabled", files[at].disabled},
                             {"chosen", files[at].filename == cur_filename}});
  }
  page->SetValue("gvwSkins", std::move(rows));
}

void SkinPageV1::UpdateModel(const std::string& name) {
  const auto page = page_.lock();
  if (!page) return;
  // The preview shows it and waits for its polygon count.
  const auto file = preview_.LoadAsset(page, name);
  if (!file) return log::Info(kTag, "no model for {}; nothing to preview", name);
  page->SetValue("preview_name", WornName(*file));
}

void SkinPageV1::RefreshAnims(const std::string& filepath, int tryCount) {
  // Turns the number of tries already made into the number left, so a `tryCount` of 0 passes the
  // full `kTries`.
  preview_.RefreshAnims(page_.lock(), filepath, ModelPreview::kTries - tryCount);
}

void SkinPageV1::VisitorLimit() {
  // The account as it is now is noted before the timer starts, since `Tick` waits for a difference
  // from these two values.
  isVisitor = IsVisitor();
  user_wechat_id = UserInfoField("user_wechat_id");
  StartTimer();
  if (IsVisitor()) {
    AccountUpTips& tips = Use<AccountUpTips>();
    tips.title = host::L("更换提醒");
    tips.desc = host::L("您现在是游客账号，暂不能使用该皮肤，是否现在升级账号?");
    // One prompt at a time: a visitor who picked position 5 hears about the account first. Once it
    // is upgraded, `Tick` calls `OnOK`, which comes back here and asks for the parent's WeChat.
    return tips.ShowEditNameTips();
  }
  if (!HasParent()) {
    EldershipTips& tips = Use<EldershipTips>();
    tips.title = host::L("更换提醒");
    tips.desc = host::L("您还没绑定家长微信哦，暂不能使用该皮肤，是否现在绑定微信？");
    tips.ShowEditNameTips();
  }
}

void SkinPageV1::StartTimer() {
  timer.Stop();
  // The first look comes at once, from the timer's own turn, so a tick may stop it.
  timer = Timer::Every(0ms, 1000ms, [this] { Tick(); });
}

void SkinPageV1::Tick() {
  // A change in either value is enough to try again; until then the timer keeps looking each
  // second.
  if (isVisitor == Value(IsVisitor()) && user_wechat_id == UserInfoField("user_wechat_id")) return;
  GetAllFiles();
  // Stopped before `OnOK`, which may start a new timer through `VisitorLimit`; stopping afterwards
  // would end that new wait.
  timer.Stop();
  Fill();
  OnOK();
}

void SkinPageV1::OnOK(bool notip) {
  const std::vector<Entry>& files = GetAllFiles();
  const auto at = Position(index, files.size());
  if (at && files[*at - 1].disabled) return VisitorLimit();
  if (cur_filename.empty()) return;
  const auto file = host::PlayerAssetFile::GetValidAssetByString(cur_filename);
  if (!file) return log::Info(kTag, "{} is no model; nothing applied", cur_filename);
  // Set even when this figure is worn already, so `onClose` reports it although nothing is sent.
  result = *file;
  if (const std::string worn = CurrentModel(); *file != worn) {
    // The chosen figure itself is worn, here and in later worlds.
    host::PlayerController::SetMainPlayerAssetName(*file);
    if (const auto player = GetEntity()) player->SetMainAssetPath(*file);
    const std::string shown = host::L(files[at.value_or(1) - 1].displayname);
    const Record ext{{"player_info", Record{{"asset", *file}}}};
    const auto& info = Use<host::UserRecord>().info;
    // Kept from before the record is changed below, so that a refusal can put it back.
    const Value wornExt = info && info->IsRecord() ? (*info)["ext_data"] : Value();
    // The same record as the skins page sends when it wears a skin; sent before the host's
    // record of the user has it, which tells what the service held until now. The change is
    // told once the service has answered: one that it refuses is taken off again.
    SendWornFigure(ext, [notip, shown, worn, wornExt](const api::Response& response) {
      log::Info(kTag, "the avatar was sent: {}", response.status);
      // An answer that arrives after another user has signed in must not change that user's figure
      // or record.
      if (!api::ForTheSignedInUser(response)) return;
      // Status 0 or 500 and above means the figure is still waiting and stays on; a lower status
      // that is not accepted is a refusal and undoes the change.
      if (OutcomeOf(response) == WearOutcome::Refused) {
        if (!worn.empty()) {
          host::PlayerController::SetMainPlayerAssetName(worn);
          if (const auto player = GetEntity()) player->SetMainAssetPath(worn);
        }
        // The record is fetched again, as it may have been emptied or replaced while the request
        // was under way.
        if (const auto& now = Use<host::UserRecord>().info; now && now->IsRecord()) {
          now->Set("ext_data", wornExt);
        }
        Use<UserInfoPage>().RefreshShown();
        return api::ToastFailure(RefusalOf(response), host::kNoticeRed);
      }
      // `notip` silences the notices of success and of waiting; a refusal has been told above
      // regardless, because the figure visibly changes back.
      if (notip) return;
      // Worn here and sent again once the service is back: that, in place of the notice that
      // the service could not be reached, and no word of a change that it has not taken yet.
      if (OutcomeOf(response) == WearOutcome::Waiting) {
        return api::ToastFailure(response, host::L("网络开小差了，【{}】会在网络恢复后保存", shown),
                                 host::kNoticeYellow);
      }
      host::GameLogic::AddBBS(host::L("【{}】更换成功", shown), 3s, "#00FF00");
    });
    // The user's record shows the new figure without waiting for the answer.
    if (info && info->IsRecord()) info->Set("ext_data", ext);
  }
  // Applying a figure also ends the wait for one that was refused earlier.
  timer.Stop();
  // `OnOK` also runs from the timer and from `FallBackToAvailable`, when there may be no window to
  // close.
  if (const auto page = page_.lock(); page && page->IsOpen()) page->CloseWindow();
  Use<UserInfoPage>().RefreshShown();
}

void SkinPageV1::FallBackToAvailable() {
  if (CheckAvailable(CurrentModel())) return;
  // Position 1 lies below both limits, so the `OnOK` that follows cannot end in a prompt.
  index = 1;
  SetText(GetAllFiles().front().filename);
  OnOK(true);
}

std::string SkinPageV1::WornName(std::string_view file) const {
  // A skin of the skins page is no figure of these lists: the user record names the one worn.
  const auto& info = Use<host::UserRecord>().info;
  const Value worn = info ? (*info)["ext_data"]["player_info"] : Value();
  // The recorded name is used only if the record is about this very file and neither list holds
  // it; otherwise a stale record could label another model.
  if (std::string name = worn["asset_name"].TextOr();
      !name.empty() && worn["asset"].TextOr() == file &&
      std::ranges::none_of(std::array{&male, &female}, [&](const std::vector<Entry>* list) {
        return std::ranges::find(*list, file, &Entry::filename) != list->end();
      })) {
    return name;
  }
  return DisplayName(file);
}

std::string SkinPageV1::DisplayName(std::string_view file) {
  const SkinPageV1& chooser = Use<SkinPageV1>();
  // Both lists are searched, so a figure of the other gender gets its proper name too.
  for (const std::vector<Entry>* list : {&chooser.male, &chooser.female}) {
    const auto found = std::ranges::find(*list, file, &Entry::filename);
    if (found != list->end()) return host::L(found->displayname);
  }
  // For a file outside the lists the folder goes first and then the last extension:
  // "a/b.c/cat.v2.x" gives "cat.v2". Cutting in this order keeps a dot in a folder name from being
  // taken for the extension.
  const std::size_t slash = file.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? file : file.substr(slash + 1);
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos)
    name = name.substr(0, dot);
  return std::string(name);
}

}  // namespace tovimar::lumiko
