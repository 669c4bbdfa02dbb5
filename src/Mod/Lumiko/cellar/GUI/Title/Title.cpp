#include "Mod/Lumiko/cellar/GUI/Title/Title.h"

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/PersonalData/Info.h"
#include "engine/runtime/State.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko::Title {
namespace {

constexpr auto kRefreshDelay = 200ms;

Record NoTitle() { return {{"id", 0}, {"title_name", host::L("不展示称号")}}; }

struct State {
  List table{NoTitle()};
  /// The titles have come since the page opened; the page says so when they did not.
  bool arrived = false;
  bool missing = false;
  std::optional<AdaptWindow> window;
  /// A wear whose answer did not come, of this user: the service may have taken it.
  api::WhenServiceBack catchUp;
  std::optional<std::int64_t> catchUpUser;
  /// While the page says that the titles did not come.
  api::AskWhileOpen listAgain;
  /// Lists asked for and not yet answered: the page asks again by itself only when none is.
  int onTheWay = 0;
};

State& Held() { return Use<State>(); }

/// The service's words; a refusal that gives none is told in `otherwise`, when there is one. No
/// answer, or a fault of the service, was told by the request's own notice.
void Refuse(const api::Response& response, std::string_view otherwise = {}) {
  // A request asked again by itself tells nothing new when it fails again.
  if (response.config.quiet) return;
  std::string text = response.data["message"].TextOr();
  const bool refused = response.status != 0 && response.status < 500;
  if (text.empty() && refused && !otherwise.empty()) text = host::L(otherwise);
  host::GameLogic::AddBBS(std::move(text), 3s, "#FF0000");
}

constexpr char kNotChanged[] = "更换称号失败";

void RefreshPage() {
  if (Held().window) Held().window->Refresh(kRefreshDelay);
}

/// The page draws the entries with the worn one marked.
void Fill() {
  const auto page = Window() ? Window()->GetPage() : nullptr;
  if (!page) return;
  const Value worn = GetCurTitleName();
  List rows;
  for (const Value& entry : Held().table) {
    Record row = entry.Fields();
    const bool none = entry["id"].ToInteger() == 0;
    row.Set("worn", none ? worn.IsNil() || worn.TextOr().empty()
                         : !worn.IsNil() && entry["title_name"] == worn);
    rows.emplace_back(std::move(row));
  }
  page->SetValue("titleRows", std::move(rows));
  page->SetValue("titles_missing", Held().missing && !Held().arrived);
  page->SetValue("worn_title", worn.IsNil() ? host::L("未佩戴称号") : worn.TextOr());
}

}  // namespace

Value GetCurTitleName() {
  const auto& info = Use<host::UserRecord>().info;
  if (!info) return {};
  const Value& title = (*info)["title"];
  return title.IsRecord() ? title["title_name"] : Value();
}

void WriteUserTitle(const Value& name) {
  const std::shared_ptr<Value>& info = Use<host::UserRecord>().info;
  if (!info || !info->IsRecord()) return;
  Record record = info->Fields();
  Record title = record["title"].IsRecord() ? record["title"].Fields() : Record{};
  if (name.IsNil()) {
    title.Erase("title_name");
  } else {
    title.Set("title_name", name);
  }
  record.Set("title", std::move(title));
  *info = std::move(record);
}

// Every player merges what it is sent field by field, so no title goes as an empty name, which
// draws no plate, where a field left out would keep the old one on the other players' screens.
void PublishTitle(const Value& name) {
  Record userinfo = CommonFunc::OwnPlayerUserInfo();
  userinfo.Set("title_name", name.IsNil() ? Value("") : name);
  host::ApplyFilters("ruz", {Record{{"action", "UpdateUserInfo"}, {"userinfo", userinfo}}});
}

std::string GetTitleBG() { return atlas::GetIconUrl("common1", "common_title_bot.png"); }

std::string GetVipBG() { return atlas::GetIconUrl("newcommon", "comm_vipicon_32bits.png"); }

const List& table() { return Held().table; }

void TakeWornTitle(const Value& records) {
  if (!records.IsList()) return;
  Value worn;
  for (const Value& record : records.Items()) {
    if (record["is_current"].IsTruthy()) worn = record["title_name"];
  }
  const Value was = GetCurTitleName();
  if (worn.TextOr() == was.TextOr()) return;
  PublishTitle(worn);
  WriteUserTitle(worn);
  Use<InfoPage>().TitleChanged(worn);
  host::ApplyFilters("NewUserInfo.Refresh");
}

