#include <gtest/gtest.h>

#include "engine/net/HttpClient.h"
#include "local/state/PasswordChecks.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/lumiko/LumikoLocal.h"
#include "tests/support/net/RawSocket.h"

// The education service guards its port as the platform does: password sign-ins that keep failing
// wait longer, bodies of routes that take no files are capped, and requests without a token signed
// here share one budget while they wait.

namespace tovimar::lumiko {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kMobile = "13800000007";

class ServiceLimitsTest : public test::RuntimeTest {
 protected:
  net::HttpCall SignIn(std::string_view password, std::function<void(int)> answered) {
    net::HttpRequest request{.method = "POST",
                             .url = lumiko_.Url("/api/game/users/authorizations")};
    request.SetJson(Record{{"mobile", kMobile}, {"password", password}});
    return net::Fetch(request, [answered = std::move(answered)](const net::HttpResponse& response) {
      answered(response.status);
    });
  }

  test::LumikoLocal lumiko_;
};

TEST_F(ServiceLimitsTest, PasswordFailuresBeyondTheFreeOnesWaitOnTheServiceClock) {
  lumiko_.SignUp(std::string(kMobile), "secret123");
  for (int failure = 0; failure < local::PasswordChecks::kFreeFailures; ++failure) {
    std::optional<int> status;
    const auto call = SignIn("wrong", [&](int answer) { status = answer; });
    ASSERT_TRUE(RunUntil([&] { return status.has_value(); })) << failure;
    EXPECT_NE(*status, 200);
  }
  // The service's clock stands still, so a sign-in that must wait is not answered at all, not
  // even with the right password.
  bool answered = false;
  const auto held = SignIn("secret123", [&](int) { answered = true; });
  EXPECT_FALSE(RunUntil([&] { return answered; }, 500ms));
  const std::string huge(5 << 20, 'x');
  std::optional<int> status;
  const auto tooLarge = SignIn(huge, [&](int answer) { status = answer; });
  ASSERT_TRUE(RunUntil([&] { return status.has_value(); }));
  EXPECT_EQ(*status, 413);
}

TEST_F(ServiceLimitsTest, OnlyATokenSignedHereTakesAnUploadOutOfTheShareOfTheAnonymous) {
  const std::string token = lumiko_.SignUp(std::string(kMobile), "secret123");
  const auto announce = [&](std::string_view bearer) {
    auto socket = std::make_unique<test::RawSocket>(lumiko_->Port());
    socket->Send(
        fmt::format("PUT /cumulo/b/r/x.zip HTTP/1.1\r\nHost: a\r\nAuthorization: Bearer {}\r\n"
                    "Content-Length: {}\r\n\r\n",
                    bearer, 200 << 20));
    return socket;
  };
  const auto refused = [&](test::RawSocket& socket, Duration limit) {
    return RunUntil([&] { return socket.Received().starts_with("HTTP/1.1 503"); }, limit);
  };
  const auto first = announce("forged");
  const auto second = announce("forged");
  // Once the second is refused the first has been counted, so a refusal of it would be there.
  EXPECT_TRUE(refused(*second, 30s));
  EXPECT_FALSE(refused(*first, 500ms));
  const auto signedIn = announce(token);
  EXPECT_FALSE(refused(*signedIn, 500ms));
}

}  // namespace
}  // namespace tovimar::lumiko
