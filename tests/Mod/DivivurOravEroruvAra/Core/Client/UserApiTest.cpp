/*
 * Checks the user requests, and the views and scripts built on them, against a local platform that
 * counts what it is asked. Start points the settings at this platform, restarts, starts the host
 * and then signs alice in, and SetUp does so before each test. Several tests compare the answer
 * with the number of requests received, which shows whether a step was skipped, repeated or served
 * from a cache.
 */
#include "Mod/DivivurOravEroruvAra/App/Api/WevoraApi.h"
#include "Mod/DivivurOravEroruvAra/App/Client/AppGeneralGameClient.h"
#include "Mod/DivivurOravEroruvAra/App/View/Api.h"
#include "Mod/DivivurOravEroruvAra/App/View/UserInfo.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/Vue.h"
#include "Mod/DivivurOravEroruvAra/main.h"
#include "engine/script/Binding.h"
#include "engine/script/Script.h"
#include "host/code/CodeGlobals.h"
#include "host/core/Filters.h"
#include "host/online/UserRecord.h"
#include "tests/support/host/HostTest.h"
#include "tests/support/local/LocalPlatform.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {
namespace {

using ruz::WevoraApi::Answer;

class UserApiTest : public HostTest {
 protected:
  void SetUp() override { Start(); }
  // Without type arguments the host starts with no mod; a test that needs one stops the host and
  // calls this again with the mod's type.
  template <typename... Mod>
  void Start() {
    // The address must be in the settings before the restart, and the signed-in user is written
    // after it, into the runtime that the test will use.
    environment_.settings["platform_url"] = platform_.Url();
    Restart();
    StartHost<Mod...>();
    Use<host::UserRecord>() = {.wevoratoken = alice_.token, .wevoraUsername = alice_.username};
  }

  LocalPlatform platform_;
  const Account alice_ = platform_.AddUser("alice");
};

TEST_F(UserApiTest, TheTokenGoesOnlyToTheBaseAddress) {
  const std::string path = "/core/v0/users/profile";
  EXPECT_EQ(ruz::WevoraApi::HttpRequest({{.url = path}})->data["username"], "alice");
  // The alias reaches the same server under another name. Since it differs from the configured
  // address the token stays behind, and the platform answers 401.
  const std::string alias = text::ReplaceAll(platform_.Url(path), "127.0.0.1", "localhost");
  EXPECT_EQ(ruz::WevoraApi::HttpRequest({{.url = alias}})->status, 401);
}

TEST_F(UserApiTest, LoadingAUserStopsAtTheFirstFailure) {
  ruz::view::UserInfo view;
  EXPECT_FALSE(view.LoadUserInfo("nobody"));
  // No request for projects means that loading ended when the user was not found.
  EXPECT_EQ(platform_.Count("GET", "/projects"), 0);
  ASSERT_TRUE(view.LoadUserInfo("alice"));
  EXPECT_EQ(view.UserDetail["id"], alice_.id);
  EXPECT_EQ(platform_.Count("GET", "type=1&x-per-page=1000&x-order=updatedAt-desc"), 1);
  EXPECT_FALSE(view.isFollow);
}

TEST_F(UserApiTest, ScriptsReachTheRequestsAndTheViews) {
  StopHost();
  Start<ruz::DivivurOravEroruvAra>();
  const auto module = [](const char* name) {
    return *Use<host::CodeGlobals>().LoadModule(
        fmt::format("Mod/DivivurOravEroruvAra/App/{}", name), script::Table::New());
  };
  const Value api = module("Api/WevoraApi");
  // A script gets the answer as a list, with the status at index 0 and the data at index 2.
  const List detail = *script::TryCall(script::Index(api, "GetUserDetail"), {"alice"});
  EXPECT_EQ(detail.at(0), 200);
  EXPECT_EQ(detail.at(2)["id"], alice_.id);

  List follows;
  // The callback writes into a local by reference, so the network has to be awaited before the
  // result is read and before this function ends.
  const Value heard =
      script::Wrap([&](Args answer) { follows = List(answer.begin(), answer.end()); });
  script::Call(script::Index(api, "IsFollow"), {alice_.id, heard});
  WaitForNetwork();
  EXPECT_EQ(follows.at(0), 200);

  const Value view = module("View/UserInfo");
  // Script calls return a list of values; this keeps only the first.
  const auto first = [&](const char* operation, Args arguments = {}) {
    return script::First(script::Call(script::Index(view, operation), arguments));
  };
  EXPECT_EQ(first("LoadUserInfo", {"alice"}), true);
  EXPECT_EQ(first("GetUserDetail")["username"], "alice");
  const auto page = first("Show").AsObject<ruz::ui::Vue>();
  ASSERT_NE(page, nullptr);
  EXPECT_NE(page->GetNativeWindow(), nullptr);
}

TEST_F(UserApiTest, ADefinedRequestCanAnswerFromItsCache) {
  ruz::DefineApi("me", {.url = platform_.Url("/core/v0/users/profile"), .tokenRequired = true});
  // The first call finds nothing stored and asks the platform, the second is served from the
  // cache, and the third declines the cache and asks again. Three answers thus cost two requests.
  for (const bool cached : {true, true, false}) {
    const auto answer = Await<Answer>([&](auto done) {
      Use<host::HttpWrapper>().Call("me", {{"cached", cached}}, done);
    });
    EXPECT_EQ(answer.data["username"], "alice");
  }
  EXPECT_EQ(platform_.Count("GET", "/users/profile"), 2);
}

TEST_F(UserApiTest, TheDefaultClientFillsItsUserFromThePlatform) {
  // The user comes back at once and is filled in later, so its fields may be read only after the
  // wait.
  const auto user = Use<ruz::AppGeneralGameClient>().GetUserInfo();
  WaitForNetwork();
  EXPECT_EQ(user->fields["id"], alice_.id);
  EXPECT_EQ(platform_.Count("GET", "/users/school"), 1);
  EXPECT_EQ(platform_.Count("GET", "/detail"), 1);
}

TEST_F(UserApiTest, AViewKnowsWhenItsWindowHasBeenClosed) {
  ruz::view::Api view;
  view.Show();
  ASSERT_TRUE(view.IsShow());
  view.GetPage()->Invoke("close");
  EXPECT_FALSE(view.IsShow());
  // Show works as a switch: the first call opens a window again and the second closes it, which
  // leaves no page.
  view.Show();
  view.Show();
  EXPECT_EQ(view.GetPage(), nullptr);
}

}  // namespace
}  // namespace tovimar::test
