#include <utility>

#include "engine/core/Text.h"
#include "engine/data/Url.h"
#include "engine/data/Xml.h"
#include "local/http/Html.h"
#include "local/routes/Routes.h"
#include "local/state/OutsideAccounts.h"
#include "local/state/Site.h"

namespace tovimar::local::routes {
namespace {

constexpr std::string_view kReturnPage = "/p/third-login";

/// The stand-in providers ask for no password: any name is an account there.
Reply AskForAccount(const Call& call, std::string_view provider, std::string_view title) {
  const auto redirect = url::Parse(call.Text("redirect_uri"));
  Require(redirect && redirect->path == kReturnPage, Reason::BadArguments,
          "参数错误：redirect_uri");
  return WebPage(title, fmt::format(R"(<p>这是本地平台的替身页面，输入任意名称即可授权。</p>
<form action="/oauth/{}/grant"><input type="hidden" name="state" value="{}">
<label>账号 <input name="account" required autofocus></label> <button>授权</button></form>)",
                                    provider, xml::Escape(call.Text("state"))));
}

Reply QqPage(const Call& call) { return AskForAccount(call, "qq", "QQ授权登录"); }

Reply WeChatPage(const Call& call) { return AskForAccount(call, "weixin", "微信授权登录"); }

Reply Grant(const Call& call) {
  const OutsideAccount outside{call.Text("provider"), call.Text("account")};
  Require(outside.provider == "qq" || outside.provider == "weixin", Reason::NotFound,
          "不支持该平台");
  return Redirect(
      url::WithQuery(kReturnPage, {{"code", outside.IssueCode()}, {"state", call.Text("state")}}));
}

/// The state is "provider|system|port|nonce", and the application listens on that port.
Reply ReturnToApplication(const Call& call) {
  const std::string state = call.Text("state");
  const std::vector<std::string> fields = text::Split(state, "|");
  const std::int64_t port = fields.size() == 4 ? text::ParseInteger(fields[2]).value_or(0) : 0;
  Require(port > 0 && std::in_range<std::uint16_t>(port), Reason::BadArguments, "参数错误：state");
  return Redirect(
      url::WithQuery(LoopbackUrl(static_cast<std::uint16_t>(port), "/third-login"),
                     {{"type", fields[0]}, {"code", call.Text("code")}, {"state", state}}));
}

Reply ExchangeCode(const Call& call) {
  const auto outside = OutsideAccount::FromCode(call.Text("provider"), call.Text("code"));
  const auto user = outside.BoundUser();
  if (!user) return Ok(Record{{"token", outside.IssueToken()}});
  return Ok(Record{{"username", user->username}, {"token", accounts::IssueToken(*user)}});
}

}  // namespace

void AddOutsideSignIn(Router& router) {
  router.Add("", {
                     {"GET", "/oauth2.0/authorize", QqPage},
                     {"GET", "/connect/qrconnect", WeChatPage},
                     {"GET", "/oauth/{provider}/grant", Grant},
                     {"GET", kReturnPage, ReturnToApplication},
                 });
  router.Add(kCoreApi, {{"POST", "/oauth_users/{provider}", ExchangeCode}});
}

}  // namespace tovimar::local::routes
