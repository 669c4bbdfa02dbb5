/*
 * Runs the download cache against a small HTTP server on a virtual clock and checks what callers
 * hear, which files appear and what the store keeps. The server numbers its answers, so the
 * content tells a fresh download from a stored copy. A test starts downloads, calls Drain to wait
 * until none is pending, and then looks at the recorded answers and notices. The last tests put
 * entries into a store directly and cover renaming, rollback, memory mode and a damaged database.
 */
#include "common/webcache/CaptureTask.h"
#include "common/webcache/FileDownloader.h"
#include "common/webcache/StoreFactory.h"
#include "common/webcache/TaskManager.h"
#include "engine/fs/Files.h"
#include "engine/net/HttpServer.h"
#include "host/core/Notices.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::common {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;

std::string Content(const fs::Path& file) { return fs::ReadFile(file).ValueOr("(missing)"); }

/// A server that answers "<path> <number of the request>", unless the path asks for trouble.
class WebCacheTest : public test::RuntimeTest {
 protected:
  void SetUp() override {
    server_ = *net::HttpServer::Start({}, [this](const auto& exchange) { Serve(exchange); });
    notices_ = Use<host::Notices>().added.Connect(
        [this](const host::Notice& notice) { shown_.push_back(notice.text); });
  }

  void Serve(const net::HttpExchange& exchange) {
    const std::string path = exchange.Request().rawPath;
    requests_.push_back(exchange.Request());
    // The request is recorded first, so the first answer ends in 1. A body of "/a 2" therefore
    // belongs to the second request, and its four bytes are the size that other tests expect.
    auto response = net::HttpResponse::Text(200, fmt::format("{} {}", path, requests_.size()));
    if (path == "/short") return exchange.RespondCutShort(response, 2);
    if (path == "/missing" || isDown_) response.status = 404;
    if (path == "/page") response.headers["Content-Type"] = "text/html";
    if (path == "/echo.ashx") response.body = exchange.Request().body;
    exchange.Respond(response);
  }

  void Drain() {
    ASSERT_TRUE(RunUntil([] { return net::PendingRequestCount() == 0; }));
  }

  /// The path, or the message.
  std::string Download(DownloadOptions options) {
    // A list rather than one string shows a callback that comes twice. The downloader is a
    // temporary that is gone before Drain, so the download has to last without it, and the
    // callback writes to this local by reference.
    std::vector<std::string> answers;
    FileDownloader().Init(std::move(options), [&](const Result<std::string>& result) {
      answers.push_back(result.ValueOr(result.Message()));
    });
    Drain();
    EXPECT_EQ(answers.size(), 1U);
    return answers.at(0);
  }

  /// Writes down what a caller hears.
  CaptureOptions Listener() {
    // Keeps the text from the last slash on, so the server's address stays out of the expected
    // lists. The callbacks copy this lambda because they run after Listener has returned.
    const auto name = [](const Value& url) { return url.TextOr().substr(url.TextOr().rfind('/')); };
    return {.callbackFunc =
                [=, this](const CaptureAnswer& answer, const Value& url) {
                  const auto* item = std::get_if<CacheItem>(&answer);
                  if (!item) return replies_.push_back(std::get<Value>(answer));
                  heard_.push_back((item->IsFromCache ? "cached " : "fetched ") + name(url));
                },
            .callbackProgressFunc =
                [=, this](const DownloadMessage& message, const Value& url) {
                  if (message.state == DownloadState::Running) return;
                  const bool complete = message.state == DownloadState::Complete;
                  heard_.push_back((complete ? "complete " : "terminated ") + name(url));
                },
            .OnTaskComplete = [this](bool success,
                                     const Value&) { heard_.push_back(success ? "end" : "quit"); }};
  }

  std::shared_ptr<CaptureTask> StartTask(std::shared_ptr<ResourceStore> store,
                                         std::vector<std::string> urls, CaptureRequest::Type type) {
    CaptureRequest request = Use<TaskManager>().new_request(std::move(urls), type).value();
    request.options = Listener();
    auto task = CaptureTask::Create(std::move(store), request);
    task->Run();
    return task;
  }

  std::string Url(std::string_view path) const { return server_->Url(path); }
  // Hands out a reference while the returned shared pointer is dropped at once, so something else
  // must own the store for as long as the test uses it.
  static ResourceStore& Store() { return *Use<StoreFactory>().CreateStore(); }

  std::unique_ptr<net::HttpServer> server_;
  bool isDown_ = false;
  std::vector<net::IncomingRequest> requests_;
  std::vector<std::string> shown_;
  std::vector<std::string> heard_;
  List replies_;
  Subscription notices_;
};

