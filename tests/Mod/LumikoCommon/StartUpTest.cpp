#include "Mod/LumikoCommon/main.h"
#include "Mod/LumikoCommon/mock/MockLogin.h"
#include "Mod/LumikoCommon/script/Tasks/OnlineStore/OnlineStore.h"
#include "engine/runtime/Time.h"
#include "host/core/Filters.h"
#include "host/online/OnlineStore.h"
#include "tests/Mod/LumikoCommon/LumikoCommonTest.h"

namespace tovimar::lumiko_common {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class StartUpTest : public LumikoCommonTest {
 protected:
  /// Starts again with the parameters of an automatic sign-in.
  void Credentials(std::string user, std::string password) {
    environment_.settings["lumikouser"] = std::move(user);
    environment_.settings["lumikopasswd"] = std::move(password);
    StopHost();
    Restart();
    StartHost(host::Mods{});
  }

  std::size_t SignIns() {
    return lumiko_->Requests({"POST", "/api/game/users/authorizations"}).size();
  }
};

TEST_F(StartUpTest, SignsInFromTheCommandLineOnlyWhenNobodyIsAndBothAreGiven) {
  SignUp(kMobile, kPassword);
  Credentials(kMobile, "");
  EXPECT_TRUE(MockLogin::login());
  Use<host::UserRecord>().lumikoToken = "kept";
  Credentials(kMobile, kPassword);
  Use<host::UserRecord>().lumikoToken = "kept";
  EXPECT_TRUE(MockLogin::login());
  EXPECT_EQ(SignIns(), 0U);
  EXPECT_EQ(Use<host::UserRecord>().lumikoToken, "kept");

  Use<host::UserRecord>().lumikoToken.reset();
  EXPECT_FALSE(MockLogin::login());
  ASSERT_TRUE(RunUntil([&] { return !LastNotice().text.empty(); }));
  const auto& user = Use<host::UserRecord>();
  EXPECT_EQ(LastNotice().text, std::string("Lumiko自动登录成功，当前账号") + kMobile);
  EXPECT_EQ(LastNotice().color, host::kNoticeGreen);
  EXPECT_FALSE(user.lumikoToken.value_or("").empty());
  EXPECT_EQ(user.mobile, kMobile);
  EXPECT_EQ(user.username, kMobile);
  EXPECT_GT(user.id.value_or(0), 0);
  EXPECT_THAT(log_.Text(), Not(HasSubstr(kPassword)));
  EXPECT_THAT(log_.Text(), Not(HasSubstr(*user.lumikoToken)));
}

TEST_F(StartUpTest, ARefusalOrAnAnswerWithoutATokenSetsNothing) {
  SignUp(kMobile, kPassword);
  Credentials(kMobile, "wrong-password");
  MockLogin::login();
  ASSERT_TRUE(RunUntil([&] { return !LastNotice().text.empty(); }));
  EXPECT_EQ(LastNotice().text, "Lumiko自动登录-用户名或密码错误");
  EXPECT_EQ(LastNotice().color, host::kNoticeRed);

  // A 2xx that brings no token is no sign-in, whatever else it carries.
  for (const std::string body : {R"({"code":200,"data":{"id":5,"nickname":"x"}})", "not json"}) {
    lumiko_->AddFault({.on = {"POST", "/api/game/users/authorizations"},
                       .status = 200,
                       .body = body,
                       .times = 1});
    const std::size_t shown = notices_.size();
    MockLogin::login();
    ASSERT_TRUE(RunUntil([&] { return notices_.size() > shown; }));
    EXPECT_EQ(notices_.back(), "Lumiko自动登录-服务器连接失败") << body;
    EXPECT_FALSE(Use<host::UserRecord>().lumikoToken) << body;
    EXPECT_FALSE(Use<host::UserRecord>().id) << body;
  }
}

TEST_F(StartUpTest, TheDesktopMenuGainsTheTwoLibrariesInItsWindowMenu) {
  StartHost(host::Mods{});
  const auto entries = [](const Value& menu, std::string_view name) {
    std::vector<std::string> names;
    for (const Value& item : menu.Items()) {
      if (item["name"].TextOr() != name) continue;
      for (const Value& entry : item["children"].Items()) names.push_back(entry["name"].TextOr());
    }
    return names;
  };
  const auto child = [](std::string_view name) { return Record{{"name", name}}; };
  const Value offered =
      List{Record{{"name", "window"},
                  {"children", List{child("a"), child("b"), child("c"), child("d")}}},
           Record{{"name", "file"}, {"children", List{child("f")}}}};
  const Value changed = LumikoCommon::DesktopMenu(offered);
  EXPECT_THAT(entries(changed, "window"),
              ElementsAre("a", "b", "c", "window.component", "window.question", "d"));
  EXPECT_THAT(entries(changed, "file"), ElementsAre("f"));
  EXPECT_EQ(changed.At(0)["children"].At(3)["cmd"].TextOr(), "/open component");

  environment_.settings["isLumiko"] = "true";
  StopHost();
  Restart();
  EXPECT_TRUE(LumikoCommon::DesktopMenu(offered).Items().empty());
}

TEST_F(StartUpTest, TheLibrariesAreThePartnersOnlyForTheirTwoNames) {
  const std::string host = lumiko_.Url();
  for (const auto& [platform, query] : {std::pair{"win32", "?port=8099"},
                                        {"android", "?type=protocol&port=8099"},
                                        {"mac", "?type=protocol&port=8099"}}) {
    environment_.platform = platform;
    StopHost();
    Restart();
    EXPECT_EQ(LumikoOnlineStore::CustomOnlineStoreUrl("component"),
              host + "/library#/component" + query);
  }
  const std::string page = LumikoOnlineStore::getPageParamUrl("question");
  EXPECT_EQ(page, fmt::format("Mod/LumikoCommon/script/Tasks/OnlineStore/OnlineStore.html"
                              "?name=question&rand={}",
                              UnixTime()));
  Advance(400ms);
  EXPECT_EQ(LumikoOnlineStore::getPageParamUrl("question"), page) << "within one second";

  environment_.platform = "win32";
  StopHost();
  Restart();
  host::Mods mods;
  mods.push_back(std::make_unique<LumikoCommon>());
  StartHost(std::move(mods));
  EXPECT_EQ(host::OnlineStore::StoreUrl("question"), host + "/library#/question?port=8099");
  EXPECT_EQ(host::OnlineStore::PageUrl("question"), LumikoOnlineStore::getPageParamUrl("question"));
  EXPECT_THAT(host::OnlineStore::StoreUrl("models"), Not(HasSubstr("library")));
  EXPECT_EQ(host::OnlineStore::PageUrl("models"), "host/OnlineStore.html?name=models");
}

}  // namespace
}  // namespace tovimar::lumiko_common