void CatchUpWhenBack() {
  State& held = Held();
  held.catchUpUser = Use<host::UserRecord>().id;
  held.catchUp.Start(
      [] {
        State& pending = Held();
        if (Use<host::UserRecord>().id != pending.catchUpUser) return pending.catchUp.Stop();
        Use<api::BaseRequest>()
            .Get("/users/titles")
            .Done(
                [](const api::Response& response) {
                  if (!api::ForTheSignedInUser(response)) return;
                  Held().catchUp.Stop();
                  if (!response.Accepted()) return;
                  TakeWornTitle(response.data["data"]["data"]);
                  Fill();
                  RefreshPage();
                },
                [](const api::Rejection& rejection) {
                  // A refusal would be refused again; no answer is asked again.
                  const int status = rejection.response.status;
                  if (status != 0 && status < 500) Held().catchUp.Stop();
                });
      },
      std::chrono::seconds{10});
}

void GetTtilesTitle() {
  ++Held().onTheWay;
  Use<api::BaseRequest>()
      .Get("/users/titles")
      .Done(
          [](const api::Response& response) {
            --Held().onTheWay;
            // The titles of a child who has signed out since are not the next child's.
            if (!api::ForTheSignedInUser(response)) return;
            if (!response.Accepted()) return Refuse(response);
            List table{NoTitle()};
            const Value& records = response.data["data"]["data"];
            if (records.IsList()) {
              for (const Value& record : records.Items()) table.push_back(record);
            }
            Held().table = std::move(table);
            Held().arrived = true;
            Held().listAgain.Stop();
            // What the service says is worn is worn here: a wear whose answer was lost may have
            // been taken.
            TakeWornTitle(records);
            Fill();
            RefreshPage();
          },
          [](const api::Rejection& rejection) {
            --Held().onTheWay;
            if (!api::ForTheSignedInUser(rejection.response)) return;
            Refuse(rejection.response);
            Held().missing = true;
            if (const int status = rejection.response.status; status == 0 || status >= 500) {
              // The page that says so brings them once the service is back.
              Held().listAgain.Start([] { return Window().has_value() && !Held().arrived; },
                                     [] {
                                       if (Held().onTheWay == 0) GetTtilesTitle();
                                     });
            }
            Fill();
            RefreshPage();
          });
}

void ChangeTitle(std::int64_t id) {
  Use<api::BaseRequest>()
      .Post("/users/titles/exchange", Record{{"title_id", id}})
      .Done(
          [id](const api::Response& response) {
            // A title worn by a child who has signed out since is not the next child's.
            if (!api::ForTheSignedInUser(response)) return;
            if (!response.Accepted()) return Refuse(response, kNotChanged);
            Value name;
            if (id != 0) {
              for (const Value& entry : Held().table) {
                if (entry["id"].ToInteger() == id) {
                  name = entry["title_name"];
                  break;
                }
              }
            }
            PublishTitle(name);
            WriteUserTitle(name);
            Use<InfoPage>().TitleChanged(name);
            Fill();
            RefreshPage();
          },
          [](const api::Rejection& rejection) {
            if (!api::ForTheSignedInUser(rejection.response)) return;
            Refuse(rejection.response, kNotChanged);
            if (const int status = rejection.response.status; status == 0 || status >= 500) {
              CatchUpWhenBack();
            }
          });
}

void ShowPage() {
  ClosePage();
  // Under the root UI object, so that it stands over the personal centre that opens it.
  ShowRecord record = ShowRecord::FullCanvas(kPage, 32, "TitlePage");
  record.rootParent = true;
  Held().window = AdaptWindow::QuickWindow(record);
  Held().arrived = Held().missing = false;
  if (const auto page = Held().window->GetPage()) {
    page->On("close", [] { ClosePage(); });
    page->On("wear", [](Args arguments) {
      if (const auto id = arguments[0].ToInteger()) ChangeTitle(*id);
    });
  }
  Fill();
  GetTtilesTitle();
}

void ClosePage() {
  Held().listAgain.Stop();
  if (Held().window) std::exchange(Held().window, std::nullopt)->CloseWindow();
}

void Clear() {
  ClosePage();
  Held().catchUp.Stop();
  Held().table = {NoTitle()};
  Held().arrived = Held().missing = false;
}

std::optional<AdaptWindow> Window() {
  if (Held().window && !Held().window->IsVisible()) Held().window.reset();
  return Held().window;
}

void Register(Lifetime& owner) {
  host::Filters& filters = Use<host::Filters>();
  owner.Keep(filters.AddFilter("Mod.Lumiko.Title.ShowPage", [] { ShowPage(); }));
  owner.Keep(
      filters.AddFilter("Mod.Lumiko.Title.GetCurTitleName", [] { return GetCurTitleName(); }));
}

}  // namespace tovimar::lumiko::Title
