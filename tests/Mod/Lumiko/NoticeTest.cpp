/*
 * Checks the announcements: their badges and shortened titles, the five-minute limit on fetching,
 * and the delayed page in the main hall. Tests add announcements to the local service and read
 * them through the one Notice object, whose updateTime decides whether the list is fetched again.
 * World loads are reported by calling OnWorldLoaded directly, and Advance then runs the delay
 * before the page shows.
 */
#include "Mod/Lumiko/cellar/Notice/Notice.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/runtime/Time.h"
#include "host/ui/PageManager.h"
#include "tests/support/lumiko/LumikoTest.h"

namespace tovimar::lumiko {
namespace {

constexpr std::int64_t kDay = 86'400;

// Takes fractions and negative values: -6.9 days are 596,160 seconds ago. The result is local time
// in the service's format.
std::string DaysFromNow(double days) {
  return FormatTime("%Y-%m-%d %H:%M:%S",
                    ToLocalTime(UnixTime() + static_cast<std::int64_t>(days * kDay)));
}

class NoticeTest : public test::LumikoTest {
 protected:
  void Announce(std::string_view title) {
    lumiko_->Sql(
        fmt::format("INSERT INTO announcements(title, content, flag, publishTime) VALUES "
                    "('{}', 'a\nb', 0, '{}')",
                    title, DaysFromNow(-1)));
  }
  std::size_t Fetches() { return lumiko_->Requests({"GET", "/game-announcements"}).size(); }
};

TEST_F(NoticeTest, BadgesTitlesLinesAndArticles) {
  Notice& notice = Use<Notice>();
  // News lasts about a week: 6.9 days old still counts and 8 days does not. A future date counts
  // as new, an unreadable one does not.
  EXPECT_FALSE(Notice::IsNew(DaysFromNow(-8)));
  EXPECT_TRUE(Notice::IsNew(DaysFromNow(3)));
  EXPECT_TRUE(Notice::IsNew(DaysFromNow(-6.9)));
  EXPECT_FALSE(Notice::IsNew("soon"));

  const auto badge = [&](std::int64_t flag, const std::string& time) {
    return notice.GetStatus(flag, time).title;
  };
  // A flag goes before the age: 100 days old is still marked with flag 1, and flag 2 needs no time
  // at all. With flag 0 the age decides.
  EXPECT_EQ(badge(1, DaysFromNow(-100)), "火热");
  EXPECT_EQ(badge(2, ""), "限时");
  EXPECT_EQ(badge(0, DaysFromNow(-1)), "新");
  EXPECT_EQ(notice.GetStatus(0, DaysFromNow(-30)).style, "");
  EXPECT_THAT(notice.GetStatus(1, "").style, testing::HasSubstr("width:49px"));

  // Seven characters are cut to six and three dots, while six stay whole. Characters are counted,
  // not bytes, of which each of these takes three in UTF-8.
  EXPECT_EQ(Notice::HandleTitle("寒假活动开始啦"), "寒假活动开始...");
  EXPECT_EQ(Notice::HandleTitle("寒假活动开始"), "寒假活动开始");
  EXPECT_EQ(notice.HandleNotice("一\n二\n三").size(), 3u);
  EXPECT_EQ(notice.content.back(), "三");

  notice.noticeList = {{.id = 1, .title = "a"}, {.id = 1, .title = "b"}};
  ASSERT_NE(notice.GetArticleByID(1), nullptr);
  EXPECT_EQ(notice.GetArticleByID(1)->title, "b") << "the last of the same id";
  EXPECT_EQ(notice.GetArticleByID(9), nullptr);
}

TEST_F(NoticeTest, TheListIsFetchedAtMostEveryFiveMinutesAndAFailureKeepsIt) {
  Notice& notice = Use<Notice>();
  Announce("一");
  EXPECT_EQ(notice.GetNoticeList().size(), 1u);
  Announce("二");
  EXPECT_EQ(notice.GetNoticeList().size(), 1u);
  EXPECT_EQ(Fetches(), 1u);

  // Moves the last fetch five minutes back instead of advancing the clock, so no other timer runs.
  notice.updateTime -= Notice::kRefreshSeconds;
  EXPECT_EQ(notice.GetNoticeList().size(), 2u);
  lumiko_->AddFault({.on = {"GET", "/game-announcements"}, .status = 500});
  notice.updateTime -= Notice::kRefreshSeconds;
  EXPECT_EQ(notice.GetNoticeList().size(), 2u);
  const std::size_t tried = Fetches();
  EXPECT_EQ(notice.GetNoticeList().size(), 2u);
  EXPECT_EQ(Fetches(), tried) << "a failure waits its five minutes too";
}

TEST_F(NoticeTest, TheMainHallShowsThePageOnceTwoSecondsAfterItLoads) {
  Notice& notice = Use<Notice>();
  Lifetime owner;
  notice.StaticInit(owner);
  SystemLumiko& runtime = Use<SystemLumiko>();

  runtime.Coursewares = Record{{"wevora_project_id", 1}};
  notice.OnWorldLoaded();
  EXPECT_FALSE(host::FindPage("Notice")) << "nothing to announce";
  Announce("一");
  // The load above has already fetched an empty list, so the limit is lifted for the new
  // announcement to be seen.
  notice.updateTime = 0;
  notice.OnWorldLoaded();
  Advance(1500ms);
  notice.OnWorldLoaded();
  Advance(1500ms);
  // 3000 ms after the first load but 1500 ms after the second. The next 600 ms make 2100 and pass
  // the delay.
  EXPECT_FALSE(host::FindPage("Notice")) << "the second load starts the two seconds again";
  Advance(600ms);
  ASSERT_TRUE(host::FindPage("Notice"));
  EXPECT_FALSE(notice.showPageFlag);

  host::FindPage("Notice")->CloseWindow();
  Settle();
  // The page has been shown once, so another load of project 1 must not bring it back; nor may the
  // load of project 7.
  notice.OnWorldLoaded();
  runtime.Coursewares = Record{{"wevora_project_id", 7}};
  notice.OnWorldLoaded();
  Advance(3s);
  EXPECT_FALSE(host::FindPage("Notice"));
}

}  // namespace
}  // namespace tovimar::lumiko
