/*
 * Tests the local platform's accounts from outside, over HTTP, raw sockets and Socket.IO: signing
 * in and out, registration, captchas, outside accounts, schools, kicks and play tokens. `Ask`
 * gives the whole response and serves where a refusal is expected, while `Do` gives the answer's
 * data. The platform's state is shared by the steps of a test, so their order matters: codes are
 * requested before they are read with `LastCode`, and expiry is reached by moving the platform's
 * clock instead of waiting.
 */
#include "engine/data/Encoding.h"
#include "engine/data/Jwt.h"
#include "engine/data/PlayToken.h"
#include "engine/data/Secure.h"
#include "engine/data/Url.h"
#include "engine/fs/Search.h"
#include "engine/gui/Image.h"
#include "engine/net/SocketIo.h"
#include "tests/local/LocalTest.h"
#include "tests/support/net/RawSocket.h"

namespace tovimar::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;

constexpr const char* kPhone = "13800138000";

// Shortens the requests that several tests repeat. `ProfileStatus` serves as a probe of a token:
// 200 while it is accepted, 401 once it is not.
class Accounts : public LocalTest {
 protected:
  net::HttpResponse Login(const std::string& name, const std::string& password) {
    return Ask("POST", "users/login", Record{{"username", name}, {"password", password}});
  }

  // Requests a new code at each call and reads it from the platform, so it is called for each step
  // that needs a fresh one.
  std::string PhoneCode() {
    Do("GET", fmt::format("users/cellphone_captcha?cellphone={}", kPhone));
    return platform_.LastCode(kPhone);
  }

  int ProfileStatus(const std::string& token) {
    return Ask("GET", "users/profile", {}, token).status;
  }
};

TEST_F(Accounts, ATokenLastsUntilSignOutOrExpiryAndSurvivesARestart) {
  EXPECT_EQ(Login("ann", "wrong").status, 400);
  // An unknown name and a wrong password get the same body, so the answer doesn't tell which names
  // exist.
  EXPECT_EQ(Login("nobody", "wrong").body, Login("ann", "wrong").body);
  // Gives ann a second token beside `ann_.token`. One is signed out below, the other has to
  // outlive that.
  const Value answer = Login("ann", ann_.password).Data();
  const std::string token = answer["token"].TextOr();
  EXPECT_EQ(answer["id"], ann_.id);
  EXPECT_TRUE(answer["realname"].IsNil() && answer["passwordHash"].IsNil());
  EXPECT_EQ(jwt::Decode(token).value()["username"], "ann");

  // Both tokens were issued before the restart, so their later answers show that sessions are kept
  // on disk.
  platform_.Restart();
  Do("POST", "users/logout", {}, ann_.token);
  EXPECT_EQ(ProfileStatus(ann_.token), 401);
  // Stops one second short of the expiry: for a `tokenExpire` of 3600 the clock moves 3599 seconds
  // and the token still works, and the one second added below ends it.
  platform_->Advance(std::chrono::seconds(answer["tokenExpire"].AsInteger().value() - 1));
  EXPECT_EQ(ProfileStatus(token), 200);
  // Neither the token nor the password may be found as plain text in the platform's files.
  for (const fs::Entry& file : *fs::Search(platform_.Folder(), {.folders = false})) {
    const std::string stored = ReadFile(file.path);
    EXPECT_EQ(stored.find(token), std::string::npos);
    EXPECT_EQ(stored.find(ann_.password), std::string::npos);
  }
  platform_->Advance(1s);
  EXPECT_EQ(ProfileStatus(token), 401);
}

TEST_F(Accounts, PasswordsAreCheckedAsideAndBodiesThatCarryNoFilesAreSmall) {
  // As slow as a real hash, which would hold every other request while it is computed.
  platform_->Sql("UPDATE users SET passwordHash = ? WHERE username = 'ann'",
                 {secure::HashPassword("slow-secret")});
  // Filled in the order in which answers arrive, not in which requests are sent. Declared before
  // `calls`, it is also destroyed after them, so the callbacks' reference stays valid.
  std::vector<int> answered;
  std::vector<net::HttpCall> calls;
  const auto send = [&](std::string method, std::string path, Value body) {
    net::HttpRequest request{.method = std::move(method), .url = platform_.Url(path)};
    // A nil body leaves the request without JSON, as the GET below needs.
    if (!body.IsNil()) request.SetJson(body);
    calls.push_back(net::Fetch(
        request, [&](const net::HttpResponse& response) { answered.push_back(response.status); }));
  };
  for (int attempt = 0; attempt < 3; ++attempt) {
    send("POST", "/core/v0/users/login", Record{{"username", "ann"}, {"password", "wrong"}});
  }
  const local::RequestFilter logins{.target = "/core/v0/users/login"};
  // All three logins must have reached the platform before the quick request is sent, or its early
  // answer would prove nothing.
  ASSERT_TRUE(RunUntil([&] { return platform_->Requests(logins).size() == 3; }));
  send("GET", "/core/v0/wevoras/currentTime", {});
  ASSERT_TRUE(RunUntil([&] { return answered.size() == 4; }));
  // The 200 belongs to the request sent last. If checking passwords held up the others, it would
  // stand behind the three 400s.
  EXPECT_EQ(answered, (std::vector<int>{200, 400, 400, 400}));
  EXPECT_EQ(Login("ann", "slow-secret").status, 200);

  // 5 << 20 is 5,242,880 characters, more than a login's body may have, hence 413.
  const std::string huge(5 << 20, 'x');
  EXPECT_EQ(Ask("POST", "users/login", Record{{"username", "ann"}, {"password", huge}}).status,
            413);
}

