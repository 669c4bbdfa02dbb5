/*
 * Uploads files to object storage and asks about stored objects, signing requests with temporary
 * credentials. A caller takes the state's shared client, which has fetched credentials before it
 * is handed out; PutObject and HeadObject then check those credentials again, settle bucket,
 * region and object path, sign, and send without waiting. Credential fetches block, while the
 * store's answers reach the callback later. The credentials are tied to a digest of the user token
 * that fetched them, so a change of sign-in voids them even before their end.
 */
#include "Mod/Lumiko/util/cosv5/COS.h"

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/config/Config.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/util/cosv5/Utils.h"
#include "engine/core/Log.h"
#include "engine/data/Digest.h"
#include "engine/data/Encoding.h"
#include "engine/fs/Files.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/State.h"
#include "engine/runtime/Time.h"
#include "host/core/Notices.h"
#include "host/world/DownloadWorld.h"

namespace tovimar::lumiko::cosv5 {
namespace {

constexpr std::string_view kTag = "COS";
/// Credentials that end sooner than this are renewed before a request.
constexpr std::int64_t kRenewMargin = 300;
// 2 × 1,073,741,824 = 2,147,483,648 bytes. The limit matters because an upload holds the whole
// content in memory, both for hashing and as the body.
constexpr std::size_t kMaxFileSize = std::size_t{2} << 30;

/// The shared client of a state.
struct Singleton {
  std::unique_ptr<COS> client;
};

/// In place of the request's own notice: one failure is told once.
/// A retry that no press asked for tells nothing: the child was told of the first failure.
void ShowFailure() {
  if (!api::AskedByNoOne()) api::ToastFailure("获取上传凭证失败", host::kNoticeRed);
}

// No separator is added between the two parts, so a prefix must bring its own slash: "test/2020/"
// and "a.png" give "/test/2020/a.png", but "test" and "a.png" give "/testa.png".
std::string ObjectPath(std::string_view prefix, std::string_view name) {
  std::string path = fmt::format("{}{}", prefix, name);
  if (!path.starts_with('/')) path.insert(0, "/");
  return path;
}

CosResponse ResponseOf(const net::HttpResponse& answer) {
  return {.status = answer.status, .headers = answer.headers, .data = answer.body};
}

// Takes what follows the last dot and keeps its case: "a.tar.GZ" gives "GZ", and a path without a
// dot gives an empty text.
std::string ExtensionOf(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  return dot == std::string_view::npos ? "" : std::string(path.substr(dot + 1));
}

}  // namespace

COS* COS::GetSingleton() {
  auto& singleton = Use<Singleton>();
  if (singleton.client) {
    if (singleton.client->OfThisSignIn()) return singleton.client.get();
    // The pages may still hold this client, so it stays where it is with no credentials.
    singleton.client->Forget();
    return singleton.client->init() ? singleton.client.get() : nullptr;
  }
  auto client = std::make_unique<COS>();
  if (!client->init()) return nullptr;
  // Stored only once init() has succeeded, so a failed first try leaves the slot empty and the
  // next call starts over.
  singleton.client = std::move(client);
  return singleton.client.get();
}

COS::COS()
    : Bucket_(config::Lookup(config::Map::CumuloCloud, config::GetEnv()).value_or("")),
      Region_(kDefaultRegion) {}

bool COS::init() {
  // True lets the answer replace the bucket and region that the constructor took from the
  // configuration. Only a refusal shows the notice; an answer without id or key is just logged.
  switch (FetchCredentials(true)) {
    case Fetched::Ok:
      return true;
    case Fetched::Refused:
      ShowFailure();
      return false;
    case Fetched::Incomplete:
      return false;
  }
  return false;
}

// While nothing is held, signIn_ is empty and equals no digest, so the result is false even when
// the user has no token.
bool COS::OfThisSignIn() const { return signIn_ == digest::Sha256(lumiko::Store::LumikoToken()); }

void COS::Forget() {
  SecretId_.clear();
  SecretKey_.clear();
  SecretToken_.clear();
  ExpiredTime_ = 0;
  signIn_.reset();
}

// Forgetting comes before the fetch, so that a failed fetch cannot leave a former user's
// credentials in place to sign with. Credentials of the same sign-in that are merely near their
// end stay held if the fetch fails. At time 1000 an end of 1300 is still kept, and 1299 is
// renewed.
void COS::CheckExpiredTime() {
  if (!OfThisSignIn()) {
    Forget();
  } else if (ExpiredTime_ >= UnixTime() + kRenewMargin) {
    return;
  }
  // False keeps the bucket and region as they are, so a renewal never moves later uploads
  // elsewhere.
  if (FetchCredentials(false) == Fetched::Ok) return;
  ShowFailure();
  Use<host::DownloadWorld>().Close();
}

COS::Fetched COS::FetchCredentials(bool takeBucket) {
  // Taken before the blocking request: if the user changes while it waits, the credentials carry
  // the earlier token's digest and the next check drops them.
  const std::string signIn = digest::Sha256(lumiko::Store::LumikoToken());
  const api::Response answer = api::SendAndWait({.url = "/cos/token"});
  const Value& data = answer.data["data"];
  const Value& credentials = data["credentials"];
  if (answer.status != 200 || !credentials.IsRecord()) {
    log::Warn(kTag, "no upload credentials: status {}", answer.status);
    return Fetched::Refused;
  }
  // Read into locals and checked before a member is written, so an incomplete answer leaves the
  // former credentials whole instead of mixing old and new.
  const std::string id = credentials["tmpSecretId"].TextOr();
  const std::string key = credentials["tmpSecretKey"].TextOr();
  if (id.empty() || key.empty()) {
    log::Error(kTag, "the upload credentials lack the secret id or key");
    return Fetched::Incomplete;
  }
  SecretId_ = id;
  SecretKey_ = key;
  SecretToken_ = credentials["sessionToken"].TextOr();
  signIn_ = signIn;
  // Without an end the credentials count as ended, and each request asks for new ones.
  ExpiredTime_ = data["expiredTime"].ToInteger().value_or(0);
  if (takeBucket) {
    if (const auto bucket = data["bucket"].ToText()) Bucket_ = *bucket;
    if (const auto region = data["region"].ToText()) Region_ = *region;
  }
  return Fetched::Ok;
}

std::string COS::Authorization(std::string_view method, const std::string& path,
                               const net::Headers& signedHeaders) const {
  Record headers;
  for (const auto& [name, value] : signedHeaders) headers.Set(name, value);
  return GetAuth({.SecretId = SecretId_,
                  .SecretKey = SecretKey_,
                  .Method = std::string(method),
                  .Key = path,
                  .Headers = std::move(headers)})
      .value_or("");
}

net::Headers COS::SignedHeaders(std::string_view method, const std::string& path,
                                net::Headers headers) const {
  // The signature is computed over the headers as passed in, before Authorization and the session
  // token join them. A header added after this call, such as Content-Type in PutObject, is
  // therefore not covered by it.
  if (auto auth = Authorization(method, path, headers); !auth.empty()) {
    headers["Authorization"] = std::move(auth);
  }
  if (!SecretToken_.empty()) headers["x-cos-security-token"] = SecretToken_;
  return headers;
}

void COS::PutObject(const PutOptions& options,
                    std::function<void(const PutResult&, const CosResponse&)> callback) {
  CheckExpiredTime();
  auto content = fs::ReadFile(options.FilePath, kMaxFileSize);
  if (!content) {
    log::Warn(kTag, "cannot upload {}: {}", options.FilePath, content.Message());
    if (callback) callback({}, {});
    return;
  }

  const std::string bucket = options.Bucket.empty() ? Bucket_ : options.Bucket;
  const std::string region = options.Region.empty() ? Region_ : options.Region;
  // The MD5 is kept as hexadecimal text, which the object name uses. The Content-MD5 header needs
  // the 16 raw bytes in Base64, hence the decoding further down.
  PutResult result{.fileMime = MimeTypeOf(options.FilePath),
                   .fileMd5 = digest::Md5(*content),
                   .fileExt = ExtensionOf(options.FilePath)};
  // Without a Key the name follows from the content, so the same bytes with the same extension
  // land on the same path. A file without an extension gets the bare MD5, with no dot.
  result.fileName = !options.Key.empty()     ? options.Key
                    : result.fileExt.empty() ? result.fileMd5
                                             : result.fileMd5 + "." + result.fileExt;
  result.filePath = ObjectPath(options.Prefix, result.fileName);
  result.fileSize = static_cast<std::int64_t>(content->size());
  result.cdn = GetCdnUrl(bucket, result.filePath);

  // The store takes the body only when it matches the signed digest, so that the request cannot
  // be sent again with other bytes.
  net::Headers digest{{"Content-MD5", base64::Encode(*hex::Decode(result.fileMd5))}};
  net::HttpRequest request{.method = "PUT",
                           .url = GetUrl(bucket, region, result.filePath),
                           .headers = SignedHeaders("put", result.filePath, std::move(digest))};
  request.headers["Content-Type"] = result.fileMime;
  request.body = *std::move(content);
  // The result moves into the handler here, so whatever the request needs from it, such as path
  // and type, must be read before this call.
  net::Fetch(std::move(request), [result = std::move(result),
                                  callback = std::move(callback)](const net::HttpResponse& answer) {
    if (callback) callback(result, ResponseOf(answer));
  });
}

void COS::HeadObject(const HeadOptions& options,
                     std::function<void(const HeadResult&, const CosResponse&)> callback) {
  CheckExpiredTime();
  const std::string bucket = options.Bucket.empty() ? Bucket_ : options.Bucket;
  const std::string region = options.Region.empty() ? Region_ : options.Region;
  HeadResult result{.filePath = ObjectPath(options.Prefix, options.Key)};
  // Address and signature are built from the same object path; if they differed, the signature
  // would not fit the request.
  result.url = GetUrl(bucket, region, result.filePath);
  result.cdn = GetCdnUrl(bucket, result.filePath);

  net::HttpRequest request{
      .method = "HEAD", .url = result.url, .headers = SignedHeaders("head", result.filePath)};
  net::Fetch(std::move(request), [result = std::move(result),
                                  callback = std::move(callback)](const net::HttpResponse& answer) {
    if (callback) callback(result, ResponseOf(answer));
  });
}

}  // namespace tovimar::lumiko::cosv5
