#include <cstdio>

#include "Mod/Lumiko/service/FileDownloader/FileDownloader.h"
#include "Mod/Lumiko/service/LocalService.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/util/cosv5/COS.h"
#include "Mod/Lumiko/util/cosv5/Utils.h"
#include "common/webcache/StoreFactory.h"
#include "engine/core/Text.h"
#include "engine/data/Digest.h"
#include "engine/data/Encoding.h"
#include "engine/data/Json.h"
#include "engine/data/Url.h"
#include "engine/fs/Files.h"
#include "engine/fs/Zip.h"
#include "engine/net/HttpClient.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

namespace tovimar::test {
namespace {

using lumiko::cosv5::COS;
using lumiko::cosv5::CosResponse;

/// What git itself makes of a file, with the line ends that a repository keeps.
std::string GitHashObject(const fs::Path& file) {
  const std::string command =
      fmt::format("git -c core.autocrlf=true hash-object '{}' 2>&1", file.string());
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "popen failed";
  std::string output(128, '\0');
  output.resize(std::fread(output.data(), 1, output.size(), pipe));
  ::pclose(pipe);
  return std::string(text::Trim(output));
}

class LumikoWorldFiles : public Journey {
 protected:
  App& StartSignedIn() {
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    token_ = lumiko_.SignUp("13900000005", "pass-word-5");
    Use<lumiko::Store>().SetToken(token_);
    return app;
  }