TEST_F(Accounts, OnlyATokenSignedHereTakesABodyOutOfTheShareOfTheAnonymous) {
  // Bodies announced and never sent, each within a file route's limit, two beyond the share.
  const auto announce = [&](std::string_view token) {
    // The socket is handed back to the caller because the announced body counts only while its
    // connection is open.
    auto socket = std::make_unique<RawSocket>(platform_->Port());
    socket->Send(fmt::format(
        "POST /core/v0/repos/x/files/a.bin HTTP/1.1\r\nHost: a\r\nAuthorization: Bearer {}\r\n"
        "Content-Length: {}\r\n\r\n",
        token, 200 << 20));
    return socket;
  };
  // The limit is the longest wait for an expected refusal, but the full waiting time where none is
  // expected. That is why the first check allows 30 seconds and the others half a second.
  const auto refused = [&](RawSocket& socket, Duration limit) {
    return RunUntil([&] { return socket.Received().starts_with("HTTP/1.1 503"); }, limit);
  };
  const auto first = announce("forged");
  const auto second = announce("forged");
  // Once the second is refused the first has been counted, so a refusal of it would be there.
  EXPECT_TRUE(refused(*second, 30s));
  EXPECT_FALSE(refused(*first, 500ms));
  const auto signedIn = announce(ann_.token);
  // The first forged announcement is still open, and a second of the same size was refused beside
  // it. Only the valid token makes the difference here.
  EXPECT_FALSE(refused(*signedIn, 500ms));
}

TEST_F(Accounts, RegistersByPhoneAndResetsThePassword) {
  Record form{{"username", "ANN"},
              {"password", "first"},
              {"cellphone", kPhone},
              {"captcha", PhoneCode()},
              {"isBind", true}};
  // Names are compared without regard to case, so "ANN" collides with ann. The refusal doesn't use
  // up the phone code, which the same form sends again for "carl".
  EXPECT_EQ(Ask("POST", "users/register", form).status, 409);
  form.Set("username", "carl");
  EXPECT_EQ(Do("POST", "users/register", form)["realname"], kPhone);
  // The whole list is compared, so a further field given out to a stranger, such as the phone
  // number, would fail the test.
  EXPECT_EQ(Do("GET", fmt::format("users?cellphone={}", kPhone)),
            (List{Record{{"id", 3}, {"username", "carl"}, {"nickname", "carl"}}}));
  // The user is named by "PP" and the Base64 of a small JSON text. Its 19 bytes end in the padding
  // `==`, which is why the result is encoded for the URL.
  EXPECT_EQ(Do("GET", "users/PP" + url::Encode(base64::Encode(R"({"username":"carl"})")))["id"], 3);
  const std::string token =
      Do("POST", "users/login",
         Record{{"cellphone", kPhone}, {"cellphoneCaptcha", PhoneCode()}})["token"]
          .TextOr();

  const Record reset{{"key", kPhone}, {"password", "second"}, {"captcha", PhoneCode()}};
  EXPECT_EQ(Do("POST", "users/reset_password", reset), "OK");
  // The same form a second time is refused, as its code has been used.
  EXPECT_EQ(Ask("POST", "users/reset_password", reset).status, 400);
  // This token was issued before the reset, which ends it along with the old password.
  EXPECT_EQ(ProfileStatus(token), 401);
  EXPECT_EQ(Login("carl", "first").status, 400);
  // The bound phone number also serves as the name to sign in with.
  EXPECT_EQ(Login(kPhone, "second").status, 200);
}

