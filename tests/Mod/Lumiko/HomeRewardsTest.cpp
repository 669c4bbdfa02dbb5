#include "Mod/Lumiko/cellar/GUI/Home/HomeRewards.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeSocial.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::lumiko {
namespace {

class HomeRewardsTest : public test::RuntimeTest {};

TEST_F(HomeRewardsTest, CurrentLevelTimeAndClaimState) {
  HomeRewards& rewards = Use<HomeRewards>();
  rewards.RewardList = {{1, {.id = 11, .level = 1, .receive_status = 1, .time_long = 60}},
                        {2, {.id = 12, .level = 2, .receive_status = 0, .time_long = 3725}},
                        {3, {.id = 13, .level = 3, .receive_status = 0, .time_long = 10}}};
  struct Case {
    std::int64_t online;
    int can;
    const char* left;
  };
  for (const Case& c : {Case{0, 0, "01:02:05"}, Case{3724, 0, "00:00:01"},
                        Case{3725, 1, "00:00:00"}, Case{9000, 1, "00:00:00"}}) {
    rewards.OnlineTime = c.online;
    EXPECT_EQ(rewards.CanGetCurrentReward(), c.can) << c.online;
    EXPECT_EQ(rewards.GetTimeString(), c.left) << c.online;
  }
  EXPECT_EQ(rewards.CurrentRewardId(), 12);
  EXPECT_EQ(rewards.CurrentRewardPng(), "home_social_reward2.png");
  rewards.RewardList[2].time_long = 360000 + 61;
  rewards.OnlineTime = 0;
  EXPECT_EQ(rewards.GetTimeString(), "100:01:01") << "hours may take more digits";

  for (auto& [level, reward] : rewards.RewardList) reward.receive_status = 1;
  EXPECT_EQ(rewards.CanGetCurrentReward(), -1);
  EXPECT_EQ(rewards.GetTimeString(), "00:00:00");
  EXPECT_EQ(rewards.CurrentRewardLevel(), 1);
  EXPECT_EQ(rewards.CurrentRewardPng(), "home_social_reward1.png");
  rewards.RewardList = {{7, {.id = 70, .level = 7}}};
  EXPECT_EQ(rewards.CurrentRewardPng(), "") << "only levels 1 to 4 have icons";
}

TEST_F(HomeRewardsTest, WelcomeBackShowsOnlyWhatCame) {
  bool increased = false;
  const auto entries = WelcomeBackEntries(
      Record{{"visit_count", 2}, {"concern_count", 0}, {"like_count", 1}}, &increased);
  ASSERT_EQ(entries.size(), 4U);
  EXPECT_TRUE(increased);
  EXPECT_TRUE(entries[0].bShow && entries[0].show_counts);
  EXPECT_EQ(entries[0].left, 79);
  EXPECT_FALSE(entries[1].bShow);
  EXPECT_TRUE(entries[2].bShow);
  EXPECT_EQ(entries[2].counts, 1);
  EXPECT_FALSE(entries[3].bShow) << "the present entry never shows";
  WelcomeBackEntries(Record{{"visit_count", 0}}, &increased);
  EXPECT_FALSE(increased);
}

TEST_F(HomeRewardsTest, ListEntriesGetTheirDateTimeAndAName) {
  const Value entry =
      CompleteListEntry(Record{{"last_modified_at", "2021-01-05 10:20:30"}, {"nickname", "小明"}});
  EXPECT_EQ(entry["last_modified_date"], Value("2021-01-05"));
  EXPECT_EQ(entry["last_modified_time"], Value("10:20:30"));
  EXPECT_EQ(entry["user_house_name"], Value("小明的家园"));
  EXPECT_EQ(CompleteListEntry(Record{{"user_house_name", "城堡"}})["user_house_name"],
            Value("城堡"));
}

}  // namespace
}  // namespace tovimar::lumiko
