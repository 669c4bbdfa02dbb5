#include <chrono>
#include <string_view>

#include <fmt/format.h>

#include "Mod/Lumiko/cellar/GUI/PersonalData/Skin.h"
#include "engine/gui/Screen.h"
#include "host/ui/PageManager.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/journeys/lumiko/TouchProfile.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// A pupil goes through the skins of her personal centre as a child does: every filter, every page
// and the description, with the education service stopping under her and coming back.

namespace tovimar::test {
namespace {

using namespace std::chrono_literals;

constexpr char kMobile[] = "13900005401";
constexpr char kPassword[] = "dress-54";

class LumikoDressUp : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  App& InTheHall() {
    App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
    SignUpIntoTheHall(app, lumiko_, {GetParam().width, GetParam().height},
                      {kMobile, kPassword, "小装"});
    return app;
  }

  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-dress-{}-{}", name, GetParam().name));
  }

  LumikoLocal lumiko_;
};

// Every option of both filters can be picked over the skins beneath it, the description and the
// pages answer, and a series picked while the service is away says that its skins did not come
// and shows no page count, and shows them once it is back.
TEST_P(LumikoDressUp, EveryFilterAndPageAnswersAndASeriesPickedWhileTheServiceIsAwayComesBack) {
  App& app = InTheHall();
  app.Click("ClickChange");
  app.UntilPage("NewUserInfo");
  app.Until("阳光少年");
  Shot(app, "skins");
  app.Click("skin_item_1");
  app.Click("skin_desc");
  app.Until("初始的皮肤，干净利落");
  Shot(app, "skins-description");

  auto& skins = Use<lumiko::Skin>();
  struct Pick {
    const char* toggle;
    const char* option;
    Value chosen;
  };
  const Pick picks[] = {
      {"gender_toggle", "gender_3", Value(3)}, {"gender_toggle", "gender_1", Value(1)},
      {"gender_toggle", "gender_2", Value(2)}, {"owner_toggle", "owner_0", Value("0")},
      {"owner_toggle", "owner_1", Value(1)},   {"owner_toggle", "owner_all", Value()},
      {"gender_toggle", "gender_all", Value()}};
  for (const Pick& pick : picks) {
    app.Click(pick.toggle);
    if (std::string_view(pick.option) == "gender_3") Shot(app, "skins-series");
    app.Click(pick.option);
    const bool gender = std::string_view(pick.toggle) == "gender_toggle";
    EXPECT_EQ(gender ? skins.selected_gender : skins.selected_ownership, pick.chosen)
        << pick.option << " beneath the list of skins";
    EXPECT_FALSE(skins.isGenderListShow || skins.isOwnerListShow) << pick.option;
  }
  app.Until("宇航员");
  app.Click("page_next");
  app.Until("2/2");
  app.Click("page_prev");
  app.Until("1/2");

  lumiko_.Stop();
  app.Click("gender_toggle");
  app.Click("gender_3");
  app.Until("装扮暂时获取不到，请稍后再试");
  EXPECT_FALSE(app.Shows("1/1")) << "a page count of skins that did not come";
  Shot(app, "skins-series-away");
  lumiko_.Restart();
  app.Click("gender_toggle");
  app.Click("gender_3");
  app.Until("宇航员");
  EXPECT_FALSE(app.GetDriver().Find("skin_item_1")) << "another series under the role-play one";
  Shot(app, "skins-series-back");
}

// The next page of skins that finds no service says so, and comes by itself once the service is
// back, rather than leave the grid empty under its pager until the pupil thinks of pressing again.
TEST_P(LumikoDressUp, APageOfSkinsThatDidNotComeComesOnceTheServiceIsBack) {
  App& app = InTheHall();
  app.Click("ClickChange");
  app.UntilPage("NewUserInfo");
  app.Until("1/2");
  lumiko_.Stop();
  app.Click("page_next");
  app.Until("装扮暂时获取不到，请稍后再试");
  EXPECT_FALSE(app.Shows("1/2")) << "a page count of skins that did not come";
  lumiko_.Restart();
  app.Until([&] {
    app.Advance(1s);
    return app.Shows("2/2");
  });
  EXPECT_FALSE(app.Shows("装扮暂时获取不到，请稍后再试"));
  EXPECT_TRUE(app.GetDriver().Find("skin_item_9").has_value()) << "the second page's skins";
  Shot(app, "skins-page-back");
}

// A series chosen while the list of another is on its way is the one whose skins are shown: it is
// asked for once that list answers, and that list is not shown under its title.
TEST_P(LumikoDressUp, ASeriesChosenWhileAnotherListIsOnItsWayIsTheOneShown) {
  App& app = InTheHall();
  app.Click("ClickChange");
  app.UntilPage("NewUserInfo");
  app.Until("阳光少年");
  const std::size_t asked = lumiko_->Requests({"GET", "/skins"}).size();
  lumiko_->AddFault({.on = {"GET", "/skins"}, .kind = local::Fault::Kind::Hold});
  app.Click("gender_toggle");
  app.Click("gender_2");
  app.Until([&] { return lumiko_->Requests({"GET", "/skins"}).size() == asked + 1; });
  app.Click("gender_toggle");
  app.Click("gender_3");
  lumiko_->ReleaseHeld();
  app.Until("宇航员");
  app.Advance(500ms);
  EXPECT_TRUE(app.Shows("角色扮演系列"));
  EXPECT_FALSE(app.Shows("元气少女")) << "the girls' series under the role-play one";
  EXPECT_FALSE(app.GetDriver().Find("skin_item_2")) << "the girls' series under the role-play one";
  EXPECT_EQ(lumiko_->Requests({"GET", "/skins"}).size(), asked + 2) << "one list at a time";
  Shot(app, "skins-series-chosen-meanwhile");
}

// 下一页 pressed while the list of a series just chosen is on its way turns the pages of that
// series, not of the list before it: the role-play series has one page, so she stays on it.
TEST_P(LumikoDressUp, APageTurnedWhileAChosenSeriesIsOnItsWayKeepsToThatSeries) {
  App& app = InTheHall();
  app.Click("ClickChange");
  app.UntilPage("NewUserInfo");
  app.Until("1/2");
  const std::size_t asked = lumiko_->Requests({"GET", "/skins"}).size();
  lumiko_->AddFault({.on = {"GET", "/skins"}, .kind = local::Fault::Kind::Hold});
  app.Click("gender_toggle");
  app.Click("gender_3");
  app.Until([&] { return lumiko_->Requests({"GET", "/skins"}).size() == asked + 1; });
  app.Click("page_next");
  lumiko_->ReleaseHeld();
  app.Until("宇航员");
  app.Advance(500ms);
  EXPECT_TRUE(app.Shows("1/1"));
  Shot(app, "skins-turned-meanwhile");
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoDressUp, kEveryProfile, ProfileName);

}  // namespace
}  // namespace tovimar::test