TEST_F(Accounts, ACodeEndsWithTimeOrWrongGuesses) {
  const auto verify = [&](const std::string& code) {
    return Ask("POST", "users/cellphone_captcha_verify",
               Record{{"cellphone", kPhone}, {"captcha", code}})
        .status;
  };
  std::string code = PhoneCode();
  EXPECT_EQ(verify(code), 200);
  // Five wrong guesses spend the code: the right one, accepted before them, is refused as the
  // sixth.
  for (int guess = 0; guess < 5; ++guess) EXPECT_EQ(verify("none"), 400);
  EXPECT_EQ(verify(code), 400);

  // A new code, so the guesses above can't be what refuses it. Ten minutes to the second is
  // already too late.
  code = PhoneCode();
  platform_->Advance(10min);
  EXPECT_EQ(verify(code), 400);
}

TEST_F(Accounts, AnAddressIsBoundToOneUser) {
  const auto bind = [&](const Account& user) {
    Do("GET", "users/email_captcha?email=a%2Bb%40c.d");
    return Ask("POST", "users/email_captcha",
               Record{{"email", "a+b@c.d"}, {"captcha", platform_.LastCode("a+b@c.d")}},
               user.token);
  };
  EXPECT_EQ(bind(ann_).Data()["data"], true);
  EXPECT_EQ(bind(bob_).status, 409);
}

TEST_F(Accounts, APictureCaptchaIsDrawnAndServesOneRegistration) {
  const std::string key = Do("GET", "wevoras/svg_captcha?png=true")["key"].TextOr();
  const gui::Image picture = *gui::Image::Decode(Ask("GET", "wevoras/captcha/" + key).body);
  // An all-white image of the same size must differ, which shows that something was drawn.
  EXPECT_NE(picture, gui::Image(picture.Width(), picture.Height(), gui::kWhite));

  Record form{{"key", key},
              {"captcha", platform_.LastCode(key)},
              {"username", "carl"},
              {"password", "first"}};
  // The captcha is checked first and then used to register; the check alone must not spend it.
  Do("POST", "wevoras/svg_captcha", form);
  Do("POST", "users/register", form);
  // Another name, so the refusal can't come from "carl" being taken. What is left is the captcha,
  // used once already.
  form.Set("username", "dora");
  EXPECT_EQ(Ask("POST", "users/register", form).status, 400);
}

TEST_F(Accounts, AnOutsideAccountIsAuthorisedBoundAndThenSignsIn) {
  // The third part of the state is the port the application listens on. The last one has angle
  // brackets, to show that the page escapes what it prints.
  const std::string state = url::Encode("WECHAT|WIN32|8100|<n>");
  const std::string page = "/connect/qrconnect?state=" + state + "&redirect_uri=";
  EXPECT_THAT(Ask("GET", page + platform_.Url("/p/third-login")).body, HasSubstr("8100|&lt;n&gt;"));
  // An address outside the platform is refused as the place to return to.
  EXPECT_EQ(Ask("GET", page + "http://elsewhere/").status, 400);

  const std::string back =
      Ask("GET", "/oauth/weixin/grant?account=w&state=" + state).headers["Location"];
  // Two redirects are followed by hand: the grant leads to `back`, and `back` leads to the
  // application on port 8100, with the state unchanged in its query.
  const url::Parts application = url::Parse(Ask("GET", back).headers["Location"]).value();
  const Record returned = url::ParseQuery(application.query);
  EXPECT_EQ(application.port, 8100);
  EXPECT_EQ(returned["state"], "WECHAT|WIN32|8100|<n>");

  // No user belongs to the outside account yet, so the answer has a token but no username. That
  // token opens no profile; it only serves to bind the account at the login below.
  const Value unbound = Do("POST", "oauth_users/weixin", returned);
  EXPECT_TRUE(unbound["username"].IsNil());
  EXPECT_EQ(ProfileStatus(unbound["token"].TextOr()), 401);
  // The code in `returned` was exchanged above and can't be used again.
  EXPECT_EQ(Ask("POST", "oauth_users/weixin", returned).status, 400);
  Do("POST", "users/login",
     Record{{"username", "ann"}, {"password", ann_.password}, {"oauthToken", unbound["token"]}});

  // A new code for the same outside account "w" now signs in as ann, without her password.
  const Value bound =
      Do("POST", "oauth_users/weixin", Record{{"code", platform_.OutsideCode("weixin", "w")}});
  EXPECT_EQ(Do("GET", "users/profile", {}, bound["token"].TextOr())["username"], "ann");
}

