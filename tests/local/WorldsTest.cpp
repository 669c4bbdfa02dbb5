#include <cstdlib>

#include "engine/data/Encoding.h"
#include "engine/data/Url.h"
#include "engine/fs/Zip.h"
#include "engine/gui/Image.h"
#include "tests/local/LocalTest.h"

namespace tovimar::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using namespace std::string_literals;

/// Project 1 is ann's "house", with two files.
class Worlds : public LocalTest {
 protected:
  Worlds() { platform_->Publish("ann", "house", {{"revision.xml", "3"}, {"a/b.txt", "abc"}}); }

  static std::string Repo(std::string_view rest) {
    return fmt::format("repos/ann%2Fworld_house/{}", rest);
  }

  net::HttpResponse Save(std::string method, const std::string& path, std::string_view content,
                         const Account& user) {
    return Ask(std::move(method), Repo("files/" + url::Encode(path)),
               Record{{"encoding", "base64"}, {"content", base64::Encode(content)}}, user.token);
  }

  List Found(std::string_view query) {
    return Column(Do("GET", fmt::format("/es/v0/projects?{}", query))["hits"], "id");
  }
};

TEST_F(Worlds, FilesAreCommitsThatGitCanCheckOut) {
  const std::string first = Do("GET", Repo("commitInfo"))["commitId"].TextOr();
  const Value tree = Do("GET", Repo("tree?recursive=true"));
  EXPECT_EQ(tree.At(0)["children"].At(0)["id"], "f2ba8f84ab5c1bce84a7b441cb1959cfc7093b7f");

  EXPECT_EQ(Save("POST", "世界/a b+.bin", "\0\xFF"s, ann_).status, 200);
  EXPECT_EQ(Save("POST", "empty", "", ann_).status, 200);
  Do("DELETE", Repo("files/a%2Fb.txt"), {}, ann_.token);
  EXPECT_EQ(Save("PUT", "revision.xml", "3", ann_).status, 200);
  EXPECT_THAT(Do("GET", Repo("commitInfo"))["message"].TextOr(), HasSubstr("revision.xml"));
  EXPECT_EQ(Ask("GET", Repo("files/a%2Fb.txt/raw")).status, 404);
  EXPECT_EQ(Ask("GET", Repo("files/a%2Fb.txt/raw?commitId=" + first)).body, "abc");
  EXPECT_EQ(Column(Do("GET", Repo("tree")), "path"), (List{"empty", "revision.xml", "世界"}));

  const std::string clone =
      fmt::format("git -C '{0}' fsck --strict 2>/dev/null && git clone -q '{0}' '{1}'",
                  platform_->RepositoryFolder(1).string(), (data_ / "c").string());
  ASSERT_EQ(std::system(clone.c_str()), 0);
  EXPECT_EQ(ReadFile(data_ / "c/世界/a b+.bin"), "\0\xFF"s);
}

TEST_F(Worlds, WrongWritesAreRefused) {
  const std::tuple<const char*, const char*, int> cases[] = {
      {"POST", "a/b.txt", 409},   {"PUT", "new", 404},   {"POST", "a", 409},
      {"POST", "a/b.txt/c", 409}, {"POST", "../x", 400}, {"POST", "a//x", 400},
      {"POST", ".GIT/x", 400},    {"DELETE", "a", 404}};
  const Value before = Do("GET", Repo("commitInfo"));
  for (const auto& [method, path, status] : cases) {
    EXPECT_EQ(Save(method, path, "x", ann_).status, status) << method << " " << path;
  }
  EXPECT_EQ(Save("POST", "new", "x", bob_).status, 400);
  EXPECT_EQ(Save("POST", "new", "x", {}).status, 401);
  EXPECT_EQ(Ask("PUT", "worlds/1", Record{{"commitId", std::string(40, 'a')}}, ann_.token).status,
            404);
  EXPECT_EQ(Do("GET", Repo("commitInfo")), before);
}