TEST(CachePolicyTest, ReadsExpiryTexts) {
  // The parts of a text add up: 1 day 2 hours is 24 + 2 = 26 hours. An unknown unit, a negative
  // amount and an empty text give a lifetime of zero.
  const std::pair<const char*, std::chrono::seconds> cases[] = {
      {"access plus 5 mins", 5min}, {"access plus 1 day 2 hours", 26h}, {"access plus 0", 0s},
      {"access plus 2 ages", 0s},   {"access plus -1 day", 0s},         {"", 0s}};
  for (const auto& [text, lifetime] : cases) {
    EXPECT_EQ(CachePolicy(text).GetLifetime(), lifetime) << text;
  }
}

TEST_F(WebCacheTest, ACopyServesUntilItExpiresAndIsThenReplacedInPlace) {
  const std::string url = Url("/file.zip?v=1#top");
  const std::string cached = Download({.url = url});
  EXPECT_THAT(cached, EndsWith("-file.zip"));
  EXPECT_TRUE(LocalServer::CanServeLocally(url));

  // The default lifetime is five minutes. At 299 seconds the copy still serves, and the answer is
  // there when Init returns, without Drain; one second later it has expired.
  Advance(299s);
  std::string answer;
  FileDownloader().Init({.url = url, .localFile = "out/a.zip"},
                        [&](const auto& result) { answer = *result; });
  EXPECT_EQ(answer, "out/a.zip");

  Advance(1s);
  EXPECT_EQ(Download({.url = url}), cached);
  EXPECT_EQ(Content(cached), "/file.zip 2");
  EXPECT_EQ(Content("out/a.zip"), "/file.zip 1");
  // A lifetime of zero forces a fetch although the copy is new. With the first download and the
  // one after expiry, that makes three requests.
  EXPECT_EQ(Download({.url = url, .cachePolicy = "access plus 0"}), cached);
  EXPECT_EQ(requests_.size(), 3U);
}

TEST_F(WebCacheTest, AFailedDownloadLeavesTheDestinationAndCachesNothing) {
  ASSERT_TRUE(fs::WriteFile("a.zip", "old"));
  for (const char* path : {"/missing", "/short"}) {
    EXPECT_EQ(Download({.url = Url(path), .localFile = "a.zip"}), "下载终止了") << path;
    EXPECT_FALSE(Store().IsCaptured(Url(path)));
    EXPECT_FALSE(Use<TaskManager>().HasUrl(Url(path)));
  }
  EXPECT_EQ(Content("a.zip"), "old");

  const std::string cached = Download({.url = Url("/a")});
  // A folder that is not empty now stands where the cached file was, so a new copy cannot be put
  // there. The file goes first because the folder takes its path.
  ASSERT_TRUE(fs::RemoveFile(cached) && fs::CreateFolder(cached + "/in the way"));
  EXPECT_EQ(Download({.url = Url("/a")}), "下载终止了");
}

TEST_F(WebCacheTest, TheDownloaderNamesEachRefusal) {
  // A plain file with the folder's name keeps the cache folder from being made. It has to be there
  // before the first download opens the store.
  ASSERT_TRUE(fs::WriteFile("temp/webcache", "no folder"));
  EXPECT_EQ(Download({.url = Url("/a")}), "本地数据失败");
  ASSERT_TRUE(fs::RemoveFile("temp/webcache"));

  std::vector<std::string> answers;
  const auto note = [&](const auto& result) {
    answers.push_back(result.ValueOr(result.Message()));
  };
  FileDownloader first;
  // The next Init finds its own downloader busy, and the one after it finds the URL taken. Both
  // are answered at once, so their messages stand before the path of the download that began
  // earlier. The slash at the end of "downloads/" asks for a name taken from the URL, query
  // included.
  first.Init({.url = Url("/a?ref=1"), .localFile = "downloads/"}, note);
  first.Init({.url = Url("/b")}, note);
  FileDownloader().Init({.url = Url("/a?ref=1")}, note);
  EXPECT_EQ(first.GetTotalFileSize(), -1);
  Drain();
  EXPECT_THAT(answers, ElementsAre("还在下载中...", "重复下载", "downloads/a?ref=1"));
  EXPECT_EQ(first.GetTotalFileSize(), 4);

  // Without the slash the target is the path itself, where a folder already stands. The URL after
  // it yields a name with "..\" in it and ends with the same message.
  EXPECT_EQ(Download({.url = Url("/a"), .localFile = "downloads"}), "无法复制文件到指定目录");
  EXPECT_EQ(Download({.url = Url("/..\\x"), .localFile = "downloads/"}), "无法复制文件到指定目录");
}