TEST_F(Accounts, SchoolsAreFoundJoinedAndRegistered) {
  // A user without a school gets an empty record, not an error.
  EXPECT_EQ(Do("GET", "users/school", {}, ann_.token), Record{});
  // A region takes in those below it: school 1 lies in 440305, as shown further down, and is found
  // under 44.
  EXPECT_EQ(Column(Do("GET", "schools?regionId=44")["rows"], "id"), (List{1, 2, 5}));
  // Name and type have to match together.
  EXPECT_EQ(Column(Do("GET", "schools?name=示例&type=小学")["rows"], "id"), (List{1, 3}));
  EXPECT_EQ(Do("GET", "schools?id=4")["rows"].At(0)["region"]["city"]["name"], "杭州市");

  Do("PUT", "users/school", Record{{"schoolId", 1}}, ann_.token);
  EXPECT_EQ(Do("GET", "users/school", {}, ann_.token)["regionId"], 440305);
  EXPECT_EQ(Do("GET", "schools/1/classes").Items().size(), 2U);
  const Record school{{"type", "小学"}, {"regionId", 4403}, {"name", "新学校"}};
  EXPECT_EQ(Do("POST", "users/school/register", school, bob_.token)["status"], 0);
  // The same school registered twice is a conflict, even for the user who entered it.
  EXPECT_EQ(Ask("POST", "users/school/register", school, bob_.token).status, 409);

  platform_.AddOrganisation(ann_, "Club", 4);
  // The school joined above is listed beside the organisation.
  EXPECT_EQ(Column(Do("GET", "/accounting/org/userOrg", {}, ann_.token)["data"], "fullname"),
            (List{"Club", "示例小学"}));
}

TEST_F(Accounts, SigningInElsewhereKicksOnlyThatUserOut) {
  // Counts acknowledgements apart from other packets, so that `messages` holds just what the
  // platform sends unasked.
  struct Device {
    net::SocketIoClient client;
    List messages;
    int acks = 0;
    // The handler captures `this`, so a device must stay where it was made and is passed by
    // reference or pointer. Declared last, the subscription is destroyed before the members it
    // writes to.
    Subscription listening = client.received.Connect([this](const net::SocketIoPacket& packet) {
      if (packet.type == net::SocketIoPacket::Type::Ack) {
        ++acks;
      } else {
        messages.push_back(packet.payload);
      }
    });
  };
  Device first, second, other;
  const auto send = [&](Device& device, std::string_view event, const std::string& token) {
    // The count so far doubles as the packet's id. Waiting for one more acknowledgement lets the
    // platform finish each event before the next is sent.
    const int before = device.acks;
    device.client.Emit(event, {Record{{"token", token}}}, before);
    ASSERT_TRUE(RunUntil([&] { return device.acks > before; }));
  };
  for (Device* device : {&first, &second, &other}) device->client.Connect(platform_.Url());

  send(first, "app/login", ann_.token);
  send(other, "app/login", bob_.token);
  // Carries ann's id but a foreign signature, so it must not push out her first device. Nor may
  // that device, signing in again, push out itself.
  send(second, "app/login", jwt::Sign({{"userId", ann_.id}}, "forged"));
  send(first, "app/login", ann_.token);
  EXPECT_THAT(first.messages, IsEmpty());

  send(second, "app/login", ann_.token);
  // Each logout's acknowledgement travels the same connection as a kick would and comes after it,
  // so once it is here the messages are complete.
  send(first, "app/logout", "");
  send(other, "app/logout", "");
  ASSERT_EQ(first.messages.size(), 1U);
  EXPECT_EQ(first.messages[0].At(1)["action"], "kickOut");
  EXPECT_THAT(other.messages, IsEmpty());
  // Only the second device still listens for ann; bob's one device has signed out, so a push to
  // him reaches none.
  EXPECT_EQ(platform_->Push(ann_.id, "hello"), 1U);
  EXPECT_EQ(platform_->Push(bob_.id, "hello"), 0U);
}

TEST_F(Accounts, APlayTokenNamesTheSignedInUserUnderTheKeyThatIsServed) {
  EXPECT_EQ(Ask("POST", "users/play-token").status, 401);
  const Value answer = Do("POST", "users/play-token", {}, ann_.token);
  EXPECT_EQ(answer["expires_in"], 300);
  const net::HttpResponse key = Ask("GET", "users/play-token/key");
  ASSERT_EQ(key.status, 200);
  // Knows just the key that the platform serves, so a token signed with another key would fail.
  play_token::Verifier verifier;
  ASSERT_TRUE(verifier.AddKey("wevora", key.body));
  // At the platform's own time, which its clock keeps.
  const std::string token = answer["token"].TextOr();
  // The token's own `iat` is taken as the present, which keeps the check independent of the
  // machine's clock.
  const auto issued = std::chrono::seconds(jwt::Decode(token).value()["iat"].AsInteger().value());
  const auto identity = verifier.Verify(token, play_token::Clock::time_point(issued));
  ASSERT_TRUE(identity) << identity.Message();
  EXPECT_EQ(identity->userId, std::to_string(ann_.id));
  EXPECT_EQ(identity->name, "ann");
  EXPECT_FALSE(identity->employee);
}

}  // namespace
}  // namespace tovimar::test
