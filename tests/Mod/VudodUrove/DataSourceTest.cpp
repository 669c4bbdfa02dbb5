#include "Mod/VudodUrove/helper/WevoraGen.h"
#include "Mod/VudodUrove/service/GenerateMdService.h"
#include "Mod/VudodUrove/service/GitService/GithubService.h"
#include "Mod/VudodUrove/service/GitService/GitlabService.h"
#include "engine/fs/Files.h"
#include "host/ui/MessageBox.h"
#include "host/ui/PageManager.h"
#include "tests/Mod/VudodUrove/GitHostFakes.h"
#include "tests/support/vudod/VudodTest.h"

namespace tovimar::test {
namespace {

using namespace vudod;
using testing::HasSubstr;
using testing::StartsWith;
using MaybeId = std::optional<Id>;
using MaybeText = std::optional<std::string>;

const std::string kBegin = "<!-- BEGIN_AUTOGEN: do NOT edit in this block -->\r\n";
const std::string kEnd = "<!-- END_AUTOGEN-->\r\n";
const std::string kBinary("\x89PNG\0\xff", 6);

TEST(WevoraGenTest, OnlyTheFirstCompleteBlockIsRewritten) {
  const std::string fresh = kBegin + "new\n" + kEnd;
  const std::string old = kBegin + "old\r\n" + kEnd;
  const std::string unended = kBegin + "old<!-- END_AUTOGEN-->";
  const std::pair<std::string, std::string> cases[] = {
      {"", fresh},
      {"intro\r\n" + old + "\r\noutro", "intro\r\n" + fresh + "outro"},
      {old + old, fresh + old},
      {unended, fresh + unended},
      {"<!--  BEGIN_AUTOGEN: do NOT edit in this block -->x<!--END_AUTOGEN -->\n", fresh},
      {text::ToLower(kBegin) + kEnd, fresh + text::ToLower(kBegin) + kEnd}};
  for (const auto& [page, expected] : cases) {
    EXPECT_EQ(WevoraGen::SetAutoGenContent(page, "new\n"), expected) << page;
  }
  EXPECT_EQ(WevoraGen::GetContent(old), "\r\nold\r\n");
  EXPECT_EQ(WevoraGen::GetAutoGenContent("intro" + old).position, 3U);
}

TEST(WevoraGenTest, CommandsAreReadBackAndCardsKeepTheirValues) {
  const Record arguments{{"userid", 7}};
  EXPECT_EQ(WevoraGen::getCommand("List", WevoraGen::setCommand("List", arguments)), arguments);
  EXPECT_TRUE(WevoraGen::getCommand("List", "```@List\nno JSON\n```\n").empty());

  const std::string card = WevoraGen::GetTovimarCommand({.download = "a%2F{b}"});
  EXPECT_THAT(card, StartsWith("```@Tovimar\nstyleID: 0\npreview:\n    src: \n"));
  EXPECT_THAT(card, HasSubstr("\ndownload:\n    name: ''\n    link: a%2F{b}\n"));
  EXPECT_THAT(card, HasSubstr("\nenter:\n    name: ''\n    link: a%2F{b}\n"));
  EXPECT_THAT(card, HasSubstr("\ninnerModal: {}\n"));
}

class DataSourceTest : public VudodTest {
 protected:
  void SetUp() override {
    VudodTest::SetUp();
    gitlab_.emplace();
    github_.emplace();
    UseSource("gitlab");
    GetStore().Set(keys::kGithubSignIn,
                   {github_->Url(), "ann", "ann", {"token", "secret"}, {"token", "secret"}});
  }

  void UseSource(std::string type) {
    GetStore().Set(keys::kDataSourceInfo, {std::move(type), "site", "secret",
                                           gitlab_->Url("/api/v4"), gitlab_->Url(), "ann"});
  }

