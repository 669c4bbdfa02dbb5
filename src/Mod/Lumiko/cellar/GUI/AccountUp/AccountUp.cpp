/*
 * Turns a visitor's account into a full one by binding a phone number, and holds the prompts that
 * lead there. The page first asks for an SMS code, whose reply brings the token that the upgrade
 * request needs; a successful answer ends in Upgraded, which rewrites the local user data. Where
 * the answer is lost, the profile is asked until it tells whether the number was bound. The
 * countdown and that asking belong to the object and not to the window, so they go on after the
 * page is closed.
 */
#include "Mod/Lumiko/cellar/GUI/AccountUp/AccountUp.h"

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Areas/EscFramePage.h"
#include "Mod/Lumiko/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/Lumiko/cellar/GUI/ClickStatistics/ClickStatistics.h"
#include "Mod/Lumiko/cellar/GUI/Feedback/Feedback.h"
#include "Mod/Lumiko/cellar/MainLogin/MainLogin.h"
#include "Mod/Lumiko/config/Config.h"
#include "Mod/Lumiko/database/SessionsData.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/data/Utf8.h"
#include "host/code/CodeGlobals.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

constexpr char kHud[] = "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main";
constexpr std::size_t kMobileLength = 11;
constexpr char kPlaceholder[] = "#70381c";
/// How often an upgrade whose answer was lost asks what the service holds while nothing else
/// answers.
constexpr std::chrono::seconds kAskAgain{5};

struct Scene {
  int scene;
  int trackScene;
  int open;
  int cancel;
  int confirm;
};
// The columns follow Scene: page scene, scene sent to the service, then the statistics types for
// open, cancel and confirm. Scene 2 is sent as 4, and its confirm type 39 stands after its cancel
// type 40.
constexpr Scene kScenes[] = {
    {1, 1, 29, 31, 30}, {2, 4, 38, 40, 39}, {3, 3, 32, 34, 33}, {4, 10, 35, 37, 36}};

// Null for a scene outside the table, such as the default 0; then no statistics are sent and the
// upgrade request carries no track_scene.
const Scene* FindScene(int scene) {
  const auto found = std::ranges::find(kScenes, scene, &Scene::scene);
  return found == std::end(kScenes) ? nullptr : &*found;
}

void Tip(std::string text, std::chrono::milliseconds duration = 3s,
         std::string_view color = host::kNoticeRed) {
  host::GameLogic::AddBBS(std::move(text), duration, std::string(color));
}

void Statistics(std::optional<int> type) {
  if (type) ClickStatistics::TrackRow(*type);
}

/// The whole canvas, `top` from the centre.
ShowRecord Canvas(std::string url, double top, int zorder, std::string name) {
  ShowRecord record = ShowRecord::FullCanvas(std::move(url), zorder, std::move(name));
  record.top = top;
  return record;
}

}  // namespace

void AccountUp::Init(Lifetime& owner) {
  host::Filters& filters = Use<host::Filters>();
  owner.Keep(filters.AddFilter("Mod.Lumiko.AccountUp.ShowPage", [](Args arguments) {
    Use<AccountUp>().ShowPage(static_cast<int>(arguments[0].ToInteger().value_or(0)));
  }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.HUD.ClickUpBtn", [] { Use<AccountUp>().ShowPage(1); }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.AccountUpTips.ShowPage",
                               [] { Use<AccountUpTips>().ShowPage(); }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.VisitorLimit.CheckStatus", [](Args arguments) {
    return Use<VisitorLimit>().CheckStatus(arguments[0]);
  }));
  owner.Keep(Use<host::CodeGlobals>().RegisterModule(VisitorLimit::kModulePath, [] {
    // Called as VisitorLimit:CheckStatus{...}, where the module itself comes first, or as
    // VisitorLimit.CheckStatus{...}.
    return Value(Record{
        {"CheckStatus", MakeFunction([](Args arguments) {
           // Two arguments mean the method form. A single one is taken for the module itself if it
           // carries a CheckStatus function, and otherwise for the caller's record.
           const bool method = arguments.size() >= 2 || arguments[0]["CheckStatus"].IsFunction();
           return Use<VisitorLimit>().CheckStatus(method ? arguments[1] : arguments[0]);
         })}});
  }));
}