TEST_F(Worlds, ArchivesComeAtThreeAddressesAndPrivateOnesToMembersOnly) {
  const Value world = Do("GET", "projects/1/detail")["world"];
  const std::string commit = world["commitId"].TextOr();
  platform_->Publish("ann", "house", {{"revision.xml", "4"}});
  Do("PUT", "projects/1", Record{{"visibility", 1}}, ann_.token);

  for (const std::string& path :
       {url::Parse(world["archiveUrl"].TextOr())->Target() + "&private=true",
        Repo("download?ref=" + commit), "/ann%2Fworld_house-" + commit + ".zip"}) {
    EXPECT_EQ(Ask("GET", path).status, 401) << path;
    EXPECT_EQ(Ask("GET", path, {}, bob_.token).status, 400) << path;
    const zip::Reader archive = *zip::Reader::FromBytes(Ask("GET", path, {}, ann_.token).body);
    EXPECT_EQ(archive.Entries().at(0).name, "world_house/");
    EXPECT_EQ(*archive.Read("world_house/a/b.txt"), "abc");
  }
  EXPECT_EQ(Column(Do("GET", Repo("tree"), {}, ann_.token), "path"), List{"revision.xml"});
}

TEST_F(Worlds, ACourseOrHomeworkReleaseGivesItsCommitToAnySignedInUser) {
  const std::string first = Do("GET", "projects/1/detail")["world"]["commitId"].TextOr();
  platform_->Publish("ann", "house", {{"revision.xml", "4"}});
  Do("PUT", "projects/1", Record{{"visibility", 1}}, ann_.token);
  platform_->Sql(
      "INSERT INTO releases VALUES('course', 7, 3, 0, 1, ?), "
      "('homework', 7, 3, 1, 1, 'master')",
      {first});

  const auto archive = [&](std::string_view query) {
    return *zip::Reader::FromBytes(Ask("GET", query, {}, bob_.token).body);
  };
  EXPECT_EQ(*archive("ai/courses/download?preRelease=false&aiCourseId=7&releaseId=3")
                 .Read("world_house/revision.xml"),
            "3");
  EXPECT_EQ(*archive("ai/homeworks/download?preRelease=true&aiHomeworkId=7&releaseId=3")
                 .Read("world_house/revision.xml"),
            "4");

  const std::pair<const char*, int> refused[] = {
      {"ai/courses/download?preRelease=true&aiCourseId=7&releaseId=3", 404},
      {"ai/homeworks/download?preRelease=false&aiHomeworkId=7&releaseId=3", 404},
      {"ai/courses/download?preRelease=1&aiCourseId=7&releaseId=3", 400},
      {"ai/courses/download?preRelease=false&releaseId=3", 400}};
  for (const auto& [query, status] : refused)
    EXPECT_EQ(Ask("GET", query, {}, bob_.token).status, status) << query;
  EXPECT_EQ(Ask("GET", "ai/courses/download?preRelease=false&aiCourseId=7&releaseId=3").status,
            401);
}

TEST_F(Worlds, AProjectIsCreatedUpdatedAndRemoved) {
  const auto create = [&](const char* name) {
    return Ask("POST", "projects", Record{{"name", name}}, ann_.token);
  };
  EXPECT_EQ(create("house").status, 409);
  EXPECT_EQ(create("../x").status, 400);
  EXPECT_EQ(create("abc1").Data()["id"], 2);
  EXPECT_EQ(Do("GET", "repos/ann%2Fworld_base32_mfrggmi/tree"), List{});
  EXPECT_EQ(create("third").status, 200);
  EXPECT_EQ(create("fourth").Data()["code"], 17);

  Do("PUT", "projects/1", Record{{"extra", Record{{"imageUrl", "i"}}}}, ann_.token);
  Do("PUT", "worlds/1", Record{{"extra", Record{{"worldTagName", "Home"}}}}, ann_.token);
  const Value detail = Do("GET", "projects/1/detail", {}, ann_.token);
  EXPECT_EQ(detail["extra"], (Record{{"worldTagName", "house"}, {"imageUrl", "i"}}));
  EXPECT_EQ((List{detail["revision"], detail["world"]["revision"], detail["level"],
                  detail["memberCount"]}),
            (List{3, 3, 2, 1}));
  EXPECT_EQ(Do("GET", "joinedWorlds?worldName=house", {}, ann_.token), List{detail["world"]});
  EXPECT_EQ(Column(Do("GET", "joinedWorlds?x-per-page=2&x-page=2", {}, ann_.token), "worldName"),
            List{"third"});

  EXPECT_EQ(Ask("DELETE", "projects/1", {}, bob_.token).status, 400);
  Do("DELETE", "projects/1", {}, ann_.token);
  EXPECT_EQ(Ask("GET", Repo("tree")).status, 404);
  EXPECT_FALSE(std::filesystem::exists(platform_->RepositoryFolder(1)));
}