  std::optional<FakeGitlab> gitlab_;
  std::optional<FakeGithub> github_;
};

TEST_F(DataSourceTest, GitlabListingsGoOnUntilAnEmptyOrAFailedPage) {
  for (int i = 0; i < 249; ++i) gitlab_->repositories["w"][std::to_string(i)] = "x";
  gitlab_->repositories["empty"];
  const auto summary = [](auto start) {
    const auto reply = Await<Reply>(start);
    return fmt::format("{} {}", reply.data.Items().size(), reply.status);
  };
  const auto tree = [](auto done) { GitlabService::GetTree("w", "c1", done); };
  EXPECT_EQ(summary(tree), "249 200");
  EXPECT_EQ(gitlab_->requests.back(),
            "GET /api/v4/projects/ann%2Fw/repository/tree"
            "?recursive=true&ref=c1&page=4&per_page=100");
  EXPECT_EQ(summary([](auto done) { GitlabService::GetCommits("w", {}, done); }), "1 200");
  EXPECT_EQ(summary([](auto done) { GitlabService::GetCommits("w", {true}, done); }), "150 200");
  EXPECT_EQ(summary([](auto done) { GitlabService::GetCommits("empty", {}, done); }), "0 200");
  gitlab_->failing = "&page=2";
  EXPECT_EQ(summary(tree), "99 500");
}

TEST_F(DataSourceTest, GitlabProjectsAreFoundOrMade) {
  using namespace GitlabService;
  gitlab_->repositories["World_ABC"];
  EXPECT_EQ(Await<MaybeId>([](auto done) { GetProjectIdByName("world_abc", done); }), 1);
  EXPECT_EQ(Await<MaybeId>([](auto done) { Create("World_ABC", done); }), 1);
  EXPECT_EQ(Await<MaybeId>([](auto done) { Create("world_abc", done); }), 2);
  EXPECT_EQ(Await<Reply>([](auto done) { GetSingleProject("world_abc", done); }).data["id"], 2);
  Await<Reply>([](auto done) { DeleteResp(2, done); });
  gitlab_->failing = "POST";
  EXPECT_EQ(Await<MaybeId>([](auto done) { Create("world_abc", done); }), std::nullopt);
}

TEST_F(DataSourceTest, GitlabFilesComeBackByteForByte) {
  using namespace GitlabService;
  gitlab_->repositories["w"];
  const std::string path = "图/a.png";
  const auto raw = [&] {
    return Await<MaybeText>([&](auto done) { GetContentWithRaw("w", path, "", done); });
  };
  int expectedStatus = 201;
  for (const std::string& content : {kBinary, std::string(R"({ "a": 1 })"), std::string()}) {
    const auto written = Await<WriteResult>([&](auto done) { Upload("w", path, content, done); });
    EXPECT_TRUE(written.success);
    EXPECT_EQ(written.reply.status, std::exchange(expectedStatus, 200));
    EXPECT_EQ(Await<MaybeText>([&](auto done) { GetContent("w", path, "", done); }), content);
    EXPECT_EQ(raw(), content);
  }
  for (const bool existed : {true, false}) {
    EXPECT_EQ(Await<bool>([&](auto done) { DeleteFile("w", path, done); }), existed);
  }
  EXPECT_EQ(raw(), std::nullopt);
  EXPECT_FALSE(Await<WriteResult>([&](auto done) { Upload("none", path, "x", done); }).success);

  const auto archive = Await<Result<std::string>>([](auto done) { DownloadZIP("w", "c1", done); });
  EXPECT_EQ(*fs::ReadFile(*archive), "PK ref=c1");
}

TEST_F(DataSourceTest, AGitlabRevisionIsReadOnlyFromThePlatformsOwnServer) {
  const auto read = [&](const std::string& archiveUrl, bool isGetMine) {
    platform_->AddFault(
        {.on = {"GET", "/detail"},
         .status = 200,
         .body = R"({"userId":5,"world":{"worldName":"abc","archiveUrl":")" + archiveUrl + "\"}}"});
    const auto answer = Await<std::optional<RevisionReply>>(
        [&](auto done) { GitlabService::GetWorldRevision(1, isGetMine, done); });
    return answer ? answer->revision : -1;
  };
  platform_->AddFault(
      {.on = {"GET", "/git_ann/world_abc/raw/master/revision.xml"}, .status = 200, .body = "12"});
  EXPECT_EQ(read("http://elsewhere/git_ann/a.zip", false), -1);
  EXPECT_EQ(read(platform_.Url("/git_ann/a.zip"), true), -1);
  EXPECT_EQ(read(platform_.Url("/git_ann/a.zip"), false), 12);
}

TEST_F(DataSourceTest, ANameThatGitlabRejectsIsShownToTheUser) {
  EXPECT_FALSE(GitlabService::CheckSpecialCharacter("my_世界.xml"));
  Advance(500ms);
  EXPECT_FALSE(host::FindPage(host::MessageBox::kPageName));
  EXPECT_TRUE(GitlabService::CheckSpecialCharacter("my world.xml"));
  Advance(500ms);
  EXPECT_TRUE(host::FindPage(host::MessageBox::kPageName));
}

TEST_F(DataSourceTest, GithubWritesReportWhatTheHostAnswered) {
  using namespace GithubService;
  const auto world = RepositoryName::OfFolder("abc");
  const auto sha = [&] {
    return Await<Reply>([&](auto done) { getContent(world, "d/a#1", done); }).data["sha"].TextOr();
  };
  EXPECT_FALSE(Await<bool>([&](auto done) { upload(world, "d/a#1", kBinary, done); }));
  Await<Reply>([&](auto done) { create(world, done); });
  EXPECT_TRUE(Await<bool>([&](auto done) { upload(world, "d/a#1", kBinary, done); }));
  EXPECT_FALSE(Await<bool>([&](auto done) { update(world, "d/a#1", "x", "stale", done); }));
  EXPECT_FALSE(Await<bool>([&](auto done) { Delete(world, "d/a#1", "stale", done); }));
  EXPECT_EQ(github_->repositories["world_abc"]["d/a#1"], kBinary);
  EXPECT_TRUE(Await<bool>([&](auto done) { update(world, "d/a#1", "x", sha(), done); }));
  EXPECT_EQ(Await<Reply>([&](auto done) { getTree(world, done); }).data["tree"].At(1)["path"],
            "d/a#1");
  EXPECT_TRUE(Await<bool>([&](auto done) { Delete(world, "d/a#1", sha(), done); }));
  EXPECT_EQ(Await<Reply>([&](auto done) { deleteResp(world, "secret", done); }).status, 204);
  EXPECT_EQ(Await<Reply>(getAllresponse).data, List());
  EXPECT_THAT(log_.Text(), testing::Not(HasSubstr("secret")));
}

TEST_F(DataSourceTest, SitePagesAreCreatedUpdatedAndRemovedOnEitherHost) {
  using namespace GenerateMdService;
  EXPECT_FALSE(GenIndexMD());
  GetStore().Set("user/userinfo", Record{{"username", "ann"}, {"_id", 7}});
  for (auto [type, host] :
       {std::pair<const char*, FakeGitHost*>{"gitlab", &*gitlab_}, {"github", &*github_}}) {
    SCOPED_TRACE(type);
    UseSource(type);
    auto& pages = host->repositories["site"];
    AwaitDone(GenIndexMD);
    EXPECT_EQ(pages["ann/tovimar/index.md"],
              kBegin + "```@WorldList\n{\n  \"userid\": 7\n}\n```\n" + kEnd);
    for (const char* revision : {"1", "2"}) {
      AwaitDone([&](auto done) {
        GenWorldMD({.worldsName = "world_a", .revision = revision, .readme = "mine"}, done);
      });
    }
    EXPECT_THAT(pages["ann/tovimar/world_a.md"], HasSubstr("version:\n    text: 2\n"));
    EXPECT_THAT(pages["ann/tovimar/world_a.md"], testing::EndsWith(kEnd + "mine"));
    AwaitDone([](auto done) { DeleteWorldMD("a", done); });
    EXPECT_EQ(pages.size(), 1U);
  }
  UseSource("other");
  EXPECT_FALSE(DeleteWorldMD("a"));
  EXPECT_THAT(WevoraGen::GetReadmeFile(), StartsWith("# Tovimar"));
}

}  // namespace
}  // namespace tovimar::test
