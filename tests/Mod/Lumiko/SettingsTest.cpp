/*
 * Checks the account settings through their page objects: the password page's refusals, the
 * masking of a phone number, the escape menu, the operation mode chooser and the ways to a changed
 * password. A test puts its starting state into the store, the camera or the page object, opens
 * the page, acts on it, and reads the outcome from the host's pages, the notices, the local data
 * or the requests the service recorded. That state has to be in place before ShowPage() where the
 * page reads it on opening. Settle() gives the host time to finish closing or opening pages before
 * they are looked up.
 */
#include "Mod/Lumiko/cellar/Areas/AccountSettingPage.h"
#include "Mod/Lumiko/cellar/Areas/ChooseOperationMode.h"
#include "Mod/Lumiko/cellar/Areas/EscFramePage.h"
#include "Mod/Lumiko/cellar/Areas/PasswordMode.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "host/core/Filters.h"
#include "host/core/LocalData.h"
#include "host/core/Notices.h"
#include "host/ui/PageManager.h"
#include "host/view/CameraController.h"
#include "tests/support/lumiko/LumikoTest.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::lumiko {
namespace {

class SettingsTest : public test::LumikoTest {
 protected:
  // The newest notice, or "" when none was shown. It cannot tell a new notice from an equal older
  // one, so callers need a second sign that something happened.
  static std::string LastNotice() {
    const auto shown = Use<host::Notices>().Shown();
    return shown.empty() ? "" : shown.back().text;
  }
  // Reads the rows in the order the page lists them. The menu must be open, because the page is
  // used without a null check.
  static std::vector<std::string> EscEntries() {
    std::vector<std::string> names;
    for (const Value& row : host::FindPage("EscFramePage")->GetValue("escRows").Items()) {
      names.push_back(row["name"].TextOr());
    }
    return names;
  }
  // Counts from the start of the service's record, so a test compares the number before and after
  // a step.
  std::size_t PasswordRequests() {
    return lumiko_->Requests({.method = "PUT", .target = "/users/set-password"}).size();
  }
};

// The cases run on one signed-in account and one page object. A case that could be refused for
// several reasons expects the reason checked first: with everything empty, the missing new
// password is told, not the missing confirmation.
TEST_F(SettingsTest, ThePasswordPageRefusesInTheOrderOfItsChecks) {
  struct Case {
    bool hasPassword;
    // With a password set, 1 asks for the code sent to the phone and 2 for the old password.
    std::optional<int> mode;
    const char* old;
    const char* code;
    std::string password;
    std::string confirm;
    /// Empty when the request goes out.
    const char* refusal;
  };
  // The upper bound of the length: 20 characters go out and 21 are refused, just as "abcdef"
  // passes and "abcde" does not.
  const std::string twenty(20, 'a');
  const std::vector<Case> cases = {
      {false, std::nullopt, "", "", "", "", "请输入新密码"},
      {false, 2, "", "", "abcdef", "", "请再次输入新密码"},
      {false, std::nullopt, "", "", "abcde", "abcde", "密码必须是6~20位"},
      {false, std::nullopt, "", "", twenty + "a", twenty + "a", "密码必须是6~20位"},
      {false, std::nullopt, "", "", "abcdef", "abcdeg", "两次新密码输入不一致"},
      {true, 1, "", "", "abcdef", "abcdef", "请输入验证码"},
      {true, 2, "", "", "abcdef", "abcdef", "请输入旧密码"},
      // Typing the old one again is refused before its length is looked at.
      {true, 2, "abc", "", "abc", "abc", "新密码和旧密码一致，请重试"},
      {false, std::nullopt, "", "", "abcdef", "abcdef", ""},
      {true, 2, "old-one", "", twenty, twenty, ""},
      {true, 1, "", "1234", "abcdef", "abcdef", ""},
  };
  SignUp("13800002501", "settings-1");
  const common::Reply reply = test::Await<common::Reply>([](auto done) {
    Use<LumikoServiceSession>().LoginWithPwd("13800002501", "settings-1", done);
  });
  ASSERT_TRUE(Use<LumikoServiceSession>().LoginResponse(reply));
  PasswordSettingPage& password = Use<PasswordSettingPage>();
  // Counts notices as they arrive, since the text of the last one may repeat. It is declared
  // before the subscription, so it outlives the handler that refers to it.
  std::size_t told = 0;
  const Subscription heard =
      Use<host::Notices>().added.Connect([&](const host::Notice&) { ++told; });
  for (const Case& each : cases) {
    // Replaces the user record of the previous case; record and mode are both set before the page
    // opens.
    Use<Store>().Set(keys::kUserInfo, Record{{"password_setted", each.hasPassword}});
    password.mode = each.mode;
    password.ShowPage();
    const auto page = host::FindPage("PasswordSettingPage");
    ASSERT_TRUE(page);
    page->SetValues({{"password_old", each.old},
                     {"verify_code", each.code},
                     {"password", each.password},
                     {"password_confirm", each.confirm}});
    // Compared as a string_view, because two const char pointers would be compared by address.
    const bool sends = std::string_view(each.refusal).empty();
    const std::size_t before = PasswordRequests();
    const std::size_t toldBefore = told;
    EXPECT_EQ(password.UpdatePassword(), sends) << each.password;
    if (sends) {
      // The answer is told, after the one more try that a refused change makes.
      EXPECT_TRUE(RunUntil([&] { return told > toldBefore; })) << each.password;
      EXPECT_GT(PasswordRequests(), before) << each.password;
    } else {
      // Needs no wait: a refusal is told before UpdatePassword() returns. The two length cases
      // expect the same text in a row, so there the return value and the unchanged request count
      // carry the proof.
      EXPECT_EQ(LastNotice(), each.refusal) << each.password;
      EXPECT_EQ(PasswordRequests(), before) << each.password;
    }
  }
}

// The first three and the last four digits stay, with four stars between them. Ten digits come
// back unchanged, and a missing number and an empty one both read as not bound.
TEST_F(SettingsTest, APhoneNumberShowsMaskedOnlyWhenItHasElevenDigits) {
  EXPECT_EQ(AccountSettingPage::MaskMobile("13912345678"), "139****5678");
  EXPECT_EQ(AccountSettingPage::MaskMobile("1391234567"), "1391234567");
  EXPECT_EQ(AccountSettingPage::MaskMobile(std::nullopt), "未绑定");
  EXPECT_EQ(AccountSettingPage::MaskMobile(""), "未绑定");
}

TEST_F(SettingsTest, TheMenuTogglesAndHidesTheOperationModeOffAPhone) {
  auto& menu = Use<LumikoEscFramePage>();
  menu.ShowPage();
  ASSERT_TRUE(host::FindPage("EscFramePage"));
  // Neither signed in nor in a world: the entries for an account or a world are left out.
  EXPECT_EQ(EscEntries(), (std::vector<std::string>{"help", "systemSetting", "logout"}));
  // The same call closes the menu when it is open.
  menu.ShowPage();
  Settle();
  EXPECT_FALSE(host::FindPage("EscFramePage"));

  // The platform is changed while the host is stopped. After the restart the menu is fetched with
  // Use again, not through the reference taken before it.
  StopHost();
  environment_.platform = "android";
  Restart();
  StartHost(host::Mods{});
  Use<LumikoEscFramePage>().ShowPage();
  EXPECT_EQ(EscEntries(),
            (std::vector<std::string>{"help", "systemSetting", "changeMethod", "logout"}));
  // An entry closes the menu before it acts, so the next press opens it again.
  host::FindPage("EscFramePage")->Invoke("choose", {"changeMethod"});
  Settle();
  EXPECT_FALSE(host::FindPage("EscFramePage"));
  EXPECT_TRUE(host::FindPage("ChooseOperationMode"));
  // Not under the chooser, which holds the whole canvas above the menu's layer; once it is closed.
  Use<LumikoEscFramePage>().ShowPage();
  EXPECT_FALSE(host::FindPage("EscFramePage"));
  host::FindPage("ChooseOperationMode")->CloseWindow();
  Settle();
  Use<LumikoEscFramePage>().ShowPage();
  EXPECT_TRUE(host::FindPage("EscFramePage"));
}

TEST_F(SettingsTest, TheOperationModeIsKeptOnlyByTheConfirmation) {
  // Counts the calls that ask the keyboard to show. Declared before the Lifetime that holds the
  // filter, so it is destroyed after it.
  int shown = 0;
  Lifetime kept;
  kept.Keep(Use<host::Filters>().AddFilter("TouchMiniKeyboard", [&] {
    return Record{{"CheckShow", MakeFunction([&](Args arguments) {
                     if (arguments[0] == Value(true)) ++shown;
                   })}};
  }));
  auto& camera = Use<host::CameraController>();
  // The page derives its camera choice from this distance, so it is set before opening.
  camera.maxObjectDistance = ChooseOperationMode::kThirdPerson;
  auto& mode = Use<ChooseOperationMode>();
  mode.ShowPage();
  EXPECT_TRUE(mode.isTpsShow);
  EXPECT_FALSE(mode.isShow) << "the joystick until the pad is chosen";

  // The 1 chooses the pad. The 7 is no known mode and leaves that choice alone, as isShow is still
  // true below.
  mode.ChangeOperationMode(1);
  mode.ChangeOperationMode(7);
  mode.ChangeCameraMode(0);
  Settle();
  EXPECT_EQ(host::FindPage("ChooseOperationMode")->GetValue("isShow"), Value(true));
  EXPECT_EQ(host::FindPage("ChooseOperationMode")->GetValue("isTpsShow"), Value(false));
  // Up to here the choices live in the page; nothing is saved and the keyboard has not been
  // called.
  EXPECT_TRUE(Use<host::LocalData>().LoadLocalData("isDirectionKeyboard").IsNil());
  EXPECT_EQ(shown, 0);

  // Closes the page, saves the pad choice, shows the keyboard once and moves the camera to the
  // first-person distance.
  mode.Confirm();
  Settle();
  EXPECT_FALSE(host::FindPage("ChooseOperationMode"));
  EXPECT_EQ(Use<host::LocalData>().LoadLocalData("isDirectionKeyboard"), Value(true));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(camera.maxObjectDistance, ChooseOperationMode::kFirstPerson);
  mode.ShowPage();
  EXPECT_FALSE(mode.isTpsShow) << "the camera is read again when the page opens";
}

TEST_F(SettingsTest, TheWayToAChangedPasswordNeedsABoundPhoneForACode) {
  auto& choice = Use<PasswordMode>();
  // The record has no "mobile", which is what sends the way by code to the binding tips.
  Use<Store>().Set(keys::kUserInfo, Record{{"password_setted", true}});
  choice.ShowPage();
  ASSERT_TRUE(host::FindPage("PasswordMode"));
  choice.UI.GetPage()->Invoke("by_code");
  Settle();
  EXPECT_FALSE(host::FindPage("PasswordMode"));
  EXPECT_FALSE(host::FindPage("PasswordSettingPage"));
  ASSERT_TRUE(host::FindPage("BindingTips")) << "no phone, no code";
  // The page is fetched anew through choice.UI for each press, because the previous press has
  // replaced it. The old password needs no phone, so this way leads on with mode 2.
  choice.UI.GetPage()->Invoke("by_old");
  Settle();
  EXPECT_TRUE(host::FindPage("PasswordSettingPage"));
  EXPECT_EQ(Use<PasswordSettingPage>().mode, 2);

  Use<Store>().Set(keys::kUserInfo, Record{{"password_setted", true}, {"mobile", "13912345678"}});
  choice.ShowPage();
  // A forgotten password goes through a page of tips first; choosing the code there closes it and
  // opens the password page in mode 1.
  choice.UI.GetPage()->Invoke("forgot");
  Settle();
  EXPECT_FALSE(host::FindPage("PasswordMode"));
  ASSERT_TRUE(host::FindPage("PasswordTips"));
  choice.UI.GetPage()->Invoke("by_code");
  Settle();
  EXPECT_FALSE(host::FindPage("PasswordTips"));
  EXPECT_EQ(Use<PasswordSettingPage>().mode, 1);
  EXPECT_EQ(host::FindPage("PasswordSettingPage")->GetValue("by_code"), Value(true));
}

}  // namespace
}  // namespace tovimar::lumiko
