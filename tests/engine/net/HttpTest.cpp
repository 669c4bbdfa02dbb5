/*
 * Runs the HTTP client and server against each other in one runtime, so a test plays both sides in
 * turn. Ask sends a request to server_ and returns the exchange that the server's handler put in
 * exchanges_; the test answers through it, and Answer then waits for the client's callback to fill
 * answers_. Reading either queue empties it, so requests are best taken and answered in step.
 * Multipart encoding and the loopback check are tested without the fixture.
 */
#include "engine/net/HttpClient.h"
#include "engine/net/HttpServer.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/net/RawSocket.h"

namespace tovimar::net {
namespace {

using namespace std::string_literals;
using testing::EndsWith;
using testing::StartsWith;

class HttpTest : public test::RuntimeTest {
 protected:
  /// Makes a request and gives the server's side of it.
  HttpExchange Ask(HttpRequest request, const std::string& file = {}) {
    request.url = server_->Url(request.url);
    const auto onProgress = [this](const DownloadProgress& progress) { progress_ = progress; };
    call_ =
        file.empty() ? Fetch(request, Collect()) : Download(request, file, Collect(), onProgress);
    return NextExchange();
  }

  HttpExchange NextExchange() {
    EXPECT_TRUE(RunUntil([&] { return !exchanges_.empty(); }));
    // Takes the first entry and discards the rest; at(0) throws if the wait above ran out, as
    // EXPECT_TRUE does not stop the test.
    return std::exchange(exchanges_, {}).at(0);
  }

  ResponseHandler Collect() {
    return [this](const HttpResponse& response) { answers_.push_back(response); };
  }

  HttpResponse Answer() {
    EXPECT_TRUE(RunUntil([&] { return !answers_.empty(); }));
    // A second callback for the same request could come after the first, so pending work runs
    // before the count is checked.
    Settle();
    EXPECT_EQ(answers_.size(), 1u);
    return std::exchange(answers_, {}).at(0);
  }

  std::unique_ptr<HttpServer> StartServer(std::uint16_t port = 0) {
    return *HttpServer::Start({.port = port, .maxBodySize = 1 << 20},
                              [this](const HttpExchange& asked) { exchanges_.push_back(asked); });
  }