TEST_F(WebCacheTest, ADownloaderStartsAgainWithItsTitleAndItsSizes) {
  std::vector<std::string> answers;
  const auto note = [&](const Result<std::string>& result) {
    answers.push_back(result.ValueOr(result.Message()));
  };
  FileDownloader downloader;
  downloader.Init({.text = "课件", .url = Url("/a"), .localFile = "a"}, note);
  downloader.Start(Url("/b"), "b", note);
  Drain();
  EXPECT_EQ(downloader.GetTotalFileSize(), 4);

  // From the cache, before Start returns: nothing new is known of the size.
  downloader.Start(Url("/a"), "again", note);
  EXPECT_THAT(answers, ElementsAre("还在下载中...", "a", "again"));
  downloader.Start(Url("/b"), "b", note);
  Drain();
  EXPECT_THAT(answers, ElementsAre("还在下载中...", "a", "again", "b"));
  EXPECT_EQ(Content("again"), "/a 1");
  EXPECT_EQ(Content("b"), "/b 2");
  // Four calls, one of them refused, leave three such notices. Start is given no title and keeps
  // the one from Init.
  EXPECT_EQ(std::ranges::count(shown_, "课件: 正在下载中,请耐心等待"), 3);
}

TEST_F(WebCacheTest, AutoDeleteTakesFileAndRecordSoThatTheNextDownloadWorks) {
  for (const char* content : {"/a 1", "/a 2"}) {
    // With the copy and its record gone, the second round has to ask the server again and gets "/a
    // 2".
    EXPECT_EQ(Download({.url = Url("/a"), .localFile = "a", .bAutoDeleteCacheFile = true}), "a");
    EXPECT_EQ(Content("a"), content);
  }
  EXPECT_TRUE(std::filesystem::is_empty(*Store().GetDataDir()));
}

TEST_F(WebCacheTest, NoticesFollowTheTitle) {
  Download({.url = Url("/a"), .localFile = "a", .isSlient = true});
  Download({.text = "official_texture_package", .url = Url("/b")});
  EXPECT_THAT(shown_, IsEmpty());

  // Without a title the first notice names the local file, and the ones after it have nothing
  // before the colon.
  Download({.url = Url("/c"), .localFile = "temp/archive.zip"});
  Download({.text = "house", .url = Url("/missing")});
  EXPECT_THAT(shown_,
              ElementsAre("temp/archive.zip: 正在下载中,请耐心等待", ": 下载中: 0/0KB",
                          ": 下载完毕", "house: 正在下载中,请耐心等待", "house: 下载终止了"));
}

TEST_F(WebCacheTest, AClientsNoticeStyleShowsTheFirstNoticeOnlyInItsColour) {
  std::vector<host::Notice> notices;
  const Subscription heard = Use<host::Notices>().added.Connect(
      [&](const host::Notice& notice) { notices.push_back(notice); });
  std::vector<std::string> answers;
  FileDownloader({}, {.progressNotices = false, .color = "255 0 0"})
      .Init({.text = "house", .url = Url("/a"), .localFile = "a"},
            [&](const Result<std::string>& result) {
              answers.push_back(result.ValueOr(result.Message()));
            });
  Drain();
  EXPECT_THAT(answers, ElementsAre("a"));
  ASSERT_EQ(notices.size(), 1U);
  EXPECT_EQ(notices[0].text, "house: 正在下载中,请耐心等待");
  EXPECT_EQ(notices[0].color, "255 0 0");
  // Once the file is there, nothing asks to wait for it any more.
  EXPECT_TRUE(Use<host::Notices>().Shown().empty());

  // A file that does not come says so in place of the wait, as nothing else would.
  FileDownloader({}, {.progressNotices = false, .color = "255 0 0"})
      .Init({.text = "house", .url = Url("/missing"), .localFile = "b"},
            [&](const Result<std::string>& result) {
              answers.push_back(result.ValueOr(result.Message()));
            });
  Drain();
  EXPECT_THAT(answers, ElementsAre("a", "下载终止了"));
  ASSERT_EQ(Use<host::Notices>().Shown().size(), 1U);
  EXPECT_EQ(Use<host::Notices>().Shown()[0].text, "house: 下载终止了");
  EXPECT_EQ(Use<host::Notices>().Shown()[0].color, "255 0 0");
}

