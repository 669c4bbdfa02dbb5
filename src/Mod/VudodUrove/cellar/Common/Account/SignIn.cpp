/*
 * Handles what follows the platform's answer to a sign-in, and serves the list of remembered
 * accounts. FinishSignIn sends a reply either to `failed` or through LoginResponse to `signedIn`,
 * closing the wait box before it calls either. OfferAccounts rebuilds its rows from
 * GetHistoryUsers at each refresh of the page.
 */
#include "Mod/VudodUrove/cellar/Common/Account/SignIn.h"

#include "Mod/VudodUrove/store/Store.h"

namespace tovimar::vudod::account {
namespace {

constexpr int kUnauthorized = 401;
constexpr auto kPasswordSignInTime = 24s;
constexpr int kPasswordSignInWidth = 300;

Record HistoryRow(std::string_view text, std::string_view value, bool selected) {
  Record row{{"text", text}, {"value", value}};
  if (selected) row.Set("selected", true);
  return row;
}

}  // namespace

MessageId ShowPasswordSignInWait(int zOrder) {
  return ShowTimedWait(L("正在登录，请稍候..."), kPasswordSignInTime, kPasswordSignInWidth, zOrder);
}

ReplyCallback FinishSignIn(MessageId waitBox, SigninChoices choices, ReplyCallback failed,
                           Callback<> signedIn) {
  return [=](const Reply& reply) {
    // An Ok reply without a username is of no use for a session and counts as a failure.
    if (!reply.Ok() || !reply.data["username"].IsString()) {
      Use<MsgBox>().Close(waitBox);
      return failed(reply);
    }
    Use<WevoraServiceSession>().LoginResponse(reply, choices, [waitBox, signedIn] {
      Use<MsgBox>().Close(waitBox);
      signedIn();
    });
  };
}

void ShowSignInFailure(const Reply& reply) {
  const auto code = reply.data["code"].ToInteger();
  const auto message = reply.data["message"].ToText();
  // Needs both code and message; a reply with status 502 and neither of them is reported as
  // maintenance with 502.
  ShowFailure(code && message ? L("登录失败了, 错误信息：{}({})", *message, *code)
                              : L("登录失败了, 系统维护中, 错误码：{}", reply.status),
              kAnswerTime);
}

void DropRefusedToken(std::string_view token, const Reply& reply) {
  Store& store = Use<Store>();
  // The comparison protects a newer token that was stored while the refused request was under way.
  if (reply.status != kUnauthorized || store.Get(keys::kToken) != token) return;
  store.User().SetToken(std::nullopt);
}

List GetHistoryUsers(std::string_view shown) {
  const std::string visitor = SessionsData::GetAnonymousUser().value;
  const common::RememberedAccounts accounts = SessionsData::GetSessions();
  List rows;
  // With only "amy" remembered, "bob" gets a selected row of its own ahead of hers, while "amy" is
  // just marked in place. The visitor is skipped in the loop below and so appears only when shown.
  if (!shown.empty() && (shown == visitor || !accounts.Find(shown))) {
    rows.push_back(HistoryRow(shown, shown, true));
  }
  for (const common::AccountEntry& entry : accounts.allUsers) {
    if (entry.value == visitor) continue;
    rows.push_back(HistoryRow(entry.text, entry.value, entry.value == shown));
  }
  return rows;
}

void OfferAccounts(host::Page& page, Callback<const std::string&> select,
                   Callback<const std::string&> remove) {
  page.OnRefresh([&page] {
    // The name is lowered first, so "Amy" selects the row whose value is "amy". `has_history` is
    // asked without a name, or a merely typed one would count as history.
    page.SetValues({{"historyRows", GetHistoryUsers(text::ToLower(page.GetText("account")))},
                    {"has_history", !GetHistoryUsers().empty()}});
  });
  page.On("toggle_history", [&page] {
    page.SetValue("history_open", !page.IsChecked("history_open"));
    page.Refresh(0s);
  });
  // The refresh comes after the action, so the rows already reflect a removal or a new selection.
  for (const auto& [name, action] :
       {std::pair{"select_account", select}, {"remove_account", remove}}) {
    page.On(name, [&page, action = action](Args args) {
      page.SetValue("history_open", false);
      action(args[0].TextOr());
      page.Refresh();
    });
  }
}

}  // namespace tovimar::vudod::account