TEST_F(Worlds, AnAcceptedApplicantMayWriteButNotManage) {
  const Value id =
      Do("POST", "applies", Record{{"objectId", 1}, {"objectType", 5}, {"applyId", bob_.id}},
         bob_.token)["id"];
  const std::string decide = "applies/" + id.TextOr();
  EXPECT_EQ(
      Do("GET", "applies?objectId=1&objectType=5", {}, ann_.token).At(0)["object"]["username"],
      "bob");
  EXPECT_EQ(Ask("PUT", decide, Record{{"state", 1}}, bob_.token).status, 400);
  Do("PUT", decide, Record{{"state", 1}}, ann_.token);

  const Value members = Do("GET", "members?objectId=1&objectType=5");
  EXPECT_EQ(Column(members, "username"), (List{"ann", "bob"}));
  EXPECT_EQ(Save("POST", "new", "x", bob_).status, 200);
  EXPECT_EQ(Ask("PUT", "projects/1", Record{{"visibility", 1}}, bob_.token).status, 400);
  EXPECT_EQ(Ask("DELETE", "members/" + members.At(0)["id"].TextOr(), {}, ann_.token).status, 400);

  Do("DELETE", "members/" + members.At(1)["id"].TextOr(), {}, ann_.token);
  Record bulk{{"objectId", 1}, {"objectType", 5}, {"memberIds", List{bob_.id, 99}}};
  EXPECT_EQ(Ask("POST", "members/bulk", bulk, ann_.token).status, 404);
  EXPECT_EQ(Do("GET", "joinedWorlds", {}, bob_.token), List{});
  bulk.Set("memberIds", List{bob_.id});
  Do("POST", "members/bulk", bulk, ann_.token);
  EXPECT_EQ(Do("GET", "projects/1/detail", {}, bob_.token)["level"], 2);
}

TEST_F(Worlds, ALockHoldsWhileItsHeartbeatLasts) {
  platform_.AddMember(1, bob_);
  const Record beat{{"pid", 1}, {"mode", "exclusive"}};
  Do("POST", "worldlocks", Record{{"pid", 1}, {"mode", "exclusive"}, {"password", 1234}},
     ann_.token);
  platform_->Advance(90s);
  EXPECT_EQ(Do("POST", "worldlocks", beat, ann_.token)["password"], 1234);
  platform_->Advance(90s);
  EXPECT_EQ(Do("GET", "worldlocks?pid=1", {}, bob_.token)["owner"]["username"], "ann");
  EXPECT_EQ(Ask("POST", "worldlocks", beat, bob_.token).status, 409);
  EXPECT_EQ(Ask("DELETE", "worldlocks", beat, bob_.token).status, 409);

  platform_->Advance(30s);
  EXPECT_EQ(Do("POST", "worldlocks", beat, bob_.token)["password"], Value());
  Do("DELETE", "worldlocks", beat, bob_.token);
  EXPECT_EQ(Do("GET", "worldlocks?pid=1", {}, ann_.token), Value());
}

TEST_F(Worlds, RatingsStarsAndFavouritesArePerUser) {
  Do("POST", "projectRates", Record{{"projectId", 1}, {"rate", 20}}, bob_.token);
  Do("PUT", "projectRates/1", Record{{"rate", 80}}, bob_.token);
  EXPECT_EQ(Column(Do("GET", "projectRates?projectId=1", {}, bob_.token), "rate"), List{80});
  EXPECT_EQ(Do("GET", "projectRates?projectId=1", {}, ann_.token), List{});

  Do("POST", "projects/1/star", {}, bob_.token);
  EXPECT_EQ(Ask("POST", "projects/1/star", {}, bob_.token).status, 409);
  const auto starsSince = [&](const char* day) {
    const Record query{{"projectId", Record{{"$in", List{1, 2}}}},
                       {"createdAt", Record{{"$gt", day}}}};
    return Do("POST", "projectStars/search", query, bob_.token)["count"];
  };
  EXPECT_EQ(starsSince("2024-03-15"), 1);
  EXPECT_EQ(starsSince("2024-03-16"), 0);

  Do("POST", "favorites", Record{{"objectId", 1}}, bob_.token);
  EXPECT_EQ(Do("POST", "favorites/search", Record{{"objectId", Record{{"$in", List{1}}}}},
               bob_.token)["count"],
            1);
  EXPECT_EQ(Column(Do("GET", "projects/favorite", {}, bob_.token)["rows"], "favorite"), List{1});
  EXPECT_EQ(Do("GET", "projects/favorite", {}, ann_.token)["rows"], List{});
}