  // Members are destroyed in reverse order, so server_, declared last, goes before the vectors its
  // handler writes to.
  std::vector<HttpExchange> exchanges_;
  std::vector<HttpResponse> answers_;
  DownloadProgress progress_;
  HttpCall call_;
  std::unique_ptr<HttpServer> server_ = StartServer();
};

TEST_F(HttpTest, EveryVerbCarriesItsBodyAndItsPathUndecoded) {
  for (const char* method : {"GET", "POST", "PUT", "DELETE", "PATCH"}) {
    SCOPED_TRACE(method);
    const auto exchange = Ask({.method = method,
                               .url = "/a%2Fb/世 界?q=1 2&r=%26",
                               .headers = {{"X-Mark", "7"}},
                               .body = "\0\xff\r\n"s});
    const IncomingRequest& request = exchange.Request();
    EXPECT_EQ(request.method, method);
    // The encoded slash stays as sent while the raw character after it gets percent-encoded.
    // Path() below decodes both, so there the slash inside a%2Fb can no longer be told from a
    // separator.
    EXPECT_THAT(request.rawPath, StartsWith("/a%2Fb/%"));
    EXPECT_EQ(request.Path(), "/a/b/世 界");
    // The query is split before it is decoded: %26 becomes the value of r instead of starting a
    // third parameter.
    EXPECT_EQ(request.Query(), (Record{{"q", "1 2"}, {"r", "&"}}));
    EXPECT_EQ(request.Header("x-mark"), "7");
    EXPECT_EQ(request.body, "\0\xff\r\n"s);

    exchange.Respond(HttpResponse::Json(201, Record{{"id", 3}}));
    exchange.Respond({.status = 500});
    const HttpResponse answer = Answer();
    EXPECT_EQ(answer.status, 201);
    EXPECT_EQ(answer.statusText, "Created");
    EXPECT_EQ(answer.Data()["id"], Value(3));
  }
}

TEST_F(HttpTest, EveryFailureIsAnsweredOnceWithStatusZero) {
  const test::ReservedPort refusing;
  test::WriteFile(data_ / "secret", "x");
  for (const HttpRequest& request :
       std::vector<HttpRequest>{{.url = "http://127.0.0.1:" + refusing.Text()},
                                {.url = "file://" + (data_ / "secret").string()},
                                {.url = ""},
                                {.url = server_->Url(), .headers = {{"A", "1\r\nB: 2"}}},
                                {.method = "GET / HTTP/1.1\r\n", .url = server_->Url()}}) {
    Fetch(request, Collect());
    // Even a failure that needs no network, such as the empty address, is reported later and not
    // from inside Fetch.
    EXPECT_TRUE(answers_.empty());
    const HttpResponse answer = Answer();
    EXPECT_EQ(answer.status, 0) << request.url;
    EXPECT_NE(answer.error, "");
  }
  EXPECT_TRUE(exchanges_.empty());

  Ask({}).Drop();
  EXPECT_EQ(Answer().status, 0);
  Ask({}).RespondCutShort(HttpResponse::Text(200, "0123456789"), 4);
  EXPECT_EQ(Answer().status, 0);
  Ask({.maxResponseSize = 4}).Respond(HttpResponse::Text(200, "0123456789"));
  EXPECT_EQ(Answer().status, 0);

  // The exchange needs a name: a temporary would be destroyed unanswered, which makes the server
  // reply 500 and could forestall the cancel.
  const auto unanswered = Ask({});
  call_.Cancel();
  EXPECT_EQ(Answer().error, HttpCall::kCancelled);
  call_.Cancel();

  // This state is blocked, so its server cannot answer.
  EXPECT_EQ(FetchAndWait({.url = server_->Url(), .timeout = 20ms}).status, 0);
}

TEST_F(HttpTest, ATokenDoesNotFollowARedirectToAnotherServer) {
  // Both servers put their exchanges in the same queue, so NextExchange sees the redirected
  // request. A different port is enough to count as another server.
  const auto other = StartServer();
  Ask({.headers = {{"Authorization", "Bearer t"}}})
      .Respond({.status = 302, .headers = {{"Location", other->Url("/there")}}});
  const auto redirected = NextExchange();
  EXPECT_EQ(redirected.Request().rawPath, "/there");
  EXPECT_EQ(redirected.Request().Header("Authorization"), "");
  redirected.Respond(HttpResponse::Text(200, "plain"));
  const HttpResponse answer = Answer();
  EXPECT_EQ(answer.Data(), Value("plain"));
  EXPECT_FALSE(answer.headers.contains("Location"));
}

TEST_F(HttpTest, ADownloadReplacesItsFileOnlyWhenWhole) {
  const std::string content(3'000'000, 'z');
  Ask({}, "in/file").Respond(HttpResponse::Text(200, content));
  EXPECT_EQ(Answer().status, 200);
  EXPECT_EQ(progress_.received, std::ssize(content));
  EXPECT_EQ(progress_.total, std::ssize(content));

  Ask({}, "in/file").RespondCutShort(HttpResponse::Text(200, "other"), 2);
  EXPECT_EQ(Answer().status, 0);
  Ask({}, "in/file").Respond(HttpResponse::Text(404, "missing"));
  EXPECT_EQ(Answer().body, "missing");
  // in/file is a file and cannot also be a directory, so a complete 200 still ends in status 0
  // when it cannot be stored.
  Ask({}, "in/file/below").Respond(HttpResponse::Text(200, "other"));
  EXPECT_EQ(Answer().status, 0);

  // Comparing inside EXPECT_TRUE keeps three million characters out of a failure message. The
  // single directory entry counted below shows that the failed downloads left no partial file.
  EXPECT_TRUE(test::ReadFile(data_ / "in/file") == content);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data_ / "in"), {}), 1);

  Ask({}, "empty").Respond({.status = 200});
  EXPECT_EQ(Answer().status, 200);
  EXPECT_TRUE(exists(data_ / "empty"));
}

TEST_F(HttpTest, TheServerTurnsAwayWhatItCannotServe) {
  // The returned exchange is destroyed at the end of this statement without an answer, and the
  // server replies 500 in its place.
  Ask({});
  EXPECT_EQ(Answer().status, 500);
  // The body is 2,097,152 bytes against a limit of 1,048,576. FetchAndWait blocks this state, so
  // the refusal has to come without the handler's help.
  EXPECT_EQ(
      FetchAndWait({.method = "POST", .url = server_->Url(), .body = std::string(2 << 20, 'x')})
          .status,
      413);

  test::RawSocket garbage(server_->Port());
  garbage.Send("\x01\x02 nonsense\r\n\r\n");
  ASSERT_TRUE(RunUntil([&] { return garbage.IsClosedByPeer(); }));
  EXPECT_THAT(garbage.Received(), StartsWith("HTTP/1.1 400"));

  EXPECT_FALSE(HttpServer::Start({.port = server_->Port()}, {}));
}

