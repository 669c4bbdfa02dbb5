/*
 * Runs the sign-in, registration, verification and school services against a simulated platform
 * that can be told to fail, hold or cut short its answers. A test usually starts a service call,
 * waits for its callback through Await or AwaitDone, and then checks three places: the shared
 * store, the remembered sessions and the requests the platform counted. Calls made without a
 * callback are followed by WaitForNetwork or WaitUntil, since their effect arrives later.
 * RestartMods stands for a new start of the program, so what is still there afterwards must have
 * been saved. The aliases below the fixture share it and merely group the tests by subject.
 */
#include "Mod/VudodUrove/api/Socket/SocketApi.h"
#include "Mod/VudodUrove/service/WevoraService/LongConnection.h"
#include "Mod/VudodUrove/service/WevoraService/PlayTimeClock.h"
#include "Mod/VudodUrove/service/WevoraService/Registration.h"
#include "Mod/VudodUrove/service/WevoraService/SchoolAndOrg.h"
#include "Mod/VudodUrove/service/WevoraService/Verification.h"
#include "engine/data/SecretBox.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Time.h"
#include "host/core/Filters.h"
#include "host/core/LocalData.h"
#include "host/online/WeVoraItemManager.h"
#include "tests/support/vudod/VudodTest.h"

namespace tovimar::vudod {
namespace {

using local::Fault;
using Registration::Outcome;
using test::Await;
using test::AwaitDone;
using test::WaitForNetwork;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

constexpr char kPhone[] = "13800000001";

// The helpers that need no platform are static, so lambdas without captures can call them.
// PhoneCode reads the simulated platform and therefore needs the fixture object.
class SessionTest : public test::VudodTest {
 protected:
  static WevoraServiceSession& Service() { return Use<WevoraServiceSession>(); }
  // value() throws when the account is unknown, so a test that expects no session asks
  // SessionsData directly.
  static Session Remembered(std::string_view account) {
    return SessionsData::GetSessionByUsername(account).value();
  }
  static bool CheckToken() {
    return Await<bool>([](auto done) { Service().CheckTokenExpire(done); });
  }
  // Signs in the way a restored session does: the profile is fetched with the token first, and
  // that reply goes to LoginResponse with restored set. The flag is what tells this from a sign-in
  // with a password.
  static void SignInByToken(const std::string& token) {
    const auto profile = Await<Reply>([&](auto done) { Service().LoginWithToken(token, done); });
    AwaitDone([&](auto done) {
      Service().LoginResponse(profile, {.token = token, .restored = true}, done);
    });
  }
  // Requests a new code on each call and returns the last one the platform issued for the phone.
  // The wait matters, because the code exists only once the request has been handled.
  std::string PhoneCode() {
    Await<Reply>([](auto done) { Verification::GetPhoneCaptcha(kPhone, done); });
    return platform_.LastCode(kPhone);
  }
};

using SessionsDataTest = SessionTest;
using RegistrationTest = SessionTest;
using SchoolTest = SessionTest;

// The listener copies the store at the moment the filter runs, so the test checks the order as
// well as the values: the user id and the school flag must already be set when OnWeVoraLogin is
// announced. A fault on the school request must not change that.
TEST_F(SessionTest, ASignInIsAnnouncedOnceTheSchoolsAreKnown) {
  const auto alice = platform_.AddUser("alice");
  platform_.AddOrganisation(alice, "一中", 4);
  platform_->AddFault({.on = {"GET", "/users/school"}});
  List announced;
  const auto listening = Use<host::Filters>().AddFilter("OnWeVoraLogin", [&](Args args) {
    announced = {args[0], GetStore().Get("user/userId"), GetStore().Get("user/hasJoinedSchool")};
  });

  test::SignIn(alice);
  EXPECT_EQ(announced, (List{true, alice.id, true}));
  EXPECT_EQ(GetStore().GetOr(keys::kMyOrg)["fullname"], "一中");
  EXPECT_EQ(GetStore().Get(keys::kIsVerified), false);
  // A fresh sign-in is remembered for seven days, 7 * 86,400 = 604,800 seconds. The comparison is
  // exact, so the clock must not move between the sign-in and this line.
  EXPECT_EQ(Remembered("alice").tokenExpire, UnixTime() + 7 * 86'400);
}

TEST_F(SessionTest, ReadsRolesAndFlagsFromTheAnswer) {
  // A flag of 0 counts as not set: tLevel 2 with student 0 gives a teacher and nothing else. With
  // tLevel 0 and no student or admin flag the user is plain, and freeStudent does not take that
  // away.
  const std::pair<Record, UserType> cases[] = {
      {{{"tLevel", 0}, {"freeStudent", 1}}, {.freeStudent = true, .plain = true}},
      {{{"tLevel", 2}, {"student", 0}}, {.teacher = true}},
      {{{"orgAdmin", 1}, {"student", 1}}, {.orgAdmin = true, .student = true}},
  };
  for (const auto& [user, type] : cases) {
    Service().SetUserLevels(user);
    EXPECT_EQ(GetStore().Get(keys::kUserType), type);
  }
  // The last record has no tLevel, so the 2 from the record before it must still stand.
  EXPECT_EQ(GetStore().Get(keys::kTeacherLevel), 2);

  // A token alone does not sign the user in. The same kind of record is refused with status 201
  // and accepted with 200.
  Service().LoginResponse({Record{{"token", "t"}}, 201}, {});
  EXPECT_FALSE(Service().IsSignedIn());
  // An empty realname still counts as a real name because the field is present, and an email
  // without a phone is enough for the account to count as bound.
  Service().LoginResponse({Record{{"token", "t"}, {"realname", ""}, {"email", "a@b.cn"}}, 200}, {});
  EXPECT_TRUE(Verification::IsRealName() && GetStore().GetOr(keys::kIsBind));
}

TEST_F(SessionTest, TellsWhyASignInFailed) {
  using Kind = LoginFailure::Kind;
  // The kind depends on how far the answer got. A body with the platform's own code and message is
  // shown as "no(1)"; a 503 with plain text gets a general text and the HTTP status; an answer
  // that breaks off is a network failure with code 0.
  const std::tuple<Fault, Kind, const char*> cases[] = {
      {{.status = 400, .body = R"({"code":1,"message":"no"})"}, Kind::Response, "*no(1)"},
      {{.status = 503, .body = "busy"}, Kind::Server, "*系统维护中(503)"},
      {{.kind = Fault::Kind::ShortBody}, Kind::Network, "*网络异常或超时，请检查网络(0)"},
  };
  // Each case is copied, not referenced, because the target is filled into the fault before it is
  // handed over.
  for (auto [fault, kind, message] : cases) {
    fault.on.target = "/users/login";
    platform_->AddFault(fault);
    // The callback receives an empty optional when the sign-in succeeds, so value() below also
    // proves that it failed.
    const auto failure = Await<std::optional<LoginFailure>>(
        [](auto done) { Service().LoginDirectly("alice", "wrong", done); });
    EXPECT_EQ(failure.value().kind, kind);
    EXPECT_EQ(failure->message, message);
  }
}

// A normal sign-out takes effect once the platform agrees. With a 500 the user stays signed in and
// the callback stays silent; with an expired token there is nothing left to end on the platform,
// so the sign-out completes locally.
TEST_F(SessionTest, ASignOutNeedsThePlatformUnlessTheTokenIsDead) {
  SignUp();
  platform_->AddFault({.on = {"POST", "/users/logout"}, .status = 500});
  Service().Logout(LogoutMode::Normal, [] { ADD_FAILURE(); });
  // Without this wait the next check would run before the 500 had arrived and would pass for the
  // wrong reason.
  WaitForNetwork();
  EXPECT_TRUE(Service().IsSignedIn());

  platform_->ExpireTokens();
  AwaitDone([](auto done) { Service().Logout(LogoutMode::Normal, done); });
  EXPECT_FALSE(Service().IsSignedIn());
  // Signing out forgets the password but leaves the token in the remembered session.
  EXPECT_FALSE(Remembered("alice").password);
  EXPECT_TRUE(Remembered("alice").token);
  // Nobody is signed in by now, so this sign-out has nothing to do and must not call back.
  Service().Logout(LogoutMode::KickOut, [] { ADD_FAILURE(); });
}

// Covers two races. First, the held answer to alice's sign-out arrives after bobby has signed in
// and must not sign him out. Second, a sign-in is followed at once by a kick-out, and the answers
// still under way must not bring the token back.
TEST_F(SessionTest, LateAnswersDoNotUndoWhatCameAfterThem) {
  SignUp("alice");
  platform_->AddFault({.on = {"POST", "/users/logout"}, .kind = Fault::Kind::Hold});
  Service().Logout();
  // The sign-out has to reach the platform before bobby signs up; otherwise no answer would be
  // held and the race would not take place.
  test::WaitUntil([&] { return platform_.Count("POST", "/users/logout") == 1; });
  const auto bobby = SignUp("bobby");
  platform_->ReleaseHeld();
  WaitForNetwork();
  EXPECT_EQ(GetStore().Get(keys::kUsername), "bobby");

  Service().LoginResponse({Record{{"token", bobby.token}, {"username", "bobby"}}, 200}, {});
  Service().Logout(LogoutMode::KickOut);
  WaitForNetwork();
  EXPECT_FALSE(Service().GetCurrentUserToken());
}

TEST_F(SessionTest, ATokenIsReplacedADayBeforeItEnds) {
  SignUp();
  // The limit is inclusive. With 86,401 seconds left the check sends no login, with 86,400 it
  // sends exactly one. The check reports true in both cases.
  for (const auto& [left, logins] : {std::pair{86'401, 0}, {86'400, 1}}) {
    // The password is not mentioned here, so the one saved at sign-up stays and the renewal can
    // sign in with it.
    Service().SaveSigninInfo(
        {.account = "alice", .loginServer = "ONLINE", .tokenExpire = UnixTime() + left});
    // Clears the log so that the count below covers the token check alone.
    platform_->ClearRequests();
    EXPECT_TRUE(CheckToken());
    EXPECT_EQ(platform_.Count("POST", "/users/login"), logins);
  }
  EXPECT_TRUE(Service().IsSignedIn());
}

// Bobby's token is used while alice is the remembered account. The saved sign-in stays alice's,
// and the next token check fails and ends the session instead of carrying on as bobby.
TEST_F(SessionTest, AReEntryNeverSwitchesAccounts) {
  SignUp("alice");
  SignInByToken(platform_.AddUser("bobby").token);
  EXPECT_EQ(Service().LoadSigninInfo()->account, "alice");
  EXPECT_FALSE(CheckToken());
  EXPECT_FALSE(Service().IsSignedIn());
}

// A failed check for lack of network says nothing about the password. It must stay, together with
// autoLogin and rememberMe, so that the same check succeeds once the platform answers again.
TEST_F(SessionTest, AReEntryWithoutNetworkKeepsThePassword) {
  const auto alice = SignUp();
  platform_.GoDown();
  EXPECT_FALSE(CheckToken());
  EXPECT_EQ(Remembered("alice").password, alice.password);
  EXPECT_TRUE(Remembered("alice").autoLogin == true && Remembered("alice").rememberMe == true);
  platform_->ClearFaults();
  EXPECT_TRUE(CheckToken());
}

TEST_F(SessionTest, TakesATokenFromTheStartUpLink) {
  // Decoded, the first link ends in usertoken='a.b'c' x. The quote inside the token does not end
  // it, so the result is a.b'c. Double quotes are not accepted as delimiters, so the second link
  // yields no token.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"tovimar://cmd/loadworld%201%20usertoken=%27a.b'c%27 x", "a.b'c"},
      {"tovimar://usertoken=\"abc\"", std::nullopt},
  };
  for (const auto& [link, token] : cases) {
    environment_.settings["url_protocol"] = link;
    // The setting is in place before the restart, so the newly started service finds the link.
    RestartMods();
    EXPECT_EQ(Service().GetUserTokenFromUrlProtocol(), token);
    EXPECT_EQ(Service().GetCurrentUserToken(), token);
    // Having a token from the link is not yet a sign-in; that takes an answer from the platform.
    EXPECT_FALSE(Service().IsSignedIn());
  }
}

TEST_F(SessionTest, TheLongConnectionFollowsTheSession) {
  const auto alice = SignUp();
  // Copied before the sign-out, which clears the token, because the last socket event is expected
  // to carry it.
  const std::string token = *Service().GetCurrentUserToken();
  std::vector<std::int64_t> reasons;
  const auto listening =
      Use<LongConnection>().kickedOut.Connect([&](auto reason) { reasons.push_back(reason); });
  // Pushes again and again until one connection receives it, which shows that the socket is up.
  // The bare text "kickOut" is no record with an action, so it must add no reason.
  test::WaitUntil([&] { return platform_->Push(alice.id, "kickOut") == 1; });
  platform_->Push(alice.id, Record{{"action", "kickOut"}});
  // This push names reason 2. The one before it has no payload and is reported as reason 1, which
  // gives the list 1, 2.
  platform_->Push(alice.id, Record{{"action", "kickOut"}, {"payload", Record{{"reason", 2}}}});
  test::WaitUntil([&] { return reasons.size() == 2; });
  EXPECT_THAT(reasons, ElementsAre(1, 2));

  // An unknown message name is refused. It also leaves no trace among the two events checked
  // below, which are the sign-in with the machine code and the sign-out with the old token.
  EXPECT_FALSE(Use<SocketApi>().SendMsg("nothing", {}));
  Service().Logout(LogoutMode::KickOut);
  test::WaitUntil([&] { return platform_->SocketEvents().size() == 2; });
  const auto events = platform_->SocketEvents();
  EXPECT_EQ(events[0].argument["machineCode"], SessionsData::GetDeviceUUID());
  EXPECT_EQ(events[1].argument, Value(Record{{"token", token}}));
  EXPECT_TRUE(events[0].ackId == 0 && events[1].ackId == 1);
}

// Two measures run side by side. The play time starts again at ResetIndulge, while bedtime follows
// the time of day and is not put off by the reset.
TEST_F(SessionTest, PlayTimeCountsFromTheLastReset) {
  using Event = PlayTimeClock::Event;
  std::vector<Event> events;
  PlayTimeClock clock;
  // The platform's time is moved before the clock starts, so that bedtime falls inside the short
  // spans advanced below.
  platform_->Advance(11h + 10min);
  clock.PreventIndulge([&](Event event) { events.push_back(event); });
  WaitForNetwork();
  // A second call while the clock is running must not replace or join the first callback.
  clock.PreventIndulge([](Event) { ADD_FAILURE(); });
  WaitForNetwork();

  Advance(2398s);
  clock.ResetIndulge();
  // Forty minutes are 2,400 seconds, so this stops one second short, counted from the reset.
  // Without the reset the sum would be 4,797 seconds and the event would long have fired.
  Advance(2399s);
  EXPECT_THAT(events, ElementsAre());
  Advance(2s);
  EXPECT_THAT(events, ElementsAre(Event::FortyMinutes, Event::Bedtime));
  Advance(4h);
  // The 60 includes the bedtime event already seen above. These are then removed so that the play
  // time events can be checked alone, each arriving once and in order.
  EXPECT_EQ(std::ranges::count(events, Event::Bedtime), 60);
  std::erase(events, Event::Bedtime);
  EXPECT_THAT(events, ElementsAre(Event::FortyMinutes, Event::TwoHours, Event::FourHours));
}

// Account names are matched without regard to case, so "Alice", "ALICE" and "alice" are one
// session. Fields left out of a save keep their old values, and a save without a login server is
// refused.
TEST_F(SessionsDataTest, ASaveKeepsWhatItDoesNotMention) {
  EXPECT_FALSE(SessionsData::SaveSession({.account = "alice"}));
  SessionsData::SaveSession({.account = "Alice",
                             .loginServer = "ONLINE",
                             .password = "pw",
                             .token = "tk",
                             .unknown = {{"random_name", "r"}}});
  SessionsData::SaveSession({.account = "bobby", .loginServer = "ONLINE"});
  SessionsData::SetUserLocation(Place::School, "ALICE");
  // Bobby was saved last and has no password, so "pw" shows that the current sign-in is alice's
  // after her location was set.
  EXPECT_EQ(Service().LoadSigninInfo()->password, "pw");

  // With rememberMe false neither the new nor the old password is kept. The token, the place and
  // the unknown fields are not mentioned and have to survive, also across the restart.
  SessionsData::SaveSession(
      {.account = "ALICE", .loginServer = "STAGE", .password = "new", .rememberMe = false});
  RestartMods();
  const Session alice = Remembered("alice");
  EXPECT_TRUE(!alice.password && alice.token == "tk" && alice.where == "SCHOOL");
  EXPECT_EQ(alice.unknown["random_name"], "r");

  // Removing an account that is not selected leaves the selection alone. Removing the selected one
  // leaves no sign-in to load.
  SessionsData::RemoveSession("Bobby");
  EXPECT_EQ(SessionsData::GetSessions().selectedUser, "alice");
  SessionsData::RemoveSession("Alice");
  EXPECT_FALSE(Service().LoadSigninInfo() || SessionsData::GetSessionByUsername("alice"));
}

TEST_F(SessionsDataTest, PlainSecretsAreSealedAndOutliveAMissingKey) {
  // Written through LocalData directly, because SaveSession would seal the password and the plain
  // form could not be tested.
  const Record session{{"account", "alice"}, {"loginServer", "ONLINE"}, {"password", "old-plain"}};
  Use<host::LocalData>().SaveLocalData(
      "sessions", Record{{"allUsers", List{Record{{"value", "alice"}, {"session", session}}}}});
  EXPECT_EQ(Remembered("alice").password, "old-plain");
  // The change has nothing to do with the password, yet writing the session back must seal the
  // plain text it found there.
  SessionsData::SetUserLocation(Place::Home, "alice");
  EXPECT_THAT(Use<host::LocalData>().LoadLocalData("sessions").ToString(),
              Not(HasSubstr("old-plain")));

  const auto keyFile = data_ / SecretBox::kKeyFile;
  const std::string key = test::ReadFile(keyFile);
  // With a damaged key the sealed password reads as absent. Saving must still work and must not
  // fall back to plain text for the new token.
  test::WriteFile(keyFile, "damaged");
  RestartMods();
  EXPECT_FALSE(Remembered("alice").password);
  SessionsData::SaveSession({.account = "alice", .loginServer = "ONLINE", .token = "new-plain"});
  EXPECT_THAT(Use<host::LocalData>().LoadLocalData("sessions").ToString(),
              Not(HasSubstr("new-plain")));

  test::WriteFile(keyFile, key);
  RestartMods();
  // The save made under the damaged key did not mention the password, so its unreadable sealed
  // form had to be carried over untouched. Only then can the old key open it again here.
  EXPECT_EQ(Remembered("alice").password, "old-plain");
}

// The id survives a restart in the same folder but not a copy of the folder, so two copies on one
// machine do not pass for the same device.
TEST_F(SessionsDataTest, ACopyOfTheInstallationIsAnotherDevice) {
  const std::string id = SessionsData::GetDeviceUUID();
  RestartMods();
  EXPECT_EQ(SessionsData::GetDeviceUUID(), id);

  const test::TempFolder copy;
  std::filesystem::copy(data_.Path(), copy.Path(), std::filesystem::copy_options::recursive);
  environment_.dataFolder = copy.Path();
  RestartMods();
  EXPECT_NE(SessionsData::GetDeviceUUID(), id);
}

// Positions are kept by project. Outside a project nothing is stored; then project 7 is written
// twice and project 8 once, which leaves two entries, with x = 3 replacing x = 1 for project 7.
TEST_F(SessionsDataTest, KeepsOnePositionForEachProject) {
  SignUp();
  SessionsData::SetUserLastPosition({.x = 1});
  EXPECT_FALSE(Remembered("alice").allPositions);

  GetStore().Set(keys::kCurrentEnterWorld, {.wvProjectId = 7});
  SessionsData::SetUserLastPosition({.x = 1});
  SessionsData::SetUserLastPosition({.x = 2}, {.projectId = 8});
  SessionsData::SetUserLastPosition({.x = 3, .cameraRotY = 0.5});
  EXPECT_EQ(Remembered("alice").allPositions->size(), 2);
  EXPECT_EQ(SessionsData::GetUserLastPosition()->cameraRotY, 0.5);
  // The account in the key ignores case as well, while bobby has no position in the same project.
  EXPECT_EQ(SessionsData::GetUserLastPosition({8, "Alice"})->x, 2);
  EXPECT_FALSE(SessionsData::GetUserLastPosition({8, "bobby"}));
}

TEST_F(RegistrationTest, TheFormTakesAPhoneOrAPicture) {
  AwaitDone([](auto done) { Verification::FetchCaptcha(done); });
  // GetCaptcha gives the address of the picture. Fetching it makes the platform draw the code that
  // the next line reads under the captcha key.
  EXPECT_EQ(net::FetchAndWait({.url = Verification::GetCaptcha()}).status, 200);
  const std::string picture = platform_.LastCode(GetStore().GetOr(keys::kCaptchaKey));
  EXPECT_TRUE(Await<Reply>([&](auto done) { Verification::CaptchaVerify(picture, done); }).Ok());

  // The first form has a phone of ten digits and goes through on the picture code, which the check
  // above has not used up. The second has a full number with its own code, so its picture text
  // does not matter.
  const Registration::Form forms[] = {
      {.username = "alice", .password = "secret1", .captcha = picture, .cellphone = "1380000000"},
      {"bobby", "secret2", "unused", kPhone, PhoneCode(), true},
  };
  for (const auto& form : forms) {
    EXPECT_TRUE(Await<Outcome>([&](auto done) { Registration::Register(form, done); }).SignedIn());
    EXPECT_EQ(GetStore().Get(keys::kIsBind), form.isBind);
    EXPECT_EQ(Remembered(form.username).password, form.password);
  }
  EXPECT_TRUE(Await<bool>([](auto done) { Verification::CheckPhonenumberExist(kPhone, done); }));

  // The code from the registration is not reused; signing in by phone takes a new one. The account
  // is found by the number alone and must be bobby's.
  const std::string code = PhoneCode();
  const auto reply =
      Await<Reply>([&](auto done) { Service().LoginWithPhoneNumber(kPhone, code, done); });
  EXPECT_EQ(reply.data["username"], "bobby");
}

TEST_F(RegistrationTest, EveryFailureHasACodeAndAMessage) {
  const auto attempt = [](const std::string& name) {
    return Await<Outcome>(
        [&](auto done) { Registration::RegisterWithAccount(name, "secret", done); });
  };
  // The account is created but the sign-in after it fails. The outcome therefore carries an id
  // together with code 9, which lets a caller tell this from a failed registration.
  platform_->AddFault({.on = {"POST", "/users/login"}});
  const Outcome halfWay = attempt("alice");
  EXPECT_TRUE(halfWay.id && halfWay.code == 9 && halfWay.message == "注册成功，登录失败");

  // The name is taken because the first attempt did create the account. This time there is no id.
  const Outcome taken = attempt("alice");
  EXPECT_TRUE(!taken.id && taken.code && !taken.message.empty());

  // The body holds no code of the platform's, so the HTTP status 404 becomes the code and a
  // general text the message.
  platform_->AddFault({.on = {"POST", "/users/register"}, .status = 404, .body = "gone"});
  const Outcome unknown = attempt("bobby");
  EXPECT_TRUE(unknown.code == 404 && unknown.message == "未知错误");
}

TEST_F(RegistrationTest, AnOutsideAccountIsBoundOnce) {
  // The service and the simulated platform use different names for the same provider, hence two
  // arguments. Each check gets a new code for the same outside user.
  const auto check = [&](const char* platform, const char* provider) {
    const std::string code = platform_.OutsideCode(provider, "someone");
    return Await<Verification::OauthUser>(
        [&](auto done) { Verification::CheckOauthUserExisted(platform, code, done); });
  };
  const auto bind = [](const char* name, const std::string& token) {
    return Await<Outcome>([&](auto done) {
      Registration::RegisterAndBindThirdPartyAccount(name, "secret", token, done);
    });
  };
  const auto unbound = check("WECHAT", "weixin");
  EXPECT_FALSE(unbound.username);
  EXPECT_TRUE(bind("alice", *unbound.token).SignedIn());
  EXPECT_EQ(check("WECHAT", "weixin").username, "alice");
  // The outside account already belongs to alice, so using its token for a second name is a
  // conflict with code 409.
  const Outcome again = bind("bobby", *unbound.token);
  EXPECT_TRUE(again.code == 409 && again.message.empty());

  // An existing account can take a further provider: signing in with the token binds QQ to alice
  // beside WeChat.
  const std::string qq = *check("QQ", "qq").token;
  Await<Reply>(
      [&](auto done) { Service().LoginAndBindThirdPartyAccount("alice", "secret", qq, done); });
  EXPECT_EQ(check("QQ", "qq").username, "alice");
}

TEST_F(RegistrationTest, AVerifiedUserGetsTheCertificate) {
  SignUp();
  // CheckVerify runs after the answer has arrived, since the certificate depends on its result. A
  // wrong code must leave the user without the item.
  const auto verify = [](const std::string& code) {
    Await<Reply>([&](auto done) { Verification::ClassificationPhone(kPhone, code, done); });
    Verification::CheckVerify();
    return Use<host::WeVoraItemManager>().HasGSItem(70014);
  };
  EXPECT_FALSE(verify("wrong"));
  EXPECT_TRUE(verify(PhoneCode()));
}

TEST_F(RegistrationTest, FindsWhatIsTaken) {
  SignUp("alice");
  // A plus sign in a query is read as a space unless it is escaped, and question marks have a
  // meaning in a URL too. Such values show that the text reaches the platform unchanged.
  const char* email = "a+b@example.cn";
  const auto emailTaken = [&] {
    return Await<bool>([&](auto done) { Verification::CheckEmailExist(email, done); });
  };
  EXPECT_FALSE(emailTaken());
  Await<Reply>([&](auto done) { Verification::GetEmailCaptcha(email, done); });
  Await<Reply>([&](auto done) { Verification::BindEmail(email, platform_.LastCode(email), done); });
  EXPECT_TRUE(emailTaken());

  for (const std::string name : {"alice", "a???b"}) {
    const auto user = Await<std::optional<Record>>(
        [&](auto done) { Verification::CheckUsernameExist(name, done); });
    EXPECT_EQ(user.has_value(), name == "alice");
  }
  const auto found = Await<Reply>([](auto done) {
    Verification::GetUsersByUsernames({"alice", "none"}, done);
  });
  // Unknown names are left out of the answer, so two names give a count of 1.
  EXPECT_EQ(found.data["count"], 1);
}

TEST_F(SchoolTest, FindsRegistersAndJoinsASchool) {
  using Kind = WevoraServiceSchoolAndOrg::RegionKind;
  SignUp();
  auto& schools = Use<WevoraServiceSchoolAndOrg>();
  std::optional<Id> region;
  // Each step looks below the region found by the step before; the province has none above it. The
  // three lookups cost one request in all, so the later ones are answered from what is already
  // loaded.
  for (const Kind kind : {Kind::Province, Kind::City, Kind::Area}) {
    const auto found = Await<List>([&](auto done) { schools.GetSchoolRegion(kind, region, done); });
    region = found.at(0)["id"].AsInteger();
  }
  EXPECT_EQ(platform_.Count("GET", "/regions"), 1);

  // The space and the ampersand in the name test the escaping, as an open ampersand would cut the
  // search text short.
  const auto made =
      Await<Reply>([&](auto done) { schools.SchoolRegister("小学", *region, "星 & 月", done); });
  const Id id = made.data["id"].AsInteger().value();
  EXPECT_EQ(
      Await<List>([&](auto done) { schools.SearchSchoolByName("星 & 月", region, "小学", done); }),
      Await<List>([&](auto done) { schools.SearchSchoolBySchoolId(id, done); }));

  // No school has this id, so the change fails and the joined flag must stay false.
  EXPECT_FALSE(Await<bool>([&](auto done) { schools.ChangeSchool(id + 1, done); }));
  EXPECT_EQ(GetStore().Get(keys::kHasJoinedSchool), false);
  EXPECT_TRUE(Await<bool>([&](auto done) { schools.ChangeSchool(id, done); }));
  EXPECT_EQ(GetStore().Get(keys::kHasJoinedSchool), true);
  EXPECT_EQ(Use<host::WeVoraItemManager>().school["name"], "星 & 月");
  EXPECT_EQ(SessionsData::GetAnonymousInfo()["lastSchoolId"], id);
  // The last school is kept in the anonymous record, and writing that must not make it the
  // selected user.
  EXPECT_EQ(SessionsData::GetSessions().selectedUser, "alice");
}

}  // namespace
}  // namespace tovimar::vudod
