/*
 * Plays the user page against a local platform: as its owner, as a signed-in visitor, and without
 * a sign-in while the replies shift, fail or overtake each other. A test first fills the platform,
 * signs in where the account matters, and then opens the page. `Open` and `Choose` both end in
 * `Await`, so what follows them sees the answered requests. Results are checked on both sides, in
 * the page's script data and in what the platform has stored.
 */
#include "Mod/DivivurOravEroruvAra/UI/Page.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/Canvas3D.h"
#include "engine/net/HttpClient.h"
#include "host/entities/CustomCharItems.h"
#include "host/entities/EntityManager.h"
#include "host/online/UserRecord.h"
#include "host/online/WeVoraItemManager.h"
#include "tests/support/host/HostTest.h"
#include "tests/support/local/LocalPlatform.h"
#include "tests/support/ui/UiTest.h"

namespace tovimar::ruz::ui {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

class UserPageJourney : public test::HostTest, protected test::UiDriver {
 protected:
  void SetUp() override {
    // The address must be in the settings before the host starts, or its requests would not go to
    // this platform.
    environment_.settings["platform_url"] = platform_.Url();
    Restart();
    StartHost<>();
  }

  void Publish(int count) {
    for (int i = 1; i <= count; ++i) {
      platform_->Publish("ann", fmt::format("world{}", i), {{"revision.xml", "1"}});
    }
  }
  static void SignIn(const test::Account& account) {
    Use<host::UserRecord>() = {.wevoratoken = account.token,
                               .username = account.username,
                               .wevoraUsername = account.username};
  }
  void Await() {
    // Waiting for the last open request instead of a fixed time also covers a request that an
    // earlier reply sets off. The page is settled afterwards, when all the data is in.
    ASSERT_TRUE(RunUntil([] { return net::PendingRequestCount() == 0; }));
    Settle();
  }
  void Open(Record who) {
    window_ = Page::ShowUserInfoPage(std::move(who), {});
    Await();
  }
  void Choose(std::string_view control) {
    Click(control);
    Await();
  }
  void LoadMore() {
    // The button stands at the end of the list, so a wheel turn far larger than the list brings it
    // into view first.
    Wheel("projects", -1000);
    Choose("加载更多");
  }
  Value Data(const char* key) const {
    // The cast is unchecked: `window_` must hold the page that `Open` has put there.
    return static_cast<Vue&>(*window_).GetGlobalScope()->GetData(key);
  }
  std::size_t ProjectCount() const { return Data("ProjectList").Items().size(); }

