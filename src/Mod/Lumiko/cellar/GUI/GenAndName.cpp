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
  const Value& user = answer.data["data"];
  // A refused role leaves the user as it was.
  if (answer.status != 200 || !user.IsRecord()) return answer;
  host::UserRecord& host = Use<host::UserRecord>();
  if (host.info) {
    Value& info = *host.info;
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
  return answer;
}

void GenAndName::ShowPage() {
  page_.CloseWindow();
  page_ = AdaptWindow::QuickWindow(
      ShowRecord::FullCanvas(isVisitor ? kVisitorPage : kPage, 20, "GenAndName"));
  const auto page = page_.GetPage();
  if (!page) return;
  OneTimeInit();
  page->SetValues({{"nickname", randomName.value_or("")},
                   {"gen", gen},
                   {"lead", isVisitor ? L("游客也可以先起个名字，升级账号后会一直保留")
                                      : L("选择性别，再给自己起一个好听的名字")}});
  const std::weak_ptr<host::Page> weak = page;
  const auto choose = [this, weak](std::int64_t gender) {
    gen = gender;
    if (const auto open = weak.lock()) open->SetValue("gen", gen);
  };
  page->On("boy", [choose] { choose(kBoy); });
  page->On("girl", [choose] { choose(kGirl); });
  page->On("random_name", [this, weak] {
    const auto name = getRequest(gen);
    if (!name) return Notice(L("获取随机昵称失败"));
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
  const api::Response answer = CreateRole(name, gen);
  if (answer.status != 200) {
    return Notice(answer.data["message"].ToText().value_or(L("创建角色失败")));
  }
  page->CloseWindow();
  Use<UserConsole>().ShowPage(true);
}

}  // namespace tovimar::lumiko
