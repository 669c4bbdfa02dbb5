#include <algorithm>

#include "engine/core/Text.h"
#include "engine/data/Digest.h"
#include "engine/data/Secure.h"
#include "engine/data/Url.h"
#include "engine/fs/Files.h"
#include "engine/fs/Paths.h"
#include "engine/runtime/Time.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Gateway.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Store.h"

// Cloud object storage as the education client uses it. "/cos/token" hands a signed-in user
// temporary credentials; with them an object is put and asked about at
// "/cumulo/<bucket>/<region>/<key>", each request carrying the "q-sign" signature, and served to
// anybody at "/cumulo-cdn/<bucket>/<key>". The bytes are files under "cumulo/" of the data folder.

namespace tovimar::local::lumiko::routes {
namespace {

constexpr std::int64_t kCredentialLife = 1800;
/// How far the client's clock may be off.
constexpr std::int64_t kClockSkew = 900;
constexpr std::size_t kSecretBytes = 20;
constexpr std::string_view kBucket = "lumiko-local";
constexpr std::string_view kRegion = "ap-guangzhou";

Reply StorageError(int status, std::string_view code) {
  return Reply::Text(status, fmt::format("<Error><Code>{}</Code></Error>", code),
                     "application/xml");
}

Reply Token(const Call& call) {
  users::Caller(call);
  const std::int64_t expires = UnixTime() + kCredentialLife;
  const std::string id = "AKID" + secure::RandomToken(kSecretBytes / 2);
  const std::string key = secure::RandomToken(kSecretBytes);
  const std::string session = secure::RandomToken(kSecretBytes);
  Db().Insert(
      "INSERT INTO cumuloCredentials(secretId, secretKey, sessionToken, expiresAt) "
      "VALUES (?, ?, ?, ?)",
      {id, key, session, expires});
  return Answer(
      Record{{"credentials",
              Record{{"tmpSecretId", id}, {"tmpSecretKey", key}, {"sessionToken", session}}},
             {"expiredTime", expires},
             {"bucket", kBucket},
             {"region", kRegion}});
}

/// Keeps letters, digits and - _ . ! ~ * ' ( ), as the signature's encoding does.
std::string SignEncode(std::string_view text) {
  std::string encoded;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || std::string_view("-_.!~*'()").find(c) != std::string_view::npos) {
      encoded += c;
    } else {
      encoded += fmt::format("%{:02X}", byte);
    }
  }
  return encoded;
}

/// The pairs of the signed names, each "name=value", in the order of the list.
std::string SignedPairs(std::string_view list, const std::function<std::string(std::string)>& get) {
  std::vector<std::string> pairs;
  for (std::string& name : text::Split(list, ";")) {
    if (name.empty()) continue;
    pairs.push_back(fmt::format("{}={}", name, SignEncode(get(name))));
  }
  return text::Join(pairs, "&");
}

std::optional<std::pair<std::int64_t, std::int64_t>> TimeSpan(std::string_view text) {
  const auto parts = text::Split(text, ";");
  if (parts.size() != 2) return std::nullopt;
  const auto start = text::ParseInteger(parts[0]);
  const auto end = text::ParseInteger(parts[1]);
  if (!start || !end) return std::nullopt;
  return std::pair{*start, *end};
}