// In scene 3, flag 1 gives 32, flag 2 gives 34 and flag 3 gives 33; another flag or an unknown
// scene gives none.
std::optional<int> AccountUp::GetStaticsData(int flag) const {
  const Scene* scene = FindScene(track_scene);
  if (!scene || flag < 1 || flag > 3) return std::nullopt;
  return flag == 1 ? scene->open : flag == 2 ? scene->cancel : scene->confirm;
}

std::optional<std::string> AccountUp::GetIconPath(int type, std::string_view index) {
  std::string icon = LumikoEscFramePage::GetIcon(type, index);
  return icon.empty() ? std::nullopt : std::optional(std::move(icon));
}

void AccountUp::ShowPage(int scene) {
  // Set before the statistics call, since GetStaticsData reads it, and kept for the later cancel,
  // confirm and upgrade.
  track_scene = scene;
  Statistics(GetStaticsData(1));
  Utils::SetPlaceholderColour(kPlaceholder);
  Use<Feedback>().OpenBackdrop(kBackdropZOrder);
  // Every opening starts without a code's token.
  ui.CloseWindow();
  mobileToken.reset();
  ui = AdaptWindow::QuickWindow(Canvas(kPage, -540, 32, "AccountUp"));
  const auto page = ui.GetPage();
  if (!page) return;
  // A countdown from an earlier opening may still be running, so the button takes up its label and
  // the wait is not cut short by opening the page again.
  page->SetValues(
      {{"account", ""},
       {"verify_code", ""},
       {"code_button", isClickedGetPhoneCaptcha ? L("重新发送{}s", count_) : L("获取验证码")}});
  page->On("get_code", [this] { GetMobileCode(); });
  page->On("upgrade", [this] { OnSureBtnCLicked(); });
  page->On("cancel_upgrade", [this] { OnCancelBtnClicked(); });
  page->SetDefaultButton("upgrade");
}

// False means that the number was empty or of the wrong length. True does not prove that a code
// was requested: it is also returned without a page and while the countdown runs.
bool AccountUp::GetMobileCode() {
  const auto page = ui.GetPage();
  if (!page) return true;
  const std::string mobile = page->GetText("account");
  if (mobile.empty()) {
    Tip(L("手机号码不能为空"));
    return false;
  }
  if (utf8::Length(mobile) != kMobileLength) {
    Tip(L("手机号码位数不对"));
    return false;
  }
  if (isClickedGetPhoneCaptcha) return true;
  // Set before the request goes out, so further presses are ignored while it is under way. A
  // failed request does not end the countdown either.
  isClickedGetPhoneCaptcha = true;
  count_ = kCountdown;
  countdown_ = Timer::Every(1s, lifetime_.Bind([this] { Tick(); }));
  Use<LumikoServiceSession>().getMobileCode(
      mobile, lifetime_.Bind([this](const common::Reply& reply) {
        if (reply.status != 200) {
          return api::ToastFailure(reply.data["message"].ToText().value_or(L("获取验证码失败")),
                                   host::kNoticeRed);
        }
        Use<MsgBox>().Close();
        const Value& data = reply.data["data"];
        // Outside the release the service may say the code, for the people who test it.
        if (config::DefaultEnv() != "RELEASE" && data["code"].ToText()) {
          Tip(L("验证码是：") + data["code"].TextOr(), 7s);
        } else {
          Tip(L("验证码获取成功"));
        }
        mobileToken = data["mobile_token"].ToText();
      }));
  return true;
}

// Shows the count and then lowers it: ticks 1 to 60 show 60 down to 1, and tick 61 finds 0, frees
// the button and drops the timer. Without a page the count goes on, so that the button is released
// in time.
void AccountUp::Tick() {
  const std::string text = L("重新发送{}s", count_);
  const auto page = ui.GetPage();
  if (count_ == 0) {
    isClickedGetPhoneCaptcha = false;
    countdown_ = {};
    if (page) page->SetValue("code_button", L("获取验证码"));
    return;
  }
  if (page) page->SetValue("code_button", text);
  --count_;
}

