#include <fmt/format.h>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/Lumiko/cellar/Areas/AccountSettingPage.h"
#include "engine/gui/Screen.h"
#include "host/entities/EntityManager.h"
#include "host/online/UserRecord.h"
#include "host/ui/PageManager.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/OnlineJourney.h"

// From the account page: a pupil with two titles wears one, and the other pupil in the shared
// world sees it over the head until it is taken off; the backpack lists what the service holds
// and uses a prop; the password button asks how the password is to be proved.

namespace tovimar::test {
namespace {

class LumikoTitles : public LumikoOnlineScreens {};

TEST_P(LumikoTitles, APupilWearsATitleTheOtherSeesItAndTheBackpackAndPasswordPagesWork) {
  StartServer();
  App& ann = Pupil({.mobile = "13900002311", .nickname = "安安"});
  App& bo = Pupil({.mobile = "13900002312", .nickname = "波波"});
  const Value annId = lumiko_->Sql("SELECT id FROM users WHERE mobile = '13900002311'")[0]["id"];
  for (const int title : {1, 2}) {
    lumiko_->Sql("INSERT INTO userTitles(userId, titleId, createdAt) VALUES (?, ?, ?)",
                 {annId, title, fmt::format("2026-12-0{}", title)});
  }
  lumiko_->Sql("INSERT INTO userProps(userId, propId, num) VALUES (?, 3, 4), (?, 4, 1)",
               {annId, annId});
  ann.Command("/connectLumiko 1");
  bo.Command("/connectLumiko 1");
  PlayUntil(ann, [] { return Other("波波") != nullptr; });
  PlayUntil(bo, [] { return Other("安安") != nullptr; });
  EXPECT_FALSE(Shows(*Other("安安"), "编程新星"));

  ann.Activate();
  ann.Key("Escape");
  ann.UntilPage("EscFramePage");
  ann.Click("accountSetting");
  ann.UntilPage("AccountSettingPage");
  Shot(ann, "account-setting-entries");
  ann.Click("titles");
  ann.UntilPage("TitlePage");
  ann.Until("编程新星");
  ann.Until("不展示称号");
  Shot(ann, "titles");
  ann.Click("wear_2");
  ann.Until("当前称号：编程新星");
  Shot(ann, "titles-worn");
  PlayUntil(bo, [] { return Shows(*Other("安安"), "编程新星"); });
  bo.Activate();
  Shot(bo, "titles-seen");
  ann.Activate();
  EXPECT_EQ((*Use<host::UserRecord>().info)["title"]["title_name"], Value("编程新星"));

  ann.Click("wear_0");
  ann.Until("当前称号：未佩戴称号");
  PlayUntil(bo, [] { return !Shows(*Other("安安"), "编程新星"); });
  ann.Activate();
  EXPECT_FALSE(Shows(*Players().GetMainPlayer(), "编程新星"));
  ann.Click("title_close");
  ann.UntilClosed("TitlePage");

  // The backpack: what the service holds, and using one.
  ann.Click("props");
  ann.UntilPage("PropsInfo");
  ann.Until("补签卡");
  ann.Until("x4");
  ann.Until("课程券");
  Shot(ann, "props");
  ann.Click("use_1");
  ann.Until("使用成功");
  EXPECT_EQ(lumiko_->Sql("SELECT num FROM userProps WHERE propId = 3")[0]["num"], Value(3));
  // Dropping one: the page shows the count that the service holds then.
  ann.Click("drop_1");
  ann.Until("x2");
  EXPECT_EQ(lumiko_->Sql("SELECT num FROM userProps WHERE propId = 3")[0]["num"], Value(2));
  ann.Click("props_close");
  ann.UntilClosed("PropsInfo");

  // A password is there: the choice offers both ways of changing it.
  ann.Until("点击修改密码");
  ann.Click("setpassword");
  ann.UntilPage("PasswordMode");
  ann.Until("请选择修改密码的方式");
  Shot(ann, "password-mode");
  ann.Click("by_code");
  ann.UntilPage("PasswordSettingPage");
  ann.UntilClosed("PasswordMode");
  EXPECT_EQ(Use<lumiko::PasswordSettingPage>().mode, 1);
  ann.Click("get_code");
  ann.Until("验证码已发送至139****2311");
  ann.Type("verify_code", lumiko_.LastCode("13900002311"));
  ann.Type("password", "new-secret-1");
  ann.Type("password_confirm", "new-secret-1");
  Shot(ann, "password-by-code");
  ann.Click("update_password");
  ann.Until("设置成功");
  ann.UntilClosed("PasswordSettingPage");
  ann.UntilClosed("PasswordSettingPage");
  ann.Click("setpassword");
  ann.UntilPage("PasswordMode");
  ann.Click("by_old");
  ann.UntilClosed("PasswordMode");
  ann.UntilPage("PasswordSettingPage");
  EXPECT_EQ(Use<lumiko::PasswordSettingPage>().mode, 2);
}

INSTANTIATE_TEST_SUITE_P(Screens, LumikoTitles, kLumikoScreens, ScreenName);

}  // namespace
}  // namespace tovimar::test