TEST_F(Worlds, TheExplorerShowsUploadedPublicProjects) {
  platform_->Publish("bob", "tower",
                     {{"revision.xml", "1"}, {"tag.xml", "<a><w name='高&lt;塔'/></a>"}});
  platform_->Publish("bob", "secret", {{"revision.xml", "1"}});
  Do("PUT", "projects/3", Record{{"visibility", 1}}, bob_.token);
  platform_->Publish("bob", "unsent", {});
  Do("GET", "projects/1/visit");

  EXPECT_EQ(Found("sys_tags=tovimar专用&sort=score"), (List{1, 2}));
  EXPECT_EQ(Found("sys_tags=x|tovimar专用&sort=updated_at"), (List{2, 1}));
  EXPECT_EQ(Found("per-page=1&page=2"), List{2});
  for (const char* query : {"q=塔", "q=TOW", "q=2", "q=bob"})
    EXPECT_EQ(Found(query), List{2}) << query;
  EXPECT_THAT(Found("q=%25"), IsEmpty());

  const Value tags = Do("POST", "systemTags/search")["rows"];
  platform_->Sql("INSERT INTO projectTags VALUES(2, ?)", {tags.At(1)["id"]});
  const Record both{{"tagIds", List{tags.At(0)["id"], tags.At(1)["id"]}}};
  EXPECT_EQ(Column(Do("POST", "projects/searchForTovimar", both)["rows"], "id"), List{2});
  EXPECT_EQ(
      Column(Do("POST", "projects/searchForTovimar", Record{{"projectIds", List{1, 3}}})["rows"],
             "id"),
      List{1});
  Do("PUT", "users/school", Record{{"schoolId", 1}}, ann_.token);
  EXPECT_EQ(Column(Do("GET", "projects/mySchools?classId=-1", {}, ann_.token)["rows"], "id"),
            List{1});

  EXPECT_THAT(Ask("GET", "/u/bob").body, AllOf(HasSubstr("高&lt;塔"), Not(HasSubstr("secret"))));
  EXPECT_THAT(Ask("GET", "/pbl/project/2/").body, HasSubstr("/loadworld 2"));
  EXPECT_THAT(Ask("GET", "/RecommendedWorldList.md").body, HasSubstr("### tower\n"));
  EXPECT_EQ(Ask("GET", "/p?url=http://elsewhere/&token=t").headers["Location"], "/");
  const Value code = Do("POST", "projects/shareWxacode", Record{{"projectId", 1}})["wxacode"];
  EXPECT_TRUE(gui::Image::Decode(net::FetchAndWait({.url = code.TextOr()}).body));
}

TEST_F(Worlds, AnUploadTokenServesItsOwnKey) {
  const auto upload = [&](const Value& token, const std::string& key) {
    net::HttpRequest request{.method = "POST", .url = platform_.Url("/")};
    const net::FormPart parts[] = {
        {"file", "\0jpeg"s, "p.jpg"}, {"token", token.TextOr()}, {"key", key}};
    EXPECT_TRUE(request.SetMultipart(parts));
    return net::FetchAndWait(request).status;
  };
  EXPECT_EQ(Ask("GET", "/ts-storage/files/1-a.jpg/token", {}, bob_.token).status, 400);
  const Value token = Do("GET", "/ts-storage/files/1-a.jpg/token", {}, ann_.token)["data"]["token"];
  EXPECT_EQ(upload(token, "2-a.jpg"), 401);
  EXPECT_EQ(upload(token, "1-a.jpg"), 200);
  const Value file =
      Do("POST", "/ts-storage/files/list", Record{{"key", "1-a.jpg"}}, ann_.token)["data"].At(0);
  EXPECT_EQ(net::FetchAndWait({.url = file["downloadUrl"].TextOr()}).body, "\0jpeg"s);

  const Record face{{"projectId", 1}, {"filename", "0"}};
  EXPECT_EQ(Ask("POST", "/ts-storage/panoramas/uploadToken", face, bob_.token).status, 400);
  const Value grant = Do("POST", "/ts-storage/panoramas/uploadToken", face, ann_.token)["data"];
  EXPECT_EQ(upload(grant["token"], grant["key"].TextOr()), 200);
}

}  // namespace
}  // namespace tovimar::test
