#include "engine/data/Secure.h"
#include "local/state/PasswordChecks.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::local {
namespace {

using namespace std::chrono_literals;

class PasswordChecksTest : public test::RuntimeTest {
 protected:
  /// The verdict that the route would see, once the attempt has waited for `waited`.
  std::optional<bool> Try(const std::string& password, Duration waited, std::string account = "ann",
                          std::string address = "10.0.0.1") {
    bool done = false;
    std::optional<bool> verdict;
    Use<PasswordChecks>().Check({.account = std::move(account),
                                 .address = std::move(address),
                                 .password = password,
                                 .hashes = {hash_}},
                                [&] {
                                  done = true;
                                  verdict = Use<PasswordChecks>().Take(hash_, password);
                                });
    if (waited > Duration::zero()) {
      Advance(waited - 1ms);
      Settle();
      EXPECT_FALSE(done) << "let through early";
      Advance(1ms);
    }
    EXPECT_TRUE(RunUntil([&] { return done; }));
    return verdict;
  }

  const std::string hash_ = secure::HashPassword("right", 1);
};

TEST_F(PasswordChecksTest, RepeatedFailuresWaitLongerAndTheRightPasswordStillWorks) {
  for (int failure = 0; failure < PasswordChecks::kFreeFailures; ++failure) {
    EXPECT_EQ(Try("wrong", {}), false);
  }
  EXPECT_EQ(Try("wrong", 1s), false);
  EXPECT_EQ(Try("wrong", 2s, "ANN", "10.0.0.2"), false);
  EXPECT_EQ(Try("wrong", 2s, "bob"), false);
  EXPECT_EQ(Use<PasswordChecks>().DelayFor("carl", "10.0.0.3"), Duration::zero());
  EXPECT_EQ(Try("right", 4s), true);
  EXPECT_EQ(Use<PasswordChecks>().DelayFor("ann", "10.0.0.1"), Duration::zero());
  EXPECT_EQ(Use<PasswordChecks>().Take(hash_, "right"), std::nullopt);
}

}  // namespace
}  // namespace tovimar::local