TEST_F(WebCacheTest, AListIsServedFromTheStoreFirstAndThenFetchedInOrder) {
  Download({.url = Url("/b")});
  // /b comes from the store and is heard first, although it is second in the list. /a is listed
  // twice but fetched once, and "end" comes once for the whole request.
  EXPECT_TRUE(Store().GetFile({}, {Url("/a"), Url("/b"), Url("/page"), Url("/a")}, Listener()));
  // /page is still waiting in the first request, so nothing is left to do for this call; it
  // returns false and its listener hears nothing.
  EXPECT_FALSE(Store().GetFile({}, {Url("/page")}, Listener()));
  Drain();
  EXPECT_THAT(heard_, ElementsAre("cached /b", "complete /a", "fetched /a", "complete /page",
                                  "fetched /page", "end"));
  EXPECT_THAT(*Store().GetAllHeaders(Url("/a")), IsEmpty());
  EXPECT_EQ(Store().GetAllHeaders(Url("/page"))->at("content-type"), "text/html");
  EXPECT_EQ(Store().GetItem(Url("/a"))->payload.data["totalFileSize"], 4);
}

TEST_F(WebCacheTest, EveryUrlThatWillNotBeAnsweredIsReportedAndFreed) {
  // One failure ends the list: /a is reported as terminated too, followed by a single "quit".
  Store().GetFile({}, {Url("/missing"), Url("/a")}, Listener());
  Drain();
  Store().GetFile(CachePolicy("access plus 2 years"), {Url("/b")}, Listener());

  // An abort is silent, as heard_ gets no entry for /c or /d, yet both URLs have to be free
  // afterwards.
  StartTask(Store().shared_from_this(), {Url("/c"), Url("/d")}, {})->Abort();
  Drain();

  ASSERT_TRUE(Store().Remove());
  Store().GetFile({}, {Url("/e")}, Listener());
  EXPECT_THAT(heard_, ElementsAre("terminated /missing", "terminated /a", "quit", "terminated /b",
                                  "terminated /e"));
  for (const char* path : {"/a", "/b", "/c", "/d", "/e"}) {
    EXPECT_FALSE(Use<TaskManager>().HasUrl(Url(path))) << path;
  }
  EXPECT_FALSE(Store().PutItem({.entry = {.url = "x"}}));
}

TEST_F(WebCacheTest, AWebServiceIsCalledWithoutItsQueryAndItsAnswerIsStored) {
  CaptureOptions options = Listener();
  options.msg = {{"n", 1}};
  // The message goes out as the body and the query is left off the request, but the answer is
  // stored under the full URL. The path sends the body back, so the reply equals the message.
  Store().GetFile({}, {Url("/echo.ashx?q=1")}, options);
  Drain();
  EXPECT_EQ(requests_.at(0).rawQuery, "");
  EXPECT_THAT(replies_, ElementsAre(Record{{"n", 1}}));
  EXPECT_EQ(Store().GetItem(Url("/echo.ashx?q=1"))->payload.data, R"({"n":1})");
  EXPECT_TRUE(Store().GetItemInfo(Url("/echo.ashx?q=1"))->payload.data.IsNil());
}

TEST_F(WebCacheTest, AFailedUrlRequestFallsBackOnTheStoredCopy) {
  const auto store = Use<StoreFactory>().CreateStore({}, ServerType::UrlResources);
  StartTask(store, {Url("/a")}, CaptureRequest::Type::Url);
  Drain();
  isDown_ = true;
  // /a was stored by the first task, so it is answered with that text and 200 although the server
  // now says 404. /b has no copy, and its 404 comes through.
  StartTask(store, {Url("/a"), Url("/b")}, CaptureRequest::Type::Url);
  Drain();
  EXPECT_EQ(replies_.at(1)["data"], "/a 1");
  EXPECT_EQ(replies_.at(1)["rcode"], 200);
  EXPECT_EQ(replies_.at(2)["rcode"], 404);
}

using ResourceStoreTest = test::RuntimeTest;

std::shared_ptr<ResourceStore> StoreWithTwoItems() {
  auto store = Use<StoreFactory>().CreateStore("things");
  for (const std::string url : {"a", "b"}) {
    // URL, payload data and file content are the same text, so a test can see which item it holds
    // after a rename or a copy.
    const std::string file = *store->GetDataDir() + url;
    EXPECT_TRUE(fs::WriteFile(file, url));
    store->PutItem({.entry = {.url = url}, .payload = {.data = url, .cachedFilepath = file}});
  }
  return store;
}

