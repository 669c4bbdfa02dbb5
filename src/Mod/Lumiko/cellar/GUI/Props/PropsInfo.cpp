#include "Mod/Lumiko/cellar/GUI/Props/PropsInfo.h"

#include <algorithm>
#include <memory>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/data/Utf8.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/Translation.h"

namespace tovimar::lumiko {
namespace {

/// The answer's message whatever its code; nothing when no answer came.
std::optional<std::string> MessageOf(std::string method, std::string url, Record body) {
  const api::Response response =
      api::SendAndWait({.method = std::move(method), .url = std::move(url), .data = body});
  if (response.status == 0) return std::nullopt;
  return response.data["message"].ToText();
}

/// What the page shows of a prop as it was given: its name, count and picture.
Record PageRow(const Value& prop, std::int64_t index) {
  Record row = prop.IsRecord() ? prop.Fields() : Record{};
  row.Set("index", index);
  row.Set("shown_name", prop["prop_name"].TextOr(prop["name"].TextOr(host::L("道具"))));
  row.Set("shown_num", "x" + prop["num"].ToText().value_or("0"));
  const std::string name = row["shown_name"].TextOr();
  row.Set("initial", utf8::Sub(name, 0, 1));
  return row;
}

void Say(const std::optional<std::string>& message) {
  if (message && !message->empty()) host::GameLogic::AddBBS(*message, 3s, host::kNoticeGreen);
}

/// The page's rows with the counts that the service holds now: an entry that it no longer lists
/// has none left. Counts that did not come, after a use or a drop that the service may have made,
/// are asked for again once it answers (or every 10 s) while the page is open.
void ShowHeldCounts(const std::weak_ptr<host::Page>& weak, const Value& shown,
                    const std::weak_ptr<api::WhenServiceBack>& again) {
  const auto askAgain = [weak, shown, again] {
    const auto catchUp = again.lock();
    if (!catchUp || catchUp->IsActive()) return;
    catchUp->Start(
        [weak, shown, again] {
          const auto page = weak.lock();
          if (!page || !page->IsOpen()) {
            if (const auto pending = again.lock()) pending->Stop();
            return;
          }
          ShowHeldCounts(weak, shown, again);
        },
        std::chrono::seconds{10});
  };
  Use<api::BaseRequest>()
      .Get("/user-props/backpack")
      .Done(
          [weak, shown, again](const api::Response& response) {
            if (const auto catchUp = again.lock()) catchUp->Stop();
            const auto page = weak.lock();
            if (!page || !shown.IsList()) return;
            const Value& held = response.data["data"]["data"];
            if (!held.IsList()) return;
            List rows;
            std::int64_t index = 0;
            for (Value prop : shown.Items()) {
              const auto found =
                  std::ranges::find(held.Items(), prop["user_prop_id"],
                                    [](const Value& entry) { return entry["user_prop_id"]; });
              prop.Set("num", found == held.Items().end() ? Value(0) : (*found)["num"]);
              rows.emplace_back(PageRow(prop, ++index));
            }
            page->SetValue("propRows", std::move(rows));
          },
          [askAgain](const api::Rejection& rejection) {
            if (const int status = rejection.response.status; status == 0 || status >= 500) {
              askAgain();
            }
          });
}

}  // namespace

std::optional<std::string> PropsInfo::GetProp(const Value& prop_id, const Value& prop_num) {
  return MessageOf("POST", "/user-props/pick", {{"prop_id", prop_id}, {"prop_num", prop_num}});
}

std::optional<std::string> PropsInfo::UseProp(const Value& user_prop_id, const Value& user_num) {
  return MessageOf("PUT", "/user-props/use",
                   {{"user_prop_id", user_prop_id}, {"user_num", user_num}});
}

std::optional<std::string> PropsInfo::DropProp(const Value& user_prop_id, const Value& drop_num) {
  return MessageOf("PUT", "/user-props/drop",
                   {{"user_prop_id", user_prop_id}, {"drop_num", drop_num}});
}

void PropsInfo::ShowPage(const Value& props_, const Value& /*bShow*/) {
  props = props_;
  const AdaptWindow window =
      AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kPage, 30, "PropsInfo"));
  const auto page = window.GetPage();
  if (!page) return;
  List rows;
  if (props.IsList()) {
    std::int64_t index = 0;
    for (const Value& prop : props.Items()) rows.emplace_back(PageRow(prop, ++index));
  }
  page->SetValue("propRows", std::move(rows));
  // The page acts on the list it was opened with, which a later page does not change.
  const Value shown = props;
  const auto entry = [shown](const Value& index) {
    const auto at = index.ToInteger().value_or(0);
    if (!shown.IsList() || at < 1 || static_cast<std::size_t>(at) > shown.Items().size()) {
      return Value();
    }
    return shown.Items()[static_cast<std::size_t>(at) - 1]["user_prop_id"];
  };
  const std::weak_ptr<host::Page> weak = page;
  // The page's handlers hold it, so it lives as long as the page.
  const auto again = std::make_shared<api::WhenServiceBack>();
  page->On("use", [this, entry, weak, shown, again](Args arguments) {
    if (const Value id = entry(arguments[0]); !id.IsNil()) Say(UseProp(id, 1));
    ShowHeldCounts(weak, shown, again);
  });
  page->On("drop", [this, entry, weak, shown, again](Args arguments) {
    if (const Value id = entry(arguments[0]); !id.IsNil()) Say(DropProp(id, 1));
    ShowHeldCounts(weak, shown, again);
  });
  page->On("close", [weak] {
    if (const auto open = weak.lock()) open->CloseWindow();
  });
}

void PropsInfo::ShowBackpack() {
  // One backpack for the presses made before the service answers.
  if (backpackAsked_) return;
  backpackAsked_ = true;
  Use<api::BaseRequest>()
      .Get("/user-props/backpack")
      .Done(
          [this](const api::Response& response) {
            backpackAsked_ = false;
            // Asked for by a child who has signed out since: nothing of hers opens for the next.
            if (!api::ForTheSignedInUser(response)) return;
            const Value& list = response.data["data"]["data"];
            ShowPage(list.IsList() ? list : Value(List{}));
          },
          [this](const api::Rejection& rejection) {
            backpackAsked_ = false;
            if (!api::ForTheSignedInUser(rejection.response)) return;
            api::ToastFailure(rejection.response,
                              rejection.response.data["message"].TextOr(host::L("获取道具失败")),
                              host::kNoticeRed);
          });
}

void PropsInfo::Register(Lifetime& owner) {
  host::Filters& filters = Use<host::Filters>();
  const auto text = [](const std::optional<std::string>& message) {
    return message ? Value(*message) : Value();
  };
  owner.Keep(filters.AddFilter("Mod.Lumiko.PropsInfo.GetProp", [text](Args arguments) {
    return text(Use<PropsInfo>().GetProp(arguments[0], arguments[1]));
  }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.PropsInfo.UseProp", [text](Args arguments) {
    return text(Use<PropsInfo>().UseProp(arguments[0], arguments[1]));
  }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.PropsInfo.DropProp", [text](Args arguments) {
    return text(Use<PropsInfo>().DropProp(arguments[0], arguments[1]));
  }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.PropsInfo.ShowPage", [](Args arguments) {
    Use<PropsInfo>().ShowPage(arguments[0], arguments[1]);
  }));
  owner.Keep(
      filters.AddFilter("Mod.Lumiko.PropsInfo.props", [] { return Use<PropsInfo>().props; }));
}

}  // namespace tovimar::lumiko
