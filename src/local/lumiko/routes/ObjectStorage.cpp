#include <algorithm>

#include "engine/core/Text.h"
#include "engine/data/Digest.h"
#include "engine/data/Encoding.h"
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
//
// Each credential carries its user's policy: it reaches only this service's bucket, and puts only
// the objects that the client lays out there:
// - "/game/house_world/<month>/<md5>[.<ext>]" and
// "/game/house_world_snapshot/<month>/<md5>[.<ext>]",
//   named by the MD5 of their bytes, so one name always holds the same bytes; a put of those bytes
//   under a name that another user put first stores nothing new and succeeds;
// - "/game/skinshot/<name>", which stays with the user who put it first.
// A put signs its Content-MD5, and a body that does not match it is refused, so a signed request
// cannot be sent again with other bytes. Whatever falls outside is answered 403 AccessDenied.

namespace tovimar::local::lumiko::routes {
namespace {

constexpr std::int64_t kCredentialLife = 1800;
/// How far the client's clock may be off.
constexpr std::int64_t kClockSkew = 900;
constexpr std::size_t kSecretBytes = 20;
constexpr std::string_view kBucket = "lumiko-local";
constexpr std::string_view kRegion = "ap-guangzhou";

Reply StorageError(int status, std::string_view code, std::string_view message) {
  return Reply::Text(
      status,
      fmt::format("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>{}</Code>"
                  "<Message>{}</Message></Error>",
                  code, message),
      "application/xml");
}

Reply Denied(std::string_view message) { return StorageError(403, "AccessDenied", message); }

Reply Token(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t expires = UnixTime() + kCredentialLife;
  const std::string id = "AKID" + secure::RandomToken(kSecretBytes / 2);
  const std::string key = secure::RandomToken(kSecretBytes);
  const std::string session = secure::RandomToken(kSecretBytes);
  Db().Insert(
      "INSERT INTO cumuloCredentials(secretId, secretKey, sessionToken, expiresAt, userId) "
      "VALUES (?, ?, ?, ?, ?)",
      {id, key, session, expires, user});
  return Answer(
      Record{{"credentials",
              Record{{"tmpSecretId", id}, {"tmpSecretKey", key}, {"sessionToken", session}}},
             {"expiredTime", expires},
             {"bucket", kBucket},
             {"region", kRegion}});
}

/// Keeps letters, digits and - _ . ! ~ * ' ( ), as the signature's encoding does.
std::string SignEncode(std::string_view text) { return url::Encode(text, "!*'()"); }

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

/// Who signed a request, and which of its headers the signature covers.
struct Signer {
  std::int64_t userId = 0;
  std::vector<std::string> signedHeaders;

