#include "engine/runtime/Random.h"
#include "engine/runtime/State.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Store.h"

// The nickname that the service offers at role creation (by gender: 1 boy, 2 girl), and the phone
// number that a visitor binds.

namespace tovimar::local::lumiko::routes {
namespace {

constexpr std::string_view kFirst[] = {"快乐的", "勇敢的", "聪明的", "闪亮的", "安静的", "好奇的"};
constexpr std::string_view kBoy[] = {"小熊", "小虎", "小鹰", "小龙"};
constexpr std::string_view kGirl[] = {"小鹿", "小兔", "小燕", "小猫"};

template <std::size_t N>
std::string_view Pick(const std::string_view (&words)[N]) {
  return words[static_cast<std::size_t>(Use<Random>().Integer(0, N - 1))];
}

Reply RandomNickname(const Call& call) {
  users::Caller(call);
  const bool girl = call["type"].TextOr() == "2";
  return Answer(
      Record{{"name", fmt::format("{}{}", Pick(kFirst), girl ? Pick(kGirl) : Pick(kBoy))}});
}

/// A visitor proves a phone number and keeps the account under it.
Reply BindMobile(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::string mobile = call.Text("mobile");
  Require(!users::FindByMobile(mobile), Reason::Taken, "该手机号已绑定其他账号");
  users::RedeemCode(mobile, call.Text("verify_code"), call.Text("mobile_token"));
  Db().Run("UPDATE users SET mobile = ? WHERE id = ?", {mobile, user});
  return Answer(users::Profile(user));
}

}  // namespace

void AddProfile(Router& router) {
  router.Add(kApi, {{"GET", "/users/random-nickname", RandomNickname},
                    {"PATCH", "/users/mobile", BindMobile}});
}

}  // namespace tovimar::local::lumiko::routes