TEST_F(ResourceStoreTest, EntriesAreRenamedCopiedAndDeletedAndLastAcrossRuns) {
  StoreWithTwoItems();
  Restart();
  const auto store = Use<StoreFactory>().CreateStore("things");
  const std::string file = store->GetItem("a").value().payload.cachedFilepath;
  EXPECT_FALSE(Use<StoreFactory>().CreateStore("things", {}, "other")->IsCaptured("a"));

  // The && fixes the order. A rename or copy onto the same name succeeds and changes nothing.
  // Renaming a to b replaces b, so b and then its copy c carry the data "a".
  EXPECT_TRUE(store->Rename("a", "a") && store->Rename("a", "b") && store->Copy("b", "c") &&
              store->Copy("c", "c"));
  EXPECT_FALSE(store->Rename("a", "c"));
  EXPECT_THAT(log_.Text(),
              testing::HasSubstr("warning: trying to rename an orig_url a that is not captured."));
  EXPECT_TRUE(store->Delete("b"));
  EXPECT_EQ(store->GetItem("c").value().payload.data, "a");
  // The copy has an entry but no file name, which gives an empty string; a missing entry gives
  // nullopt.
  EXPECT_EQ(store->GetCapturedFileName("c"), "");
  EXPECT_EQ(store->GetCapturedFileName("b"), std::nullopt);
  EXPECT_EQ(Content(file), "a");

  ResourceStore twin;
  EXPECT_FALSE(twin.IsCaptured("c"));
  EXPECT_TRUE(twin.Clone(*store) && twin.IsCaptured("c") && twin.SetEnabled(false));
  EXPECT_FALSE(twin.Clone(*store) || twin.CreateOrOpen("http://a.test", "things", ""));
  EXPECT_THAT(log_.Text(),
              HasSubstr("warning: trying opening an initialized localserver instance."));
  EXPECT_THAT(log_.Text(),
              HasSubstr("warning: trying CreateOrOpen an initialized localserver instance."));
  EXPECT_FALSE(LocalServer::CanServeLocally("c"));
  EXPECT_FALSE(ResourceStore(ServerType::WebServices).Open(store->GetServer()->id));

  EXPECT_TRUE(store->DeleteAll());
  EXPECT_FALSE(store->IsCaptured("c") || fs::Exists(file));
}

TEST_F(ResourceStoreTest, AChangeThatFailsHalfwayIsRolledBack) {
  const auto store = StoreWithTwoItems();
  auto database = *sqlite::Database::Open("temp/webcache/localserver.db");
  // A second connection adds triggers that make updates and inserts on entries fail. Rename, Copy
  // and PutItem below each aim at the existing b, which has to survive all three, as the GetItem
  // after them shows.
  ASSERT_TRUE(database.RunScript(R"(
    CREATE TRIGGER noUpdate BEFORE UPDATE ON entries BEGIN SELECT RAISE(ABORT, 'full'); END;
    CREATE TRIGGER noInsert BEFORE INSERT ON entries BEGIN SELECT RAISE(ABORT, 'full'); END;)"));
  EXPECT_FALSE(store->Rename("a", "b"));
  EXPECT_THAT(log_.Text(), testing::HasSubstr("warning: can not update an url during Rename. "));
  EXPECT_FALSE(store->Copy("a", "b"));
  EXPECT_FALSE(store->PutItem({.entry = {.url = "b"}}));
  EXPECT_THAT(
      log_.Text(),
      testing::HasSubstr("warning: insert xxxxxxxxInsertEntry failed. when ResourceStore:PutItem"));
  EXPECT_EQ(store->GetItem("b").value().payload.data, "b");

  ASSERT_TRUE(database.RunScript("DELETE FROM payloads"));
  EXPECT_EQ(store->GetItem("b"), std::nullopt);
  EXPECT_THAT(
      log_.Text(),
      HasSubstr("warning: ResourceStore item b are expected to have a payload. But it does not."));
}

TEST_F(ResourceStoreTest, MemoryModeLeavesTheDatabaseAlone) {
  const auto store = StoreWithTwoItems();
  store->SetMemoryMode(true);
  store->PutItem({.entry = {.url = "c"}});
  // The two modes keep separate entries: c exists in memory only, and a is hidden until the mode
  // is switched back.
  EXPECT_TRUE(store->IsCaptured("c") && !store->IsCaptured("a"));
  store->SetMemoryMode(false);
  EXPECT_TRUE(!store->IsCaptured("c") && store->IsCaptured("a"));
}

TEST_F(ResourceStoreTest, ADamagedDatabaseIsBegunAnew) {
  // 4096 letters x are no SQLite file. They are written before the store is opened, so that
  // opening it meets the damage.
  ASSERT_TRUE(fs::WriteFile("temp/webcache/localserver.db", std::string(4096, 'x')));
  EXPECT_TRUE(StoreWithTwoItems()->IsCaptured("a"));
  EXPECT_THAT(log_.Text(), HasSubstr("begun anew"));
}

}  // namespace
}  // namespace tovimar::common
