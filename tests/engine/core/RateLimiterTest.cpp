#include "engine/runtime/RateLimiter.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::test {
namespace {

using RateLimiterTest = RuntimeTest;

TEST_F(RateLimiterTest, AHistoryOfMessagesPassesAtOnceAndTheRestAtTheRate) {
  // One a second over the last four: four pass now, the next four seconds later.
  RateLimiter limiter("test-limiter", 1, 4);
  std::vector<int> sent;
  for (int n = 0; n < 6; ++n) EXPECT_TRUE(limiter.Submit([&sent, n] { sent.push_back(n); }));
  EXPECT_EQ(sent.size(), 4);
  Advance(3999ms);
  EXPECT_EQ(sent.size(), 4);
  Advance(1ms);
  EXPECT_EQ(sent, (std::vector{0, 1, 2, 3, 4, 5}));

  // A quiet spell lets a new burst through.
  Advance(10s);
  for (int n = 6; n < 10; ++n) limiter.Submit([&sent, n] { sent.push_back(n); });
  EXPECT_EQ(sent.size(), 10);
}

TEST_F(RateLimiterTest, TooManyWaitingAreDropped) {
  RateLimiter limiter("test-limiter", 1, 1);
  int sent = 0;
  for (std::size_t n = 0; n <= RateLimiter::kMaxWaiting; ++n) {
    EXPECT_TRUE(limiter.Submit([&sent] { ++sent; }));
  }
  EXPECT_FALSE(limiter.Submit([&sent] { ++sent; }));
  Advance(100s);
  EXPECT_EQ(sent, RateLimiter::kMaxWaiting + 1);
}

}  // namespace
}  // namespace tovimar::test
