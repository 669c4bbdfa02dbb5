/*
 * Calls the API wrappers over HTTP against a local test platform and checks both what arrives
 * there and what the callbacks receive. In most tests Await or ANSWER waits for a reply, and the
 * platform's recorded requests, its reports or the log are then compared with what is expected.
 * Faults queued on the platform make it answer badly or late, while Elapse and Advance let time
 * pass for retries, spacing and timeouts. Tests whose endpoints depend on a user sign one up or
 * set a token first.
 */
#include "Mod/VudodUrove/api/EventGateway/Events.h"
#include "Mod/VudodUrove/api/Lesson/LessonOrganizations.h"
#include "Mod/VudodUrove/api/Qiniu/Root.h"
#include "Mod/VudodUrove/api/Storage/Files.h"
#include "Mod/VudodUrove/api/Storage/Panoramas.h"
#include "Mod/VudodUrove/api/Wevora/Applies.h"
#include "Mod/VudodUrove/api/Wevora/DragonBoat.h"
#include "Mod/VudodUrove/api/Wevora/Members.h"
#include "Mod/VudodUrove/api/Wevora/ProjectRates.h"
#include "Mod/VudodUrove/api/Wevora/ProjectStar.h"
#include "Mod/VudodUrove/api/Wevora/Projects.h"
#include "Mod/VudodUrove/api/Wevora/Repos.h"
#include "Mod/VudodUrove/api/Wevora/Users.h"
#include "Mod/VudodUrove/api/Wevora/WorldLocks.h"
#include "Mod/VudodUrove/api/Wevora/Worlds.h"
#include "engine/core/Log.h"
#include "engine/data/Digest.h"
#include "engine/net/HttpClient.h"
#include "tests/support/vudod/VudodTest.h"
#include "zem_mod/GoogleAnalytics/LogCollector.h"

namespace tovimar::vudod {
namespace {

using local::Fault;
using test::Await;
using test::Elapse;
using test::WaitForNetwork;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

class ApiTest : public test::VudodTest {
 protected:
  static constexpr char kPath[] = "/wevoras/currentTime";

  /// Asks for kPath and collects every answer.
  void Get(HttpRequest::Request request = {}) {
    // Overwrites any url in the request, so callers set only the other fields, such as form,
    // headers or timeout.
    request.url = kWevoraBaseApi.GetApi() + kPath;
    HttpRequest::GetUrl(request, [this](const Reply& reply) { replies_.push_back(reply); });
  }
  // Needs at least one recorded request, since back() on an empty list is undefined. The result is
  // a copy and stays valid when later requests are recorded.
  local::RecordedRequest LastRequest() { return platform_->Requests().back(); }