void AccountUp::OnSureBtnCLicked() {
  Statistics(GetStaticsData(3));
  const auto page = ui.GetPage();
  // The press has been counted in the statistics by now, even if it is turned away here for want
  // of a token.
  if (!mobileToken) return Tip(L("请先获取验证码"));
  if (!page) return;
  const std::string mobile = page->GetText("account");
  Record body{{"mobile", mobile},
              {"verify_code", page->GetText("verify_code")},
              {"mobile_token", *mobileToken}};
  if (const Scene* scene = FindScene(track_scene)) body.Set("track_scene", scene->trackScene);
  const SystemLumiko& runtime = Use<SystemLumiko>();
  // At home the id is 0, in a course it is that of the course's project, and with neither the
  // field is left out.
  if (runtime.IsMyHome()) {
    body.Set("wevora_id", 0);
  } else if (!runtime.Coursewares.IsNil()) {
    body.Set("wevora_id", runtime.Coursewares["wevora_project_id"]);
  }
  // Number and token are taken at the press, so a late answer is judged by what was sent and not
  // by what the page or the session holds by then.
  const std::string token = Store::LumikoToken();
  api::Send({.method = "PATCH", .url = "/users/mobile", .data = std::move(body)},
            lifetime_.Bind([this, mobile, token](const api::Response& answer) {
              // Both the transport status and the code in the body have to be 200; a 200 with
              // another code is handled as a refusal below.
              if (answer.status == 200 && answer.data["code"] == Value(200))
                return Upgraded(mobile);
              if (answer.status == 0 || answer.status >= 500) {
                // The service may have bound the number before its answer was lost: it is asked
                // once it answers, so that the number is not refused as another's next time.
                unheardMobile_ = mobile;
                unheard_.Start([this, mobile, token] { AskWhetherBound(mobile, token); },
                               kAskAgain);
                return;
              }
              const std::optional<std::string> message = answer.data["message"].ToText();
              // This number's earlier upgrade went unanswered, so the refusal may be due to that
              // very binding. The profile is asked first, and the message is held back until it is
              // known.
              if (unheardMobile_ == mobile) return AskWhetherBound(mobile, token, message);
              // The page found the number bound by a press whose answer was lost, before this
              // press was answered: the refusal of the number as bound already is no news.
              const host::UserRecord& user = Use<host::UserRecord>();
              if (!user.isVisitor.value_or(false) && user.mobile == mobile) return;
              if (message) Refused(*message);
            }));
}

void AccountUp::Refused(const std::string& message) { Utils::Toast(message, "0 255 0"); }

// Run by the repeating check and by a refused press. It ends the repetition once the account has
// changed, the user is no visitor any more, or the service has given a definite answer.
void AccountUp::AskWhetherBound(const std::string& mobile, const std::string& token,
                                const std::optional<std::string>& refusal) {
  // An empty token never matches, so being signed out does not count as the same account.
  const auto signedInAs = [token] { return !token.empty() && Store::LumikoToken() == token; };
  // The refusal of a press is told unless the binding that it refuses was made after all.
  const auto tell = [refusal] {
    if (refusal) Refused(*refusal);
  };
  if (!signedInAs() || !Use<host::UserRecord>().isVisitor.value_or(false)) {
    unheardMobile_.reset();
    unheard_.Stop();
    if (signedInAs()) tell();
    return;
  }
  Use<LumikoServiceSession>().Profile(
      lifetime_.Bind([this, mobile, signedInAs, tell](const common::Reply& reply) {
        // Another account may have signed in while the question was under way, and this reply must
        // not alter its data. A repetition still running ends at the check above on its next turn.
        if (!signedInAs()) return;
        // Without an answer it is asked again, and the child is told that none came; a refusal
        // would come as often as it is asked.
        if (reply.status == 0 || reply.status >= 500) return;
        unheard_.Stop();
        unheardMobile_.reset();
        if (reply.status != 200) return tell();
        // Checked again because another answer may have completed the upgrade since the question
        // was sent; Upgraded would otherwise run twice.
        if (!Use<host::UserRecord>().isVisitor.value_or(false)) return;
        if (reply.data["data"]["mobile"].TextOr() == mobile) return Upgraded(mobile);
        tell();
      }),
      token);
}