/// Whether the request carries a valid signature of these credentials for `path`.
bool IsSigned(const Call& call, std::string_view path) {
  const net::IncomingRequest& request = call.Request();
  const Record fields = url::ParseQuery(request.Header("Authorization"));
  if (fields["q-sign-algorithm"].TextOr() != "sha1") return false;
  const Value credentials = Db().Row(
      "SELECT secretKey, sessionToken FROM cumuloCredentials WHERE secretId = ? AND expiresAt > ?",
      {fields["q-ak"].TextOr(), UnixTime()});
  if (credentials.IsNil()) return false;
  if (request.Header("x-cos-security-token") != credentials["sessionToken"].TextOr()) return false;

  const std::string signTime = fields["q-sign-time"].TextOr();
  const std::string keyTime = fields["q-key-time"].TextOr();
  const auto span = TimeSpan(signTime);
  const std::int64_t now = UnixTime();
  if (!span || span->first > now + kClockSkew || span->second < now) return false;

  const Record query = request.Query();
  const std::string params =
      SignedPairs(fields["q-url-param-list"].TextOr(), [&](const std::string& name) {
        for (const auto& [key, value] : query) {
          if (text::ToLower(SignEncode(key)) == name) return value.TextOr();
        }
        return std::string();
      });
  const std::string headers =
      SignedPairs(fields["q-header-list"].TextOr(),
                  [&](const std::string& name) { return request.Header(url::Decode(name)); });
  const std::string canonical =
      fmt::format("{}\n{}\n{}\n{}\n", text::ToLower(request.method), path, params, headers);
  const std::string signKey = digest::HmacSha1(credentials["secretKey"].TextOr(), keyTime);
  const std::string expected =
      digest::HmacSha1(signKey, fmt::format("sha1\n{}\n{}\n", signTime, digest::Sha1(canonical)));
  return secure::Equals(expected, fields["q-signature"].TextOr());
}

fs::Path ObjectFile(std::string_view bucket, std::string_view path) {
  return Use<Gateway>().GetOptions().dataFolder / "cumulo" / digest::Md5(bucket) /
         digest::Sha256(path);
}

Value FindObject(std::string_view bucket, std::string_view path) {
  return Db().Row("SELECT size, md5, contentType FROM cumuloObjects WHERE bucket = ? AND path = ?",
                  {bucket, path});
}

Reply PutObject(const Call& call) {
  const std::string bucket = call.Text("bucket");
  const std::string path = "/" + call.Text("key");
  if (!IsSigned(call, path)) return StorageError(403, "SignatureDoesNotMatch");

  const std::string& body = call.Request().body;
  OrThrow(fs::WriteFile(ObjectFile(bucket, path), body));
  const std::string md5 = digest::Md5(body);
  std::string type = call.Request().Header("Content-Type");
  if (type.empty()) type = "application/octet-stream";
  Db().Run(
      "INSERT INTO cumuloObjects(bucket, path, size, md5, contentType, createdAt) "
      "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT(bucket, path) DO UPDATE SET size = excluded.size, "
      "md5 = excluded.md5, contentType = excluded.contentType, createdAt = excluded.createdAt",
      {bucket, path, static_cast<std::int64_t>(body.size()), md5, type, UnixTime()});
  Reply reply = Reply::Text(200, "");
  reply.headers["ETag"] = fmt::format("\"{}\"", md5);
  return reply;
}

Reply HeadObject(const Call& call) {
  const std::string bucket = call.Text("bucket");
  const std::string path = "/" + call.Text("key");
  if (!IsSigned(call, path)) return StorageError(403, "SignatureDoesNotMatch");
  const Value object = FindObject(bucket, path);
  if (object.IsNil()) return StorageError(404, "NoSuchKey");
  Reply reply = Reply::Text(200, "", object["contentType"].TextOr());
  reply.headers["ETag"] = fmt::format("\"{}\"", object["md5"].TextOr());
  reply.headers["x-cos-object-size"] = object["size"].ToString();
  return reply;
}

Reply ServeObject(const Call& call) {
  const std::string bucket = call.Text("bucket");
  const std::string path = "/" + call.Text("key");
  const Value object = FindObject(bucket, path);
  if (object.IsNil()) return StorageError(404, "NoSuchKey");
  return Reply::Text(200, OrThrow(fs::ReadFile(ObjectFile(bucket, path))),
                     object["contentType"].TextOr());
}

}  // namespace

void AddObjectStorage(Router& router) {
  router.Add(kApi, {{"GET", "/cos/token", Token}});
  router.Add("", {{"PUT", "/cumulo/{bucket}/{region}/{key*}", PutObject},
                  {"HEAD", "/cumulo/{bucket}/{region}/{key*}", HeadObject},
                  {"GET", "/cumulo-cdn/{bucket}/{key*}", ServeObject}});
}

}  // namespace tovimar::local::lumiko::routes
