/*
 * Runs the local service programs and checks over HTTP that storage rights end with the session
 * that obtained them. Each test signs in, collects a storage credential, uploads with it, signs
 * out and tries the same credential again; the upload that worked before gives the later refusal
 * its meaning. The fixture gives each test its own data folder and port, and no request is sent
 * until the service has printed its start-up line.
 */
#include <ctime>

#include <gmock/gmock.h>

#include "Mod/Lumiko/util/cosv5/Utils.h"
#include "engine/data/Digest.h"
#include "engine/data/Encoding.h"
#include "engine/data/Json.h"
#include "engine/net/Http.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Time.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/TempFolder.h"
#include "tests/support/net/RawSocket.h"
#include "tests/support/process/Process.h"

namespace tovimar::test {
namespace {

// A body that does not decode becomes an empty Value instead of failing here, so the tests assert
// on the text they take out of it.
Value Answer(const net::HttpResponse& response) {
  return json::Decode(response.body).ValueOr(Value());
}

// With an empty token no Authorization header is sent, as for registering and signing in.
net::HttpResponse Post(const std::string& url, const Record& body, const std::string& token = {}) {
  net::HttpRequest request{.method = "POST",
                           .url = url,
                           .headers = {{"Content-Type", "application/json"}},
                           .body = json::Encode(body)};
  if (!token.empty()) request.headers["Authorization"] = "Bearer " + token;
  return net::FetchAndWait(request);
}

/// The real services, and what a signed-in user's storage credentials do before and after the
/// session that got them has ended.
class StorageAfterSignOut : public RuntimeTest {
 protected:
  // The path is joined straight to the port, so it must begin with a slash.
  std::string Url(std::string_view path) const {
    return fmt::format("http://127.0.0.1:{}{}", port_.Number(), path);
  }

  // Fixture members outlive the test body, so the Process declared there is destroyed before its
  // folder and port are.
  TempFolder data_;
  ReservedPort port_;
};

TEST_F(StorageAfterSignOut, ADeletedAccountsObjectCredentialsPutNothing) {
  Process service(
      {Program("lumiko-local"), "--data", data_.Path().string(), "--port", port_.Text()});
  ASSERT_TRUE(service.WaitForText("lumiko-local serves"));
  const std::string token =
      Answer(Post(Url("/api/game/users/visitor-login"),
                  {{"visitor_id", "v1"}, {"app_market", "t"}}))["data"]["token"]
          .TextOr();
  ASSERT_FALSE(token.empty());
  const Value credentials = Answer(net::FetchAndWait(
      {.url = Url("/api/game/cos/token"),
       .headers = {{"Authorization", "Bearer " + token}}}))["data"]["credentials"];

  const auto put = [&](std::string_view path, std::string body) {
    // Md5 gives hex text, while Content-MD5 carries the 16 raw bytes in base64: 24 characters, not
    // 32. The sum must be taken before body is moved into the request.
    const std::string md5 = base64::Encode(*hex::Decode(digest::Md5(body)));
    net::HttpRequest request{.method = "PUT",
                             .url = Url(fmt::format("/cumulo/lumiko-local/ap-guangzhou{}", path)),
                             .body = std::move(body)};
    // Each call signs afresh for its own path and body, so a refusal after the sign-out cannot
    // come from a reused signature. If the machine's clock reads 1000 and the test's 400, the
    // offset is 600.
    request.headers["Authorization"] =
        *lumiko::cosv5::GetAuth({.SecretId = credentials["tmpSecretId"].TextOr(),
                                 .SecretKey = credentials["tmpSecretKey"].TextOr(),
                                 .Method = "put",
                                 .Key = std::string(path),
                                 .Headers = Record{{"Content-MD5", md5}},
                                 // The service runs on the machine's clock, the test on its own.
                                 .SystemClockOffset = std::time(nullptr) - UnixTime()});
    request.headers["x-cos-security-token"] = credentials["sessionToken"].TextOr();
    request.headers["Content-MD5"] = md5;
    const net::HttpResponse answer = net::FetchAndWait(request);
    return answer.status;
  };
  ASSERT_EQ(put("/game/skinshot/before", "mine"), 200);

  ASSERT_EQ(Post(Url("/api/game/users/logout"), {}, token).status, 200);
  // A new object and the replacement of an existing one are both refused.
  EXPECT_EQ(put("/game/skinshot/after", "still mine?"), 403);
  EXPECT_EQ(put("/game/skinshot/before", "changed"), 403);
}

TEST_F(StorageAfterSignOut, AnUploadTicketEndsWithTheSignInThatAskedForIt) {
  Process service(
      {Program("wevora-local"), "--data", data_.Path().string(), "--port", port_.Text()});
  ASSERT_TRUE(service.WaitForText("wevora-local serves"));
  const Record account{{"username", "storage1"}, {"password", "pass-word-1"}};
  Post(Url("/core/v0/users/register"), account);
  const std::string token = Answer(Post(Url("/core/v0/users/login"), account))["token"].TextOr();
  // A second sign-in of the same account plays another device, whose session must outlast the
  // first one's sign-out.
  const std::string other = Answer(Post(Url("/core/v0/users/login"), account))["token"].TextOr();
  ASSERT_FALSE(token.empty());
  const std::string user =
      Answer(net::FetchAndWait({.url = Url("/core/v0/users/profile"),
                                .headers = {{"Authorization", "Bearer " + token}}}))["id"]
          .ToString();

  const auto ticket = [&](const std::string& session, const std::string& key) {
    return Answer(net::FetchAndWait(
        {.url = Url(fmt::format("/ts-storage/files/{}/token", key)),
         .headers = {{"Authorization", "Bearer " + session}}}))["data"]["token"]
        .TextOr();
  };
  // The boundary in the header must match the one given to EncodeMultipart, or the parts cannot be
  // told apart.
  const auto upload = [&](const std::string& uploadTicket, const std::string& key) {
    const std::vector<net::FormPart> parts = {
        {.name = "token", .content = uploadTicket},
        {.name = "key", .content = key},
        {.name = "file", .content = "bytes", .filename = "a.txt"}};
    return net::FetchAndWait({.method = "POST",
                              .url = Url("/"),
                              .headers = {{"Content-Type", "multipart/form-data; boundary=B"}},
                              .body = *net::EncodeMultipart(parts, "B")})
        .status;
  };
  const std::string key = user + "-a.txt";
  // Both tickets are asked for while both sessions live, and for the same key, so only the sign-in
  // behind them differs at the end.
  const std::string mine = ticket(token, key);
  const std::string otherDevice = ticket(other, key);
  ASSERT_FALSE(mine.empty());
  ASSERT_EQ(upload(mine, key), 200);

  ASSERT_EQ(Post(Url("/core/v0/users/logout"), {}, token).status, 200);
  EXPECT_EQ(upload(mine, key), 401);
  // A session that goes on keeps its own.
  EXPECT_EQ(upload(otherDevice, key), 200);
}

}  // namespace
}  // namespace tovimar::test