void AccountUp::Upgraded(const std::string& mobile) {
  MainLogin::ForgetVisitorId();
  database::SessionsData::ChangeVisitorToUser(mobile);
  host::UserRecord& user = Use<host::UserRecord>();
  // An unset flag reads as no visitor wherever this code tests it. Together with the number set
  // below, it lets a late refusal of the same number be recognised as outdated.
  user.isVisitor.reset();
  user.randomName.reset();
  user.mobile = mobile;
  if (user.info) user.info->Set("mobile", mobile);
  // The store's copy is what the settings and the wallets read.
  Store& store = Use<Store>();
  store.Set(keys::kUserMobile, mobile);
  store.Set("user/isvisitor", false);
  store.Set(keys::kUserRandomName, Value());
  // The store's record is changed by itself: its other fields are kept, and none is created where
  // no record is stored.
  Value info = store.Get(keys::kUserInfo);
  if (info.IsRecord()) {
    info.Set("mobile", mobile);
    store.Set(keys::kUserInfo, info);
  }
  // A binding found once the page was closed leaves alone the shade that another page may have
  // opened since.
  const bool open = ui.GetPage() != nullptr;
  if (open) {
    ui.CloseWindow();
    Utils::SetPlaceholderColour(Utils::kDefaultPlaceholder);
  }
  // The HUD is reached through its filter, so it is passed over where none is registered or its
  // answer has no ShowPage function.
  if (Use<host::Filters>().HasFilter(kHud)) {
    const Value hud = host::ApplyFilters(kHud);
    if (hud["ShowPage"].IsFunction()) hud["ShowPage"].Call();
  }
  if (open) CloseBackdrop();
  Tip(L("账号升级成功"));
}

void AccountUp::CloseBackdrop() { Use<Feedback>().CloseBackdrop(); }

// Closes the page but leaves the countdown and any open question about a lost answer running; a
// binding found later is still applied by Upgraded.
void AccountUp::OnCancelBtnClicked() {
  Statistics(GetStaticsData(2));
  CloseBackdrop();
  ui.CloseWindow();
  Utils::SetPlaceholderColour(Utils::kDefaultPlaceholder);
}

void AccountUpTips::Open(const char* url, double top, bool rootParent) {
  // Both prompts share one window, so opening either replaces the one that stands.
  ui.CloseWindow();
  ShowRecord record = Canvas(url, top, 31, "AccountUpTips");
  record.rootParent = rootParent;
  // The prompt that stands over the page which asked for it goes with Esc.
  record.enableEscKey = rootParent;
  ui = AdaptWindow::QuickWindow(record);
  const auto page = ui.GetPage();
  if (!page) return;
  page->SetValues({{"tips_title", title}, {"tips_desc", desc}});
  page->On("tips_upgrade", [this] { OnSureBtnClicked(); });
  page->On("tips_later", [this] { OnCancelBtnClicked(); });
}

void AccountUpTips::ShowPage() { Open(kPage, -540); }

// Under the root UI object, over the pages that stand there and ask for it.
void AccountUpTips::ShowEditNameTips() { Open(kEditNamePage, -510, true); }

// Scene 2 marks an upgrade that came from a prompt; the limit prompt below uses 3.
void AccountUpTips::OnSureBtnClicked() {
  ui.CloseAndOpenInItsPlace([] { Use<AccountUp>().ShowPage(2); });
}

void AccountUpTips::OnCancelBtnClicked() { ui.CloseWindow(); }

// True tells the caller to stop its action. Missing texts are replaced by the default title and
// question.
bool VisitorLimit::CheckStatus(const Value& record) {
  if (!Use<host::UserRecord>().isVisitor.value_or(false)) return false;
  PageTitle = record["title"].ToText().value_or(L("提示"));
  PageContent = record["content"].ToText().value_or(
      L("你现在是游客账号，暂不支持该操作，是否立即升级账号？"));
  source = record["source"];
  ShowVisitorLimitPage();
  // Filled in after the page is ensured, and on each call, so a prompt that is already open takes
  // the text of the newest request.
  if (const auto page = ui.GetPage()) {
    page->SetValues({{"limit_title", PageTitle}, {"limit_content", PageContent}});
  }
  return true;
}

void VisitorLimit::ShowVisitorLimitPage() {
  if (PageShowed) return;
  PageShowed = true;
  ui = AdaptWindow::QuickWindow(Canvas(kPage, -480, 31, "VisitorLimit"));
  const auto page = ui.GetPage();
  if (!page) return;
  // The page's closing resets the state through destroy. Without it PageShowed would stay set and
  // ShowVisitorLimitPage would return early from then on.
  page->closed.Connect([this] { destroy(); }).Detach();
  page->On("limit_upgrade",
           [this] { ui.CloseAndOpenInItsPlace([] { Use<AccountUp>().ShowPage(3); }); });
}

void VisitorLimit::destroy() {
  PageTitle.clear();
  PageContent.clear();
  source = {};
  PageShowed = false;
}

}  // namespace tovimar::lumiko