TEST_F(HttpTest, BodiesKeepToTheirRouteAndAnonymousOnesToTheirShare) {
  server_ =
      *HttpServer::Start({.maxBodySize = 1 << 20,
                          .bodyLimit = [](std::string_view, std::string_view path) -> std::size_t {
                            return path == "/small" ? 1000 : 1 << 20;
                          },
                          .maxAnonymousBytes = 3000,
                          .vouches = [](std::string_view header) { return header == "Bearer t"; }},
                         [this](const HttpExchange& asked) { exchanges_.push_back(asked); });
  const auto post = [&](std::string path, std::size_t size, std::string_view token = {}) {
    HttpRequest request{.method = "POST", .url = std::move(path), .body = std::string(size, 'x')};
    if (!token.empty()) request.headers["Authorization"] = "Bearer " + std::string(token);
    request.url = server_->Url(request.url);
    return Fetch(request, Collect());
  };

  // The limit is looked up by path without the query, so /small allows 1000 bytes and 2000 are
  // refused.
  HttpCall tooLarge = post("/small?big", 2000);
  EXPECT_EQ(Answer().status, 413);
  const HttpCall first = post("/held", 1400);
  // Unanswered bodies count against the 3000 anonymous bytes as long as they are held: two make
  // 2800, and a third would make 4200 and gets 503.
  const HttpExchange held = NextExchange();
  const HttpCall second = post("/held", 1400);
  const HttpExchange alsoHeld = NextExchange();
  const HttpCall third = post("/held", 1400);
  EXPECT_EQ(Answer().status, 503);
  // A header that does not vouch for its request buys it nothing.
  const HttpCall forged = post("/held", 1400, "forged");
  EXPECT_EQ(Answer().status, 503);
  const HttpCall signedIn = post("/held", 1400, "t");
  NextExchange().Respond(HttpResponse::Text(200, "signed in"));
  EXPECT_EQ(Answer().body, "signed in");

  held.Respond(HttpResponse::Text(200, "done"));
  EXPECT_EQ(Answer().body, "done");
  // Answering held gave back 1400 bytes, so 1400 + 1000 = 2400 fits where 3800 would not. A size
  // equal to the route's limit is accepted.
  const HttpCall fourth = post("/small", 1000);
  EXPECT_EQ(NextExchange().Request().body.size(), 1000u);
}

TEST_F(HttpTest, TheServerInvitesAnAnnouncedBodyAndReadsChunks) {
  test::RawSocket client(server_->Port());
  client.Send("PUT / HTTP/1.1\r\nExpect: 100-continue\r\nTransfer-Encoding: chunked\r\n\r\n");
  ASSERT_TRUE(RunUntil([&] { return client.Received().starts_with("HTTP/1.1 100"); }));
  client.Send("2\r\nab\r\n1\r\nc\r\n0\r\n\r\n");
  const auto exchange = NextExchange();
  exchange.Respond(HttpResponse::Text(200, exchange.Request().body));
  ASSERT_TRUE(RunUntil([&] { return client.IsClosedByPeer(); }));
  EXPECT_THAT(client.Received(), EndsWith("\r\n\r\nabc"));
}

TEST_F(HttpTest, AStoppedServerCutsItsConnectionsAndFreesItsPort) {
  const test::ReservedPort port;
  server_ = StartServer(port.Number());
  const auto waiting = Ask({});
  // Assigning directly would start the new server while the old one still holds the port.
  server_.reset();
  server_ = StartServer(port.Number());
  EXPECT_EQ(Answer().status, 0);
  // An exchange may outlive its server; answering it then has to be harmless.
  waiting.Respond({.status = 200});
}

TEST(Multipart, IsWrittenAsBrowsersDoAndReadBack) {
  const std::vector<FormPart> parts{{.name = "key", .content = "v"},
                                    {.name = "file",
                                     .content = "\0\r\n--"s,
                                     .filename = "a;\"b",
                                     .headers = {{"Content-Type", "x/y"}}}};
  const std::string body = *EncodeMultipart(parts, "B");
  EXPECT_EQ(body,
            "--B\r\nContent-Disposition: form-data; name=\"key\"\r\n\r\nv\r\n"
            "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a;%22b\"\r\n"
            "Content-Type: x/y\r\n\r\n\0\r\n--\r\n--B--\r\n"s);

  const auto read = *ParseMultipart("multipart/form-data; boundary=B", body);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].filename, std::nullopt);
  EXPECT_EQ(read[1].filename, "a;%22b");
  EXPECT_EQ(read[1].content, parts[1].content);

  // The loop ends before the body that lacks only its final line break, since the closing --B-- is
  // then whole. The longest cut tried loses its last dash.
  for (std::size_t size = 0; size < body.size() - 2; ++size) {
    EXPECT_FALSE(ParseMultipart("x; boundary=B", body.substr(0, size))) << size;
  }
  EXPECT_FALSE(EncodeMultipart(std::vector<FormPart>{{.name = "a", .content = "\r\n--B"}}, "B"));
}

TEST(Loopback, IsKnownInEveryNotation) {
  for (const char* ip : {"127.0.0.1", "127.9.9.9", "::1", "::ffff:127.0.0.1"})
    EXPECT_TRUE(IsLoopback(ip)) << ip;
  for (const char* ip : {"", "10.0.0.1", "127.0.0.1.example.com", "::"})
    EXPECT_FALSE(IsLoopback(ip)) << ip;
}

}  // namespace
}  // namespace tovimar::net