  // Filled in order of arrival, which need not be the order of the calls.
  std::vector<Reply> replies_;
};

/// The data of an answer that must be a success.
#define ANSWER(call, ...)                                                                       \
  [&] {                                                                                         \
    const auto reply = Await<Reply>([&](auto done) { call(__VA_ARGS__ __VA_OPT__(, ) done); }); \
    EXPECT_EQ(reply.status, 200) << reply.data;                                                 \
    return reply.data;                                                                          \
  }()

TEST_F(ApiTest, RetriesOnlyWhatMayPass) {
  const struct {
    // A fault with times 5 outlasts the three tries, so 503 is what the caller gets. With times 1
    // only the first try meets 429, and the second ends in 200.
    Fault fault;
    std::vector<int> noTryStatus;
    int tries, status;
  } cases[] = {
      {{.status = 503, .times = 5}, {}, 3, 503},
      {{.status = 429, .times = 1}, {}, 2, 200},
      {{.status = 503, .times = 5}, {400, 503}, 1, 503},
      {{.status = 500, .times = 5}, {}, 1, 500},
      {{.status = 201, .times = 5}, {}, 1, 201},
      {{.kind = Fault::Kind::ShortBody, .times = 5}, {}, 1, 0},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.status);
    c.fault.on.target = kPath;
    // A case uses up at most three of its five faults; without this the rest would spoil the next
    // case, and the old requests would be counted again.
    platform_->ClearFaults();
    platform_->ClearRequests();
    platform_->AddFault(c.fault);
    replies_.clear();

    Get({.noTryStatus = c.noTryStatus});
    Elapse(2099ms);
    // After 2099 ms not even the retried cases have sent a second request. The 10 s that follow
    // are long enough for all the tries.
    EXPECT_EQ(platform_.Count("GET", kPath), 1);
    Elapse(10s);
    EXPECT_EQ(platform_.Count("GET", kPath), c.tries);
    // Failed tries in between are not passed on: the callback runs once, with the final result.
    ASSERT_EQ(replies_.size(), 1);
    EXPECT_EQ(replies_[0].status, c.status);
  }
}

TEST_F(ApiTest, ALateAnswerIsNone) {
  platform_->AddFault({.on = {"GET", kPath}, .kind = Fault::Kind::Hold, .times = 2});
  Get({.timeout = 8s});
  Get({.timeout = 9s});
  // Both requests must have reached the platform and be held there before the clock moves, or the
  // timeouts would not be measured against a held answer.
  test::WaitUntil([&] { return platform_.Count("GET", kPath) == 2; });
  // Eight seconds reach the first request's limit but not the second's nine, so the answers
  // released next count only for the second.
  Advance(8s);
  platform_->ReleaseHeld();
  WaitForNetwork();

  // The replies may come in either order; sorting by status puts the timed-out one, with status 0,
  // first.
  std::ranges::sort(replies_, {}, &Reply::status);
  EXPECT_TRUE(replies_.at(0).status == 0 && replies_[0].data.IsNil());
  EXPECT_TRUE(replies_.at(1).Ok());
}

TEST_F(ApiTest, BuildsTheQueryAndLogsNoSecret) {
  Get({.form = {{"page", 1}, {"desc", true}, {"ids", List{1}}, {"access_token", "hush1"}},
       .headers = {{"X-Key", "hush2"}}});
  WaitForNetwork();
  // The list under ids is left out of the query, and the other fields keep the order of the form.
  EXPECT_EQ(LastRequest().rawQuery, "page=1&desc=true&access_token=hush1");

  // The secrets in the query, the header and this body all begin with the same word, so one search
  // of the log covers all three.
  ANSWER(WevoraUsersApi::Register, Record{{"username", "carol"}, {"password", "hush3"}});
  ANSWER(EventGatewayEventsApi::Send, "behavior", "click.world.npc", Record{{"userId", 0}});
  EXPECT_THAT(log_.Text(), HasSubstr("page=1&desc=true&access_token=******"));
  EXPECT_THAT(log_.Text(), HasSubstr("\"password\""));
  EXPECT_THAT(log_.Text(), Not(HasSubstr("hush")));
  EXPECT_THAT(log_.Text(), Not(HasSubstr("/events/send")));
}

TEST_F(ApiTest, TheTokenGoesOnlyWhereItMay) {
  const auto authorization = [&](const BaseApi& gateway, ApiRequest request) {
    request.path = "/probe";
    Await<Reply>([&](auto done) { gateway.Get(request, done); });
    // Reads the header from the platform's record, so the checks see what was really sent; an
    // empty text stands for no header.
    return platform_->Requests({.target = "/probe"}).back().Header("Authorization");
  };
  EXPECT_EQ(authorization(kWevoraBaseApi, {}), "");
  GetStore().User().SetToken("mine");
  EXPECT_EQ(authorization(kWevoraBaseApi, {}), "Bearer mine");
  EXPECT_EQ(authorization(kEsBaseApi, {}), "Bearer mine");
  // The store still holds the token here. The request's flag suppresses it, and a header given by
  // the caller replaces it.
  EXPECT_EQ(authorization(kWevoraBaseApi, {.notTokenRequest = true}), "");
  EXPECT_EQ(authorization(kWevoraBaseApi, {.headers = {{"Authorization", "own"}}}), "own");
  EXPECT_EQ(authorization(kQiniuBaseApi, {}), "");
}

TEST_F(ApiTest, AFailingPathIsReportedOnce) {
  // The third call goes through another gateway and still adds no report, so a different gateway
  // does not make the failure a new one.
  for (const BaseApi* gateway : {&kWevoraBaseApi, &kWevoraBaseApi, &kStorageBaseApi}) {
    const auto reply = Await<Reply>([&](auto done) { gateway->Get({.path = "/none?a=1"}, done); });
    EXPECT_EQ(reply.status, 404);
    // The pause rules out that later reports are merely delayed by the collector's spacing.
    Elapse(1min);
  }
  const List reports = platform_.Reports();
  ASSERT_EQ(reports.size(), 1);
  EXPECT_EQ(reports[0]["level"], "vudodurove_api_error");
  EXPECT_EQ(reports[0]["title"], "API: GET /none?a=1");
  EXPECT_THAT(reports[0]["body"].TextOr(),
              HasSubstr("httpstatus: 404, url: " + platform_.Url("/core/v0/none?a=1, content: {")));
}

TEST_F(ApiTest, TheCollectorSpacesItsReportsAndKeepsItsDescription) {
  environment_.platform = "win32";
  RestartMods();
  // Made before the sign-up, this collector goes on reporting an anonymous user, while the one
  // made afterwards names alice.
  analytics::LogCollector early;
  SignUp("alice");
  early.Collect({.title = "one"});
  early.Collect({.title = "two"});
  // The first report goes out at once and the second waits a full second: at 999 ms there is still
  // one, and one millisecond later the second is due.
  Elapse(999ms);
  EXPECT_EQ(platform_.Reports().size(), 1);
  Elapse(1ms);
  analytics::LogCollector().Send({.title = "one"});
  WaitForNetwork();

  const List reports = platform_.Reports();
  ASSERT_EQ(reports.size(), 3);
  EXPECT_EQ(reports[1]["os"]["platform"], "windows");
  EXPECT_EQ(reports[1]["user"]["source"], "anonymous");
  EXPECT_EQ(reports[2]["user"], Value(Record{{"name", "alice"}, {"source", "wevora"}}));

  // A report that is lost concerns nobody at the terminal: the log file keeps it.
  std::vector<log::Level> levels;
  // levels is declared before the subscription and so is destroyed after it, which matters because
  // the sink writes to it.
  const Subscription watching = log::AddSink([&](const log::Line& line) {
    if (line.tag == "LogCollector") levels.push_back(line.level);
  });
  platform_->AddFault({.on = {"POST", "/log"}, .status = 404});
  early.Send({.title = "one"});
  WaitForNetwork();
  EXPECT_THAT(log_.Text(), HasSubstr("failed with http code: 404"));
  // Each also passes on an empty list, so the first matcher is needed to show that a line was
  // logged at all.
  EXPECT_THAT(levels, AllOf(Not(IsEmpty()), Each(log::Level::Info)));
}

TEST_F(ApiTest, RefusedCallsSendNothing) {
  const auto never = [](const auto&) { ADD_FAILURE(); };
  WevoraUsersApi::Profile("", never);
  WevoraUsersApi::GetUserByEmail("", never);
  WevoraUsersApi::GetUserByUsernameBase64("", never);
  WevoraProjectsApi::GetProject(0, never);
  WevoraProjectsApi::Visit(0, never);
  WevoraProjectStarApi::Search({1}, never);
  WevoraMembersApi::Bulk(1, ObjectType::Project, {}, never);
  // These names have no extension, nothing before the dot, nothing after it, or a space in the
  // extension.
  for (const char* name : {"README", ".jpg", "photo.", "a.j pg"})
    StorageFilesApi::Token(name, never);
  EXPECT_EQ(net::PendingRequestCount(), 0);
}

TEST_F(ApiTest, TypedTextCannotChangeTheRequest) {
  // The raw path and query are compared, since decoded ones would hide missing escapes. The
  // question mark is added even when the query is empty.
  const auto target = [&](void (*endpoint)(std::string_view, ReplyCallback), const char* text) {
    Await<Reply>([&](auto done) { endpoint(text, done); });
    const auto request = platform_->Requests({.method = "GET"}).back();
    return request.rawPath + '?' + request.rawQuery;
  };
  // Left unescaped, the plus could be read as a space, the ampersand would begin another parameter
  // and the hash would end the query.
  EXPECT_EQ(target(WevoraUsersApi::GetUserByEmail, "a+b&c#@x.cn"),
            "/core/v0/users?email=a%2Bb%26c%23%40x.cn");
  EXPECT_EQ(target(WevoraUsersApi::CellphoneCaptcha, "1&x=2"),
            "/core/v0/users/cellphone_captcha?cellphone=1%26x%3D2");
  // This name gives an encoded form that contains a slash, which must travel as %2F or it would
  // split the path. The final question mark comes from the lambda.
  EXPECT_EQ(target(WevoraUsersApi::GetUserByUsernameBase64, "a???b"),
            "/core/v0/users/PPeyJ1c2VybmFtZSI6ImE%2FPz9iIn0=?");
}

TEST(PagingTest, APageNumberNeedsASize) {
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ((Paging{10, 2}.Query()), "?x-per-page=10&x-page=2");
  EXPECT_EQ(Paging{.xPerPage = 10}.Query(), "?x-per-page=10");
  EXPECT_EQ(Paging{.xPage = 2}.Query(), "");
}

TEST_F(ApiTest, RepositoryFilesComeBackByteForByte) {
  SignUp("player1");
  ANSWER(WevoraProjectsApi::CreateProject, "house");
  const WevoraReposApi::Repository house{"house"};
  const std::string file = "stats/a b.xml";

  ANSWER(WevoraReposApi::CreateFile, house, file, "{ \"a\" : 1.0 }");
  // The name house becomes world_house under the signed-in user. Owner and repository form one
  // path segment, as does the file path, so the slashes within them are escaped.
  EXPECT_EQ(LastRequest().rawPath, "/core/v0/repos/player1%2Fworld_house/files/stats%2Fa%20b.xml");
  // This commit id pins the first content: after the update it still gives the old text, while the
  // branch, even when written in capitals, gives the new empty one.
  const std::string first = ANSWER(WevoraReposApi::CommitInfo, house)["commitId"].TextOr();
  ANSWER(WevoraReposApi::UpdateFile, house, file, "");
  EXPECT_EQ(ANSWER(WevoraReposApi::Raw, house, file, first), "{ \"a\" : 1.0 }");
  EXPECT_EQ(ANSWER(WevoraReposApi::Raw, house, file, "MASTER"), "");

  ANSWER(WevoraReposApi::RemoveFile, house, file);
  // Removing the only file leaves an empty list rather than a failure. The earlier commit still
  // lists the folder, whose child carries its full path.
  EXPECT_EQ(ANSWER(WevoraReposApi::Tree, house, "master"), Value(List()));
  EXPECT_EQ(ANSWER(WevoraReposApi::Tree, house, first).At(0)["children"].At(0)["path"], file);
}

TEST_F(ApiTest, AnUploadSurvivesQuotesAndItsOwnBoundary) {
  const auto alice = SignUp();
  // The content holds a line shaped like the end of a multipart form. An upload cut off there
  // would come back shorter than it was sent.
  const std::string content = "\r\n--WebKitFormBoundary" + digest::Md5("") + "--\r\n";
  const auto permit = Await<StorageFilesApi::UploadPermit>(
      [](auto done) { StorageFilesApi::Token("a.tar.gz", done); });
  // The key is the user's id, a dash, 36 characters and just the last extension, .gz for a.tar.gz.
  // Doubled braces are how fmt writes single ones.
  EXPECT_THAT(permit.key, testing::MatchesRegex(fmt::format("{}-.{{36}}\\.gz", alice.id)));

  // The quote and line break in the file name would break the form's header if written as they
  // are.
  ANSWER(QiniuRootApi::Upload, permit.token, permit.key, "a\"\r\n.gz", content);
  EXPECT_EQ(LastRequest().Header("User-Agent"), "tovimar");
  EXPECT_EQ("http://" + LastRequest().Header("Host"), platform_.Url());
  const Value stored = ANSWER(StorageFilesApi::List, permit.key)["data"].At(0);
  EXPECT_EQ(net::FetchAndWait({.url = stored["downloadUrl"].TextOr()}).body, content);

  // A successful answer without a token must still reach the final callback, even though the
  // permit callback is left empty.
  platform_->AddFault({.on = {"GET", "/token"}, .status = 200, .body = "{}"});
  EXPECT_TRUE(Await<Reply>([](auto done) { StorageFilesApi::Token("a.jpg", {}, done); }).Ok());
}

TEST_F(ApiTest, ThePlatformUnderstandsTheProjectEndpoints) {
  constexpr auto kProject = ObjectType::Project;
  constexpr auto kJoin = WevoraAppliesApi::ApplyType::Join;
  const auto alice = platform_.AddUser("alice");
  const auto carol = platform_.AddUser("carol");
  const ProjectId pid = platform_->Publish("alice", "我的 家", {{"revision.xml", "3"}});

  const auto bobby = SignUp("bobby");
  // Calls whose result is not compared are still checked, because ANSWER expects status 200.
  ANSWER(WevoraAppliesApi::PostApplies, pid, kProject, kJoin, bobby.id, "let me in");
  ANSWER(WevoraProjectRatesApi::CreateProjectRates, pid, 60);
  ANSWER(WevoraProjectRatesApi::UpdateProjectRates, pid, pid, 80);
  EXPECT_EQ(ANSWER(WevoraProjectRatesApi::GetRatedProject, pid).At(0)["rate"], 80);
  ANSWER(WevoraProjectStarApi::Search, std::vector{pid});
  ANSWER(WevoraProjectsApi::Visit, pid);

  // From here on the requests are made as alice, who published the project, to accept bobby's
  // application and add carol.
  test::SignIn(alice);
  const Value apply = ANSWER(WevoraAppliesApi::Applies, pid, kProject, kJoin).At(0);
  ANSWER(WevoraAppliesApi::AppliesId, *apply["id"].AsInteger(), true);
  ANSWER(WevoraMembersApi::Bulk, pid, kProject, std::vector{carol.id});
  const Value members =
      ANSWER(WevoraMembersApi::Members, pid, kProject, WevoraMembersApi::kAllGroups);
  // Alice, bobby and carol make three members, so removing the one at index 2 leaves a count of 2.
  ANSWER(WevoraMembersApi::DeleteMembersId, *members.At(2)["id"].AsInteger());
  EXPECT_EQ(ANSWER(WevoraProjectsApi::GetProject, pid)["memberCount"], 2);

  ANSWER(WevoraWorldLocksApi::UpdateWorldLockRecord,
         WevoraWorldLocksApi::Lock{.pid = pid, .revision = 3});
  // The lock above names no mode, so exclusive is what it gets by default.
  EXPECT_EQ(ANSWER(WevoraWorldLocksApi::GetWorldLockInfo, pid)["mode"], "exclusive");
  ANSWER(WevoraWorldLocksApi::RemoveWorldLockRecord, pid);

  const Value world = ANSWER(WevoraWorldsApi::GetWorldByName, "我的 家").At(0);
  ANSWER(WevoraWorldsApi::UpdateWorldInfo, *world["id"].AsInteger(), Record{{"revision", 4}});
  EXPECT_EQ(ANSWER(WevoraWorldsApi::GetWorldList, Paging{10, 1}).At(0)["revision"], 4);

  ANSWER(WevoraProjectsApi::UpdateProject, pid, Record{{"visibility", 1}});
  ANSWER(WevoraProjectsApi::QueryByWorldNameAndUsername, "我的 家", "alice");
  ANSWER(WevoraProjectsApi::SearchForTovimar, Paging{}, Record{{"projectIds", List{pid}}});
  ANSWER(WevoraProjectsApi::ShareWxacode, pid);
  ANSWER(StoragePanoramasApi::UploadToken, pid, "0");
  // Comes last because the calls above need the project; its world goes with it, which leaves the
  // list empty.
  ANSWER(WevoraProjectsApi::RemoveProject, pid);
  EXPECT_EQ(ANSWER(WevoraWorldsApi::GetWorldList, Paging{}), Value(List()));
}

TEST_F(ApiTest, ThePlatformUnderstandsTheRemainingEndpoints) {
  SignUp();
  EXPECT_TRUE(ANSWER(WevoraUsersApi::RefreshToken)["token"].IsString());
  EXPECT_TRUE(ANSWER(WevoraUsersApi::FetchCaptcha)["key"].IsString());
  ANSWER(WevoraProjectsApi::MySchools, std::nullopt, Paging());
  // An absent class id and an unset paging add nothing, not even parameters without values.
  EXPECT_EQ(LastRequest().rawQuery, "");
  ANSWER(WevoraProjectsApi::MySchools, 5, Paging{.xPerPage = 7, .xPage = 2});
  EXPECT_EQ(LastRequest().rawQuery, "x-per-page=7&x-page=2&classId=5");
  ANSWER(LessonOrganizationsApi::GetUserAllOrgs);
  ANSWER(WevoraDragonBoatApi::Rice, 100);
  ANSWER(WevoraDragonBoatApi::Gifts, 1);
  ANSWER(WevoraDragonBoatApi::Process);
  // The event has no data of its own, so the recorded n comes from the second argument, which is
  // shared with the events in the list.
  ANSWER(EventGatewayEventsApi::Bulk, List{Record{{"category", "behavior"}, {"action", "a"}}},
         Record{{"n", 1}}, Record());
  EXPECT_THAT(platform_.Events("a"), ElementsAre(Value(Record{{"n", 1}})));
}

}  // namespace
}  // namespace tovimar::vudod