  bool Covers(std::string_view header) const {
    return std::ranges::find(signedHeaders, text::ToLower(header)) != signedHeaders.end();
  }
};

/// The signer of a request that carries a valid signature of live credentials for `path`.
std::optional<Signer> SignerOf(const Call& call, std::string_view path) {
  const net::IncomingRequest& request = call.Request();
  const Record fields = url::ParseQuery(request.Header("Authorization"));
  if (fields["q-sign-algorithm"].TextOr() != "sha1") return std::nullopt;
  const Value credentials = Db().Row(
      "SELECT secretKey, sessionToken, userId FROM cumuloCredentials "
      "WHERE secretId = ? AND expiresAt > ?",
      {fields["q-ak"].TextOr(), UnixTime()});
  if (credentials.IsNil() || !credentials["userId"].AsInteger()) return std::nullopt;
  if (request.Header("x-cos-security-token") != credentials["sessionToken"].TextOr()) {
    return std::nullopt;
  }

  const std::string signTime = fields["q-sign-time"].TextOr();
  const std::string keyTime = fields["q-key-time"].TextOr();
  const auto span = TimeSpan(signTime);
  const std::int64_t now = UnixTime();
  if (!span || span->first > now + kClockSkew || span->second < now) return std::nullopt;

  const Record query = request.Query();
  const std::string params =
      SignedPairs(fields["q-url-param-list"].TextOr(), [&](const std::string& name) {
        for (const auto& [key, value] : query) {
          if (text::ToLower(SignEncode(key)) == name) return value.TextOr();
        }
        return std::string();
      });
  const std::string headerList = fields["q-header-list"].TextOr();
  const std::string headers = SignedPairs(
      headerList, [&](const std::string& name) { return request.Header(url::Decode(name)); });
  const std::string canonical =
      fmt::format("{}\n{}\n{}\n{}\n", text::ToLower(request.method), path, params, headers);
  const std::string signKey = digest::HmacSha1(credentials["secretKey"].TextOr(), keyTime);
  const std::string expected =
      digest::HmacSha1(signKey, fmt::format("sha1\n{}\n{}\n", signTime, digest::Sha1(canonical)));
  if (!secure::Equals(expected, fields["q-signature"].TextOr())) return std::nullopt;

  Signer signer{.userId = *credentials["userId"].AsInteger()};
  for (std::string& name : text::Split(headerList, ";")) {
    if (!name.empty()) signer.signedHeaders.push_back(url::Decode(name));
  }
  return signer;
}

/// The kinds of object that a credential may put.
enum class Layout {
  /// Named by the MD5 of its bytes.
  ByContent,
  /// Named by the client; it stays its first user's.
  ByName,
};

bool IsHexDigest(std::string_view text) {
  return text.size() == 32 && std::ranges::all_of(text, [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

bool IsPlainName(std::string_view text) {
  return !text.empty() && text != "." && text != ".." && std::ranges::all_of(text, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return std::isalnum(byte) || std::string_view("-_.").find(c) != std::string_view::npos;
  });
}

/// How the object at `path` is laid out, with the MD5 that names it; nothing when a credential
/// may not put it.
std::optional<std::pair<Layout, std::string>> LayoutOf(std::string_view path) {
  const std::vector<std::string> parts = text::Split(path, "/");
  // "", "game", the folder, and the rest.
  if (parts.size() < 4 || !parts[0].empty() || parts[1] != "game") return std::nullopt;
  if (parts[2] == "skinshot" && parts.size() == 4 && IsPlainName(parts[3])) {
    return std::pair{Layout::ByName, std::string()};
  }
  if ((parts[2] == "house_world" || parts[2] == "house_world_snapshot") && parts.size() == 5) {
    const std::string& month = parts[3];
    const bool isMonth = !month.empty() && std::ranges::all_of(month, [](char c) {
      return (c >= '0' && c <= '9') || c == '-';
    });
    const std::string& name = parts[4];
    const std::string md5 = name.substr(0, name.find('.'));
    const std::string extension = md5.size() < name.size() ? name.substr(md5.size() + 1) : "x";
    if (isMonth && IsHexDigest(md5) && IsPlainName(extension)) {
      return std::pair{Layout::ByContent, md5};
    }
  }
  return std::nullopt;
}

fs::Path ObjectFile(std::string_view bucket, std::string_view path) {
  return Use<Gateway>().GetOptions().dataFolder / "cumulo" / digest::Md5(bucket) /
         digest::Sha256(path);
}

Value FindObject(std::string_view bucket, std::string_view path) {
  return Db().Row(
      "SELECT size, md5, contentType, userId FROM cumuloObjects WHERE bucket = ? AND path = ?",
      {bucket, path});
}

Reply Stored(std::string_view md5) {
  Reply reply = Reply::Text(200, "");
  reply.headers["ETag"] = fmt::format("\"{}\"", md5);
  return reply;
}

Reply PutObject(const Call& call) {
  const std::string bucket = call.Text("bucket");
  const std::string path = "/" + call.Text("key");
  const auto signer = SignerOf(call, path);
  if (!signer) {
    return StorageError(403, "SignatureDoesNotMatch", "The request signature does not match");
  }
  if (bucket != kBucket) return Denied("The credentials do not reach this bucket");
  const auto layout = LayoutOf(path);
  if (!layout) return Denied("The credentials do not reach this key");

  const net::IncomingRequest& request = call.Request();
  const std::string& body = request.body;
  const std::string claimed = request.Header("Content-MD5");
  if (claimed.empty() || !signer->Covers("Content-MD5")) {
    return Denied("A put must sign its Content-MD5");
  }
  const auto claimedBytes = base64::Decode(claimed);
  if (!claimedBytes || claimedBytes->size() != 16) {
    return StorageError(400, "InvalidDigest", "The Content-MD5 is not a digest");
  }
  const std::string md5 = digest::Md5(body);
  if (hex::Encode(*claimedBytes) != md5) {
    return StorageError(400, "BadDigest", "The body does not match its Content-MD5");
  }
  if (layout->first == Layout::ByContent && layout->second != md5) {
    return Denied("The object's name is not the MD5 of its body");
  }

  const Value existing = FindObject(bucket, path);
  if (!existing.IsNil() && existing["userId"].AsInteger() != signer->userId) {
    // Named by its bytes, the object already holds these.
    if (layout->first == Layout::ByContent && existing["md5"].TextOr() == md5) return Stored(md5);
    return Denied("The object belongs to another user");
  }

  OrThrow(fs::WriteFile(ObjectFile(bucket, path), body));
  std::string type = request.Header("Content-Type");
  if (type.empty()) type = "application/octet-stream";
  Db().Run(
      "INSERT INTO cumuloObjects(bucket, path, size, md5, contentType, createdAt, userId) "
      "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT(bucket, path) DO UPDATE SET size = excluded.size, "
      "md5 = excluded.md5, contentType = excluded.contentType, createdAt = excluded.createdAt",
      {bucket, path, static_cast<std::int64_t>(body.size()), md5, type, UnixTime(),
       signer->userId});
  return Stored(md5);
}

Reply HeadObject(const Call& call) {
  const std::string bucket = call.Text("bucket");
  const std::string path = "/" + call.Text("key");
  if (!SignerOf(call, path)) {
    return StorageError(403, "SignatureDoesNotMatch", "The request signature does not match");
  }
  if (bucket != kBucket) return Denied("The credentials do not reach this bucket");
  const Value object = FindObject(bucket, path);
  if (object.IsNil()) return StorageError(404, "NoSuchKey", "The object does not exist");
  Reply reply = Reply::Text(200, "", object["contentType"].TextOr());
  reply.headers["ETag"] = fmt::format("\"{}\"", object["md5"].TextOr());
  reply.headers["x-cos-object-size"] = object["size"].ToString();
  return reply;
}

Reply ServeObject(const Call& call) {
  const std::string bucket = call.Text("bucket");
  const std::string path = "/" + call.Text("key");
  const Value object = FindObject(bucket, path);
  if (object.IsNil()) return StorageError(404, "NoSuchKey", "The object does not exist");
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
