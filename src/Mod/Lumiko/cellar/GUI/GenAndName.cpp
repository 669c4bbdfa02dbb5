/*
 * Lets a user without a role choose a gender and a nickname, and sends both to the service as a
 * change of profile. The parameterless `Init` reads the visitor state and the offered name, which
 * `ShowPage` then shows as that call left them. The page's presses change `gen` or the name box
 * until `create_role` runs `Create`. That either sends the role or, after a lost answer, first
 * asks whether one exists; both ways to success go through `TakeRole` for the local copies and end
 * in `Enter`. Requests block, so a press returns only once its answer is in.
 */
#include "Mod/Lumiko/cellar/GUI/GenAndName.h"

#include "Mod/Lumiko/cellar/UserConsole/Main.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/core/Log.h"
#include "engine/data/Url.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "GenAndName";

void Notice(std::string text) { host::GameLogic::AddBBS(std::move(text), 3s, host::kNoticeRed); }

}  // namespace

void GenAndName::Init(Lifetime& owner) {
  host::Filters& filters = Use<host::Filters>();
  owner.Keep(filters.AddFilter("Mod.Lumiko.GenAndName.Init", [] { Use<GenAndName>().Init(); }));
  owner.Keep(
      filters.AddFilter("Mod.Lumiko.GenAndName.ShowPage", [] { Use<GenAndName>().ShowPage(); }));
}

void GenAndName::Init() {
  const host::UserRecord& user = Use<host::UserRecord>();
  isVisitor = user.isVisitor.value_or(false);
  randomName = user.randomName;
  // The user record's offer comes first, then the one kept with the saved sign-in; with neither,
  // the name box starts empty.
  if (!randomName || randomName->empty()) {
    const auto session = Use<LumikoServiceSession>().LoadSigninInfo();
    randomName = session ? Value(session->unknown)["random_name"].ToText() : std::nullopt;
  }
  gen = kBoy;
  log::Info(kTag, "visitor: {}, offered name: {}", isVisitor, randomName.value_or(""));
}

bool GenAndName::CheckNickName() { return !Use<host::UserRecord>().nickName.value_or("").empty(); }

bool GenAndName::IsVisitor() { return Use<host::UserRecord>().isVisitor.value_or(false); }

std::optional<std::string> GenAndName::getRequest(std::int64_t gender) {
  const api::Response answer =
      api::SendAndWait({.url = url::WithQuery("/users/random-nickname", {{"type", gender}})});
  if (answer.status != 200) return std::nullopt;
  return answer.data["data"]["name"].ToText();
}

api::Response GenAndName::CreateRole(const std::string& name, std::int64_t gen) {
  api::Response answer = api::SendAndWait({.method = "PUT",
                                           .url = "/users/profile",
                                           .data = Record{{"nickname", name}, {"gender", gen}}});
  // A refused role leaves the user as it was.
  if (answer.status == 200 && answer.data["data"].IsRecord()) {
    TakeRole(answer.data["data"], name, gen);
  }
  return answer;
}

// Updates the record in memory, the stored copy and the displayed names together, so that they
// agree. The name and gender passed in override those in `user`.
void GenAndName::TakeRole(const Value& user, const std::string& name, std::int64_t gen) {
  host::UserRecord& host = Use<host::UserRecord>();
  if (host.info) {
    Value& info = *host.info;
    // Works on a copy of `ext_data` and replaces `player_info` alone, so its other fields survive;
    // anything but a record there is replaced by a fresh one.
    Value ext = info["ext_data"].IsRecord() ? info["ext_data"] : Value(Record{});
    ext.Set("player_info", user["ext_data"]["player_info"]);
    info.Set("ext_data", ext);
    info.Set("gender", gen);
    info.Set("nickname", name);
  }
  Value stored = user;
  stored.Set("gender", gen);
  stored.Set("nickname", name);
  Use<Store>().Set(keys::kUserInfo, stored);
  // The display name was the user number while there was no nickname: the HUD, the personal
  // centre and the multiplayer server read it.
  host.nickName = name;
  host.username = name;
}

// An empty nickname in the profile means that no role was made. If "A" was sent unheard and "B" is
// typed now, a profile named "A" is taken as it is and "B" is never sent.
std::optional<bool> GenAndName::TookRoleUnheard() {
  const api::Response profile = api::SendAndWait({.url = "/users/profile"});
  if (profile.status != 200) return std::nullopt;
  const Value& user = profile.data["data"];
  const std::string name = user["nickname"].TextOr();
  if (name.empty()) return false;
  TakeRole(user, name, user["gender"].ToInteger().value_or(gen));
  return true;
}

void GenAndName::ShowPage() {
  page_.CloseWindow();
  unheard_ = false;
  page_ = AdaptWindow::QuickWindow(
      ShowRecord::FullCanvas(isVisitor ? kVisitorPage : kPage, 20, "GenAndName"));
  const auto page = page_.GetPage();
  if (!page) return;
  OneTimeInit();
  page->SetValues({{"nickname", randomName.value_or("")},
                   {"gen", gen},
                   {"lead", isVisitor ? L("游客也可以先起个名字，升级账号后会一直保留")
                                      : L("选择性别，再给自己起一个好听的名字")}});
  // The handlers belong to the page, so a strong pointer in them would keep it alive after its
  // window closes.
  const std::weak_ptr<host::Page> weak = page;
  const auto choose = [this, weak](std::int64_t gender) {
    // `Create` sends this member; the page's value merely shows the choice.
    gen = gender;
    if (const auto open = weak.lock()) open->SetValue("gen", gen);
  };
  page->On("boy", [choose] { choose(kBoy); });
  page->On("girl", [choose] { choose(kGirl); });
  page->On("random_name", [this, weak] {
    const auto name = getRequest(gen);
    // In the place of the request's own notice when the service did not answer.
    if (!name) return api::ToastFailure(L("获取随机昵称失败"), host::kNoticeRed);
    if (const auto open = weak.lock()) open->SetValue("nickname", *name);
  });
  page->On("create_role", [this] { Create(); });
  page->SetDefaultButton("create_role");
}

void GenAndName::Create() {
  const auto page = page_.GetPage();
  if (!page) return;
  const std::string name = page->GetText("nickname");
  if (name.empty()) return Notice(L("请输入昵称"));
  // The service may have made the role whose answer did not come: it is looked up first, since a
  // second name sent for it would be taken as a rename and use up the free one.
  if (unheard_) {
    const std::optional<bool> took = TookRoleUnheard();
    // The mark stays set here, so the next press looks the role up again before sending anything.
    if (!took) return;
    unheard_ = false;
    if (*took) return Enter();
  }
  const api::Response answer = CreateRole(name, gen);
  // For example, 0 or 503 sets the mark, while 409 falls through to the notice below and leaves
  // the page open for another name.
  if (answer.status == 0 || answer.status >= 500) {
    // Not a refusal: the request's own notice says that the service did not answer.
    unheard_ = true;
    return;
  }
  if (answer.status != 200) {
    return Notice(answer.data["message"].ToText().value_or(L("创建角色失败")));
  }
  Enter();
}

void GenAndName::Enter() {
  page_.CloseWindow();
  Use<UserConsole>().ShowPage(true);
}

}  // namespace tovimar::lumiko