  LumikoLocal lumiko_;
  std::string token_;
};

TEST_F(LumikoWorldFiles, AZipGoesUpSignedAndComesBackTheSame) {
  App& app = StartSignedIn();
  zip::Writer world;
  world.Add("house/worldconfig.txt", "name=house\n");
  world.Add("house/blockWorld.lastsave/0_0.raw", std::string(4096, '\x7f'));
  const fs::Path archive = app.data.Path() / "temp" / "house.zip";
  ASSERT_TRUE(world.Save(archive));
  const std::string bytes = fs::ReadFile(archive).ValueOr("");

  Use<lumiko::Store>().SetToken("not-a-token");
  EXPECT_EQ(COS::GetSingleton(), nullptr) << "credentials go to signed-in users only";
  EXPECT_TRUE(app.Shows("获取上传凭证失败"));
  Use<lumiko::Store>().SetToken(token_);
  COS* cos = COS::GetSingleton();
  ASSERT_NE(cos, nullptr);
  EXPECT_EQ(COS::GetSingleton(), cos);
  std::optional<lumiko::cosv5::PutResult> put;
  cos->PutObject({.FilePath = archive.string(), .Prefix = "/game/house_world/202612/"},
                 [&](const lumiko::cosv5::PutResult& result, const CosResponse& response) {
                   EXPECT_EQ(response.status, 200);
                   put = result;
                 });
  app.Until([&] { return put.has_value(); });
  EXPECT_EQ(put->fileMd5, digest::Md5(bytes));
  EXPECT_EQ(put->fileName, put->fileMd5 + ".zip");
  EXPECT_EQ(put->filePath, "/game/house_world/202612/" + put->fileName);
  EXPECT_EQ(put->fileSize, static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(put->fileMime, "application/zip");
  const auto puts = lumiko_->Requests({"PUT", "/cumulo/"});
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_TRUE(puts[0].Header("Authorization").starts_with("q-sign-algorithm=sha1&q-ak="));
  EXPECT_FALSE(puts[0].Header("x-cos-security-token").empty());

  std::vector<int> heads;
  const auto head = [&](std::string key) {
    cos->HeadObject({.Key = std::move(key), .Prefix = "game/house_world/202612/"},
                    [&](const lumiko::cosv5::HeadResult& result, const CosResponse& response) {
                      EXPECT_EQ(result.cdn.find("/cumulo-cdn/"), result.cdn.rfind("/cumulo-cdn/"));
                      heads.push_back(response.status);
                    });
  };
  head(put->fileName);
  head("nothing-here.zip");
  app.Until([&] { return heads.size() == 2; });
  EXPECT_THAT(heads, testing::UnorderedElementsAre(200, 404));

  // A request whose signature was made with another key is refused.
  net::HttpRequest forged{.method = "PUT", .url = lumiko_.Url(puts[0].rawPath)};
  forged.headers["Authorization"] =
      text::ReplaceAll(puts[0].Header("Authorization"), "q-signature=", "q-signature=0");
  forged.headers["x-cos-security-token"] = puts[0].Header("x-cos-security-token");
  forged.body = "something else";
  EXPECT_EQ(net::FetchAndWait(forged).status, 403);

  const net::HttpResponse served = net::FetchAndWait({.url = put->cdn});
  EXPECT_EQ(served.status, 200);
  EXPECT_EQ(served.body, bytes);
}

/// Another user's credentials, and the requests that he signs with them as a raw client would.
struct Intruder {
  std::string id, key, session;

  Intruder(const LumikoLocal& lumiko, const std::string& token) {
    const net::HttpResponse answer =
        net::FetchAndWait({.url = lumiko.Url("/api/game/cos/token"),
                           .headers = {{"Authorization", "Bearer " + token}}});
    const Value credentials = json::Decode(answer.body).ValueOr(Value())["data"]["credentials"];
    id = credentials["tmpSecretId"].TextOr();
    key = credentials["tmpSecretKey"].TextOr();
    session = credentials["sessionToken"].TextOr();
  }

  /// A PUT of `body` whose Content-MD5 is that of `digestOf` (by default the body), signed
  /// unless `signDigest` is false.
  net::HttpResponse Put(const LumikoLocal& lumiko, std::string_view bucket, std::string_view path,
                        std::string body, std::optional<std::string> digestOf = {},
                        bool signDigest = true) const {
    const std::string md5 = base64::Encode(*hex::Decode(digest::Md5(digestOf.value_or(body))));
    net::HttpRequest request{
        .method = "PUT",
        .url = lumiko.Url(fmt::format("/cumulo/{}/ap-guangzhou{}", bucket, path)),
        .body = std::move(body)};
    request.headers["Authorization"] =
        *lumiko::cosv5::GetAuth({.SecretId = id,
                                 .SecretKey = key,
                                 .Method = "put",
                                 .Key = std::string(path),
                                 .Headers = signDigest ? Record{{"Content-MD5", md5}} : Record{}});
    request.headers["x-cos-security-token"] = session;
    request.headers["Content-MD5"] = md5;
    return net::FetchAndWait(request);
  }
};

TEST_F(LumikoWorldFiles, AnotherUsersCredentialsLeaveTheOwnersObjectsAlone) {
  App& app = StartSignedIn();
  const fs::Path archive = app.data.Path() / "temp" / "house.zip";
  ASSERT_TRUE(fs::WriteFile(archive, "the owner's home"));
  std::optional<lumiko::cosv5::PutResult> put;
  COS::GetSingleton()->PutObject(
      {.FilePath = archive.string(), .Prefix = "/game/house_world/2026-12/"},
      [&](const lumiko::cosv5::PutResult& result, const CosResponse& response) {
        EXPECT_EQ(response.status, 200);
        put = result;
      });
  app.Until([&] { return put.has_value(); });
  const auto owners = lumiko_->Requests({"PUT", "/cumulo/"});
  ASSERT_EQ(owners.size(), 1u);
  const auto& owner = owners[0];
  EXPECT_THAT(owner.Header("Authorization"), testing::HasSubstr("q-header-list=content-md5&"));

  const Intruder other(lumiko_, lumiko_.SignUp("13900000006", "pass-word-6"));
  const std::string home = put->filePath;
  const std::string month = "/game/house_world/2026-12/";
  const std::string junk = "another home";
  const std::string junkPath = month + digest::Md5(junk) + ".zip";
  struct Case {
    std::string what, bucket, path, body;
    std::optional<std::string> digestOf;
    bool signDigest;
    int status;
    std::string code;
  };
  const Case cases[] = {
      {"other bytes over the owner's home",
       "lumiko-local",
       home,
       junk,
       {},
       true,
       403,
       "AccessDenied"},
      {"into another bucket", "lumiko-stage", junkPath, junk, {}, true, 403, "AccessDenied"},
      {"outside the client's keys",
       "lumiko-local",
       "/test/2020/check.png",
       junk,
       {},
       true,
       403,
       "AccessDenied"},
      {"a digest that the signature leaves out",
       "lumiko-local",
       junkPath,
       junk,
       {},
       false,
       403,
       "AccessDenied"},
      {"a body that does not match its digest", "lumiko-local", junkPath, junk, "x", true, 400,
       "BadDigest"},
      {"the owner's own bytes, which stay as they are",
       "lumiko-local",
       home,
       "the owner's home",
       {},
       true,
       200,
       ""},
  };
  for (const Case& c : cases) {
    const net::HttpResponse answer =
        other.Put(lumiko_, c.bucket, c.path, c.body, c.digestOf, c.signDigest);
    EXPECT_EQ(answer.status, c.status) << c.what;
    if (!c.code.empty()) {
      EXPECT_THAT(answer.body, testing::HasSubstr("<Code>" + c.code + "</Code>")) << c.what;
    }
  }

  // The owner's request, sent again with other bytes.
  net::HttpRequest replay{.method = "PUT", .url = lumiko_.Url(owner.rawPath), .body = junk};
  for (const char* name : {"Authorization", "x-cos-security-token", "Content-MD5"}) {
    replay.headers[name] = owner.Header(name);
  }
  const net::HttpResponse replayed = net::FetchAndWait(replay);
  EXPECT_EQ(replayed.status, 400);
  EXPECT_THAT(replayed.body, testing::HasSubstr("<Code>BadDigest</Code>"));

  // A skin's picture stays with the first user who put it.
  EXPECT_EQ(other.Put(lumiko_, "lumiko-local", "/game/skinshot/name_1", "mine").status, 200);
  const Intruder ownersOwn(lumiko_, token_);
  EXPECT_EQ(ownersOwn.Put(lumiko_, "lumiko-local", "/game/skinshot/name_1", "not yours").status,
            403);
  EXPECT_EQ(ownersOwn.Put(lumiko_, "lumiko-local", "/game/skinshot/name_2", "mine too").status,
            200);
  EXPECT_EQ(ownersOwn.Put(lumiko_, "lumiko-local", "/game/skinshot/name_2", "changed").status, 200);

  EXPECT_EQ(net::FetchAndWait({.url = put->cdn}).body, "the owner's home");
  EXPECT_EQ(
      net::FetchAndWait({.url = lumiko_.Url("/cumulo-cdn/lumiko-local/game/skinshot/name_1")}).body,
      "mine");
  const List rows = lumiko_->Sql(
      "SELECT u.mobile FROM cumuloObjects o JOIN users u ON u.id = o.userId WHERE o.path = ?",
      {home});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["mobile"].TextOr(), "13900000005");
  EXPECT_EQ(lumiko_
                ->Sql("SELECT 1 FROM cumuloObjects WHERE bucket <> 'lumiko-local' OR path = ?",
                      {junkPath})
                .size(),
            0u);
}

TEST_F(LumikoWorldFiles, WhatAnIntruderSignsAroundThePolicyIsRefusedAndTheHomeStaysAsItWas) {
  App& app = StartSignedIn();
  const std::string homeBytes = "the owner's home";
  const fs::Path archive = app.data.Path() / "temp" / "house.zip";
  ASSERT_TRUE(fs::WriteFile(archive, homeBytes));
  std::optional<lumiko::cosv5::PutResult> put;
  COS::GetSingleton()->PutObject(
      {.FilePath = archive.string(), .Prefix = "/game/house_world/2026-12/"},
      [&](const lumiko::cosv5::PutResult& result, const CosResponse&) { put = result; });
  app.Until([&] { return put.has_value(); });
  const std::string home = put->filePath;

  const std::string otherToken = lumiko_.SignUp("13900000006", "pass-word-6");
  const Intruder other(lumiko_, otherToken);
  const Intruder stale(lumiko_, otherToken);
  lumiko_->Sql("UPDATE cumuloCredentials SET expiresAt = 1 WHERE secretId = ?", {stale.id});
  const std::string junk = "another home";
  const std::string digest = base64::Encode(*hex::Decode(digest::Md5(junk)));
  const std::string junkPath = "/game/house_world/2026-12/" + digest::Md5(junk) + ".zip";

  /// A request of `who` for the key as the address spells it, signed over `path` (the key as the
  /// service reads it) and `signedHeaders`, each of which it also sends.
  const auto request = [&](const Intruder& who, std::string method, std::string_view spelt,
                           std::string path, Record signedHeaders = {},
                           lumiko::cosv5::AuthOptions times = {}) {
    net::HttpRequest sent{
        .method = method,
        .url = lumiko_.Url("/cumulo/lumiko-local/ap-guangzhou" + std::string(spelt)),
        .body = method == "PUT" ? junk : ""};
    for (const auto& [name, value] : signedHeaders) sent.headers[name] = value.TextOr();
    times.SecretId = who.id;
    times.SecretKey = who.key;
    times.Method = method;
    times.Key = std::move(path);
    times.Headers = std::move(signedHeaders);
    sent.headers["Authorization"] = *lumiko::cosv5::GetAuth(times);
    sent.headers["x-cos-security-token"] = who.session;
    return sent;
  };
  const Record signedDigest{{"Content-MD5", digest}};
  net::HttpRequest borrowedSession = request(other, "PUT", junkPath, junkPath, signedDigest);
  borrowedSession.headers["x-cos-security-token"] = stale.session;
  const std::string longKey = "/game/skinshot/" + std::string(64 << 10, 'a');
  const struct {
    const char* what;
    net::HttpRequest sent;
  } refused[] = {
      {"an expired credential", request(stale, "PUT", junkPath, junkPath, signedDigest)},
      {"another credential's session token", borrowedSession},
      {"a signature over another header, not the digest",
       [&] {
         net::HttpRequest sent =
             request(other, "PUT", junkPath, junkPath, {{"Content-Type", "application/zip"}});
         sent.headers["Content-MD5"] = digest;
         return sent;
       }()},
      {"a signature whose time has ended", request(other, "PUT", junkPath, junkPath, signedDigest,
                                                   {.Expires = 60, .SystemClockOffset = -7200})},
      {"dot segments spelt out",
       request(other, "PUT", "/game/house_world/2026-12/%2e%2e/%2e%2e/skinshot/x",
               "/game/house_world/2026-12/../../skinshot/x", signedDigest)},
      {"a doubled slash",
       request(other, "PUT", "//game/skinshot/x", "//game/skinshot/x", signedDigest)},
      {"a NUL in the key", request(other, "PUT", "/game/skinshot/a%00b",
                                   std::string("/game/skinshot/a\0b", 17), signedDigest)},
      {"a key longer than a request may be", request(other, "PUT", longKey, longKey, signedDigest)},
      {"a delete of the owner's home", request(other, "DELETE", home, home)},
      {"a multipart upload begun over the owner's home",
       request(other, "POST", home + "?uploads", home)},
      {"a copy of the home into the intruder's own",
       [&] {
         net::HttpRequest sent = request(other, "PUT", home, home, signedDigest);
         sent.headers["x-cos-copy-source"] = "lumiko-local.cos.ap-guangzhou" + home;
         return sent;
       }()},
  };
  for (const auto& attempt : refused) {
    const net::HttpResponse answer = net::FetchAndWait(attempt.sent);
    EXPECT_GE(answer.status, 400) << attempt.what;
    EXPECT_LT(answer.status, 500) << attempt.what;
  }

  // A digest sent twice, once as signed and once for other bytes, which the signature covers as
  // one joined header.
  const auto port = url::Parse(lumiko_.Url())->port;
  RawSocket twice(port);
  const net::HttpRequest signedOnce = request(other, "PUT", junkPath, junkPath, signedDigest);
  twice.Send(fmt::format(
      "PUT /cumulo/lumiko-local/ap-guangzhou{} HTTP/1.1\r\nHost: 127.0.0.1\r\n"
      "Authorization: {}\r\nx-cos-security-token: {}\r\nContent-MD5: {}\r\nContent-MD5: {}\r\n"
      "Content-Length: {}\r\nConnection: close\r\n\r\n{}",
      junkPath, net::HeaderValue(signedOnce.headers, "Authorization"), other.session, digest,
      base64::Encode(*hex::Decode(digest::Md5(homeBytes))), junk.size(), junk));
  app.Until([&] { return twice.IsClosedByPeer(); });
  EXPECT_THAT(twice.Received(), testing::StartsWith("HTTP/1.1 4"));

  EXPECT_EQ(net::FetchAndWait({.url = put->cdn}).body, homeBytes);
  EXPECT_EQ(lumiko_->Sql("SELECT path FROM cumuloObjects").size(), 1u);
}

TEST_F(LumikoWorldFiles, TheHandRunCheckAsksForOneStagingObjectInBothForms) {
  App& app = StartSignedIn();
  app.Command("/cosv5test check.png");
  app.Until([&] { return lumiko_->Requests({"HEAD", "/cumulo/"}).size() == 2; });
  app.Until([&] { return log_.Text().find("prefix in key: ") != std::string::npos; });
  // The service keeps one bucket, its own; the staging bucket is beyond its credentials.
  EXPECT_THAT(log_.Text(), testing::HasSubstr("prefix apart: 403 /test/2020/check.png"));
  EXPECT_THAT(log_.Text(), testing::HasSubstr("prefix in key: 403 /test/2020/check.png"));
  for (const auto& head : lumiko_->Requests({"HEAD", "/cumulo/"})) {
    EXPECT_EQ(head.rawPath, "/cumulo/lumiko-stage/ap-guangzhou/test/2020/check.png");
  }
  EXPECT_EQ(lumiko_->Requests({"GET", "/cos/token"}).size(), 1u) << "a client of its own";
}

TEST_F(LumikoWorldFiles, TheUploaderStoresNothingWithTheCredentialsOfASignInThatEnded) {
  App& app = StartSignedIn();
  const fs::Path picture = app.data.Path() / "temp" / "skin.png";
  ASSERT_TRUE(fs::WriteFile(picture, "a skin"));
  COS* cos = COS::GetSingleton();
  ASSERT_NE(cos, nullptr);
  // Through the client that a page got before, as a share started earlier would.
  const auto put = [&](const std::string& key) {
    std::optional<int> status;
    cos->PutObject({.FilePath = picture.string(), .Key = key, .Prefix = "game/skinshot/"},
                   [&](const lumiko::cosv5::PutResult&, const CosResponse& response) {
                     status = response.status;
                   });
    app.Until([&] { return status.has_value(); });
    return *status;
  };
  EXPECT_EQ(put("before"), 200);

  Use<lumiko::Store>().Logout();
  EXPECT_EQ(COS::GetSingleton(), nullptr) << "signed out";
  EXPECT_EQ(put("signed-out"), 403);

  Use<lumiko::Store>().SetToken(lumiko_.SignUp("13900000007", "pass-word-7"));
  ASSERT_NE(COS::GetSingleton(), nullptr);
  EXPECT_EQ(put("next"), 200);

  const List rows = lumiko_->Sql(
      "SELECT o.path, u.mobile FROM cumuloObjects o JOIN users u ON u.id = o.userId ORDER BY "
      "o.path");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["path"].TextOr(), "/game/skinshot/before");
  EXPECT_EQ(rows[0]["mobile"].TextOr(), "13900000005");
  EXPECT_EQ(rows[1]["path"].TextOr(), "/game/skinshot/next");
  EXPECT_EQ(rows[1]["mobile"].TextOr(), "13900000007") << "the one signed in now owns it";
}

TEST_F(LumikoWorldFiles, AWorldIsFetchedOnceUnpackedSafelyAndListedAsGitWould) {
  App& app = StartSignedIn();
  zip::Writer world;
  world.AddFolder("w145/");
  world.Add("w145/worldconfig.txt", "name=w145\r\ntype=course\r\n");
  world.Add("w145/sub/notes.md", "# notes\n");
  world.Add("w145/blank.txt", "");
  world.Add("w145/../escaped.txt", "out of the folder");
  world.Add("w145/revision.xml", "12");
  ASSERT_TRUE(world.Save(lumiko_.Folder() / "assets" / "worlds" / "w145.zip"));

  const std::string url = lumiko_.Url("/assets/worlds/w145.zip");
  std::vector<std::string> answers;
  const auto fetch = [&] {
    lumiko::FileDownloader().Init({.url = url, .localFile = "temp/w145.zip"},
                                  [&](const Result<std::string>& file) {
                                    answers.push_back(file ? *file : "failed: " + file.Message());
                                  });
  };
  fetch();
  app.Until([&] { return answers.size() == 1; });
  fetch();
  ASSERT_EQ(answers.size(), 2u) << "the second answer comes from the cache, at once";
  EXPECT_EQ(answers[0], "temp/w145.zip");
  EXPECT_EQ(answers[1], "temp/w145.zip");
  const auto transfers = lumiko_->Requests({"GET", "/assets/worlds/w145.zip"});
  ASSERT_EQ(transfers.size(), 1u);
  EXPECT_EQ(transfers[0].Header("Authorization"), "Bearer " + token_);
  EXPECT_TRUE(Use<common::StoreFactory>().FlushAll());

  const fs::Path zipFile = app.data.Path() / "temp" / "w145.zip";
  EXPECT_EQ(lumiko::LocalService::GetZipRevision(zipFile), Value("12"));
  const fs::Path folder = app.data.Path() / "worlds" / "w145";
  ASSERT_TRUE(lumiko::LocalService::MoveZipToFolder(folder.string(), zipFile));
  EXPECT_TRUE(fs::IsFile(folder / "worldconfig.txt")) << "the root folder is left off";
  EXPECT_TRUE(fs::IsFile(folder / "sub" / "notes.md"));
  EXPECT_FALSE(fs::Exists(folder.parent_path() / "escaped.txt"));
  EXPECT_FALSE(fs::Exists(folder / "blank.txt")) << "empty entries are not unpacked";

  ASSERT_TRUE(fs::WriteFile(folder / "blank.txt", ""));
  ASSERT_TRUE(fs::WriteFile(folder / "old.bak", "left out"));
  auto& files = Use<lumiko::LocalService>().LoadFiles(folder.string() + "/");
  std::vector<std::string> names;
  for (const common::LocalFile& file : files) {
    names.push_back(file.filename);
    EXPECT_EQ(file.sha1.value_or(""), GitHashObject(*file.file_path)) << file.filename;
  }
  EXPECT_THAT(names, testing::UnorderedElementsAre("worldconfig.txt", "sub/notes.md", "blank.txt",
                                                   "revision.xml"));
  app.Shot("lumiko-world-files");
}

}  // namespace
}  // namespace tovimar::test
