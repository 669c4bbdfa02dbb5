#include "Mod/Lumiko/cellar/GUI/PersonalData/Backpack.h"

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/UserInfo.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "Backpack";

/// A payload that is a list, or a page record whose `data` is one; else nothing.
std::optional<List> ListOf(const Value& payload) {
  if (payload.IsList()) return payload.Items();
  if (payload["data"].IsList()) return payload["data"].Items();
  return std::nullopt;
}

/// A use that the service did not make: its words, else a plain one; a request that found no
/// service has told so itself.
void Refused(const api::Response& response) {
  const int status = response.status;
  if (status == 0 || status >= 500) return;
  api::ToastFailure(response, response.data["message"].TextOr(host::L("使用失败")),
                    host::kNoticeRed);
}

void RefreshCentre() {
  if (const auto& window = Use<UserInfoPage>().MainUI) window->Refresh(0ms);
}

ShowRecord Popup(const char* url, const char* name) {
  ShowRecord record = ShowRecord::FullCanvas(url, 31, name);
  record.click_through = false;
  // Over the personal centre, which stands under the root UI object.
  record.rootParent = true;
  return record;
}

}  // namespace

void Backpack::GetBackpackList(const Record& params, bool clear) {
  if (clear) BackpackList.clear();
  api::BaseRequest& request = Use<api::BaseRequest>();
  request.Get("/user-props/backpack?per_page=15&sort=1", params)
      .Done(
          [this](const api::Response& response) {
            // The props of a child who has signed out since are not the next child's.
            if (!api::ForTheSignedInUser(response)) return;
            afterLostUse_.Stop();
            missing = false;
            BackpackList = ListOf(response.data["data"]).value_or(List{});
            // The choice follows the list: an empty one leaves no prop of another list or
            // account to use.
            HasDefaultValue = !BackpackList.empty();
            DefaultValue = HasDefaultValue ? BackpackList.front() : Value();
            RefreshCentre();
          },
          [this](const api::Rejection& rejection) {
            log::Warn(kTag, "the backpack could not be had: {}", rejection.response.status);
            if (!api::ForTheSignedInUser(rejection.response)) return;
            if (const int status = rejection.response.status; status != 0 && status < 500) {
              afterLostUse_.Stop();
            }
            // A list emptied for this request did not come; nothing in it can be chosen.
            missing = BackpackList.empty();
            if (missing) {
              HasDefaultValue = false;
              DefaultValue = Value();
            }
            RefreshCentre();
          });
  request.Get("/user-props/categories", params)
      .Done(
          [this](const api::Response& response) {
            if (!api::ForTheSignedInUser(response)) return;
            catTab = ListOf(response.data["data"]).value_or(List{});
            RefreshCentre();
          },
          [](const api::Rejection& rejection) {
            log::Warn(kTag, "the categories could not be had: {}", rejection.response.status);
          });
}

Value Backpack::getItemById(const Value& id) const {
  Value found = Record{};
  for (const Value& item : BackpackList) {
    if (item["prop_id"] == id) found = item;
  }
  return found;
}

void Backpack::ClickItem(const Value& id, const Value& num, std::function<void()> used) {
  const Value item = getItemById(id);
  const Value entry = item["user_prop_id"];
  Use<api::BaseRequest>()
      .Get("/user-props/use", Record{{"user_prop_id", entry}, {"use_num", num}})
      .Done(
          [this, entry, num, used](const api::Response& response) {
            // A use by a child who has signed out since: nothing of it is shown to the next one.
            if (!api::ForTheSignedInUser(response)) return;
            const bool done = response.data["code"].ToInteger() == 200;
            if (!done) Refused(response);
            // The list is not asked for again, so the count that the service took leaves it here.
            if (done) {
              for (Value& held : BackpackList) {
                if (held["user_prop_id"] != entry) continue;
                held.Set("num", held["num"].ToInteger().value_or(0) - num.ToInteger().value_or(0));
              }
              std::erase_if(BackpackList,
                            [](const Value& held) { return held["num"].ToInteger() <= 0; });
              if (DefaultValue["user_prop_id"] == entry) {
                const auto kept = std::ranges::find(
                    BackpackList, entry, [](const Value& held) { return held["user_prop_id"]; });
                HasDefaultValue = kept != BackpackList.end();
                DefaultValue = HasDefaultValue ? *kept : Value();
              }
            }
            RefreshCentre();
            if (done && used) used();
          },
          [this](const api::Rejection& rejection) {
            log::Warn(kTag, "the prop could not be used: {}", rejection.response.status);
            if (!api::ForTheSignedInUser(rejection.response)) return;
            Refused(rejection.response);
            if (rejection.response.status != 0) return;
            // No answer: the service may have used the prop all the same. The list says what is
            // left once it answers again, while the centre is open: it is asked for until it
            // comes.
            afterLostUse_.Start(
                [this] {
                  const auto& window = Use<UserInfoPage>().MainUI;
                  if (!window || !window->IsVisible()) return afterLostUse_.Stop();
                  GetBackpackList();
                },
                std::chrono::seconds{10});
          });
}

void Backpack::ConfirmUse() {
  ConfirmUseAllPage = AdaptWindow::QuickWindow(Popup(kConfirmPage, "BackpackConfirm"));
  const auto page = ConfirmUseAllPage->GetPage();
  if (!page) return;
  page->SetValues({{"prop_name", DefaultValue["prop_name"].TextOr()},
                   {"prop_num", DefaultValue["num"].ToText().value_or("0")}});
  page->On("confirm", [this] {
    if (ConfirmUseAllPage) std::exchange(ConfirmUseAllPage, std::nullopt)->CloseWindow();
    if (!HasDefaultValue) return;
    // Said to be used once it is: a use that did not happen is told instead.
    const std::string name = DefaultValue["prop_name"].TextOr();
    ClickItem(DefaultValue["prop_id"], 1, [this, name] { Finish(name); });
  });
}

void Backpack::Finish() { Finish(DefaultValue["prop_name"].TextOr()); }

void Backpack::Finish(const std::string& name) {
  if (FinishPage) std::exchange(FinishPage, std::nullopt)->CloseWindow();
  FinishPage = AdaptWindow::QuickWindow(Popup(kFinishPage, "BackpackFinish"));
  if (const auto page = FinishPage->GetPage()) page->SetValue("prop_name", name);
}

}  // namespace tovimar::lumiko