  test::LocalPlatform platform_;
  // Initialised through `platform_`, so it has to stay declared after it.
  const test::Account ann_ = platform_.AddUser("ann");
};

TEST_F(UserPageJourney, TheOwnerBrowsesFavoursTurnsAndDresses) {
  Publish(25);
  // `tags` and `scale` have nothing to do with the clothes chosen later. They are stored first to
  // show that saving an avatar keeps them.
  const Record extra{{"tags", List()}, {"TovimarPlayerEntityInfo", Record{{"scale", 2}}}};
  const std::string profile = fmt::format("/core/v0/users/{}", ann_.id);
  ASSERT_EQ(platform_.Call("PUT", profile, Record{{"extra", extra}}, ann_.token).status, 200);
  SignIn(ann_);
  EnterNewWorld();
  Open({});

  EXPECT_EQ(ProjectCount(), 10);
  Choose("favorite24");
  Screenshot("user-works");
  // Pages hold ten projects: 10, then 20, then 25. That makes three list requests, and the button
  // goes once all are loaded.
  LoadMore();
  LoadMore();
  EXPECT_EQ(ProjectCount(), 25);
  EXPECT_EQ(platform_.Count("GET", "/projects?"), 3);
  EXPECT_THAT(ShownTexts(), Not(Contains("加载更多")));

  Choose("作品");
  EXPECT_EQ(FindControl("favorite24").label, "已收藏");
  Choose("我的收藏");
  EXPECT_EQ(ProjectCount(), 1);
  // The second click on the same button takes the favour back, which empties this list and the
  // platform's count.
  Choose("favorite24");
  EXPECT_THAT(ShownTexts(), Contains("还没有作品"));
  EXPECT_EQ(platform_.Call("GET", "/core/v0/projects/favorite", {}, ann_.token).Data()["count"], 0);

  Choose("换装");
  Choose("自定义");
  Choose("红色长发");
  Choose("shirt");
  Choose("绿色上衣");
  const gui::Point middle = BoxOf("avatar").Center();
  Drag(middle, middle + gui::Point{100, 0});
  EXPECT_NEAR(ById<Canvas3D>("avatar").GetScene()->content.camera.rotY, 0.4, 1e-9);
  Screenshot("user-avatar");
  EXPECT_THAT(ShownTexts(), Contains("头发：红色长发"));
  // The skin joins the ids of the chosen parts with a semicolon.
  EXPECT_EQ(Use<host::EntityManager>().GetPlayer()->GetSkin(), "81004;82003");

  const Value stored =
      platform_.Call("GET", "/core/v0/users/profile", {}, ann_.token).Data()["extra"];
  const Record avatar{{"scale", 2},
                      {"asset", host::CustomCharItems::defaultModelFile},
                      {"skin", "81004;82003"},
                      {"assetSkinGoodsItemId", Data("AssetSkinGoodsItemId")}};
  // The records are compared whole, so the test fails if the save drops `tags` or `scale` as well
  // as when it adds a field.
  EXPECT_EQ(stored, Value(Record{{"tags", List()}, {"TovimarPlayerEntityInfo", avatar}}));
  EXPECT_EQ(Use<host::WeVoraItemManager>().GetProfile()["extra"], stored);

  // Done before the bag is opened, so that the tab finds the item when it loads.
  ASSERT_TRUE(Use<host::WeVoraItemManager>().DoExtendedCost(40006));
  Choose("背包");
  EXPECT_THAT(ShownTexts(), Contains("实名认证 × 1"));
  EXPECT_THAT(log_.Text(), Not(HasSubstr("ERROR")));
}

TEST_F(UserPageJourney, AVisitorSeesHonoursAndChangesNothing) {
  const test::Account bob = platform_.AddUser("bob");
  // The follow and the honours are written straight into the database. Of the two honour rows, one
  // is expected in `HonorList`.
  platform_->Sql("INSERT INTO follows VALUES(?, ?)", {bob.id, ann_.id});
  platform_->Sql("INSERT INTO honours VALUES(?1, 1, ''), (?1, 70014, '2024-01-02T00:00')",
                 {ann_.id});
  SignIn(bob);
  Open({{"userId", ann_.id}});

  Choose("荣誉");
  Screenshot("user-visited");
  EXPECT_THAT(ShownTexts(), testing::IsSupersetOf({"ann · 已关注", "完成了实名认证 · 2024-01-02"}));
  EXPECT_THAT(ShownTexts(), Not(Contains("换装")));
  EXPECT_EQ(Data("HonorList").Items().size(), 1);
  EXPECT_EQ(Data("AuthUserId"), bob.id);

  // A visitor has no 换装 tab, so the script function is called directly. The page itself must send
  // no PUT.
  Eval("UpdatePlayerEntityInfo()");
  Await();
  EXPECT_EQ(platform_.Count("PUT", "/users/"), 0);
  const std::string profile = fmt::format("/core/v0/users/{}", ann_.id);
  // This call goes past the page and shows that the platform refuses the change too. It comes
  // after the count above, which it would otherwise raise.
  EXPECT_EQ(platform_.Call("PUT", profile, Record{{"extra", Record()}}, bob.token).status, 400);
}

TEST_F(UserPageJourney, PagesThatShiftFailOrComeLateDoNoHarm) {
  Publish(12);
  Open({{"username", "ann"}});
  // The page has shown 12 to 3. The new project moves each one down a place, so the next page
  // brings 3, 2 and 1. The 3 is dropped as a duplicate, which leaves 12 and not 13.
  platform_->Publish("ann", "newest", {{"revision.xml", "1"}});
  LoadMore();
  EXPECT_EQ(ProjectCount(), 12) << "the tenth came again";

  platform_->AddFault({.on = {"GET", "/projects?"}, .status = 500});
  LoadMore();
  // A failed load ends the list as well, so the page does not keep asking.
  EXPECT_EQ(Data("ProjectListLoadFinish"), true);
  EXPECT_THAT(log_.Text(), HasSubstr("获取用户项目列表失败"));
  platform_->ClearFaults();

  // Both switches run in one script, so the second request is made before the first is answered.
  // The late works must not fill the favourites, which are empty.
  Eval("SetProjectListType('works'), SetProjectListType('favorite')");
  Await();
  EXPECT_EQ(ProjectCount(), 0);

  Open({{"username", "nobody"}});
  EXPECT_THAT(log_.Text(), HasSubstr("获取用户详情失败..."));
  EXPECT_THAT(ShownTexts(), Contains("还没有获取到用户信息"));
}

}  // namespace
}  // namespace tovimar::ruz::ui
