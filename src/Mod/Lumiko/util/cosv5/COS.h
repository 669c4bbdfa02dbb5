#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Value.h"
#include "engine/net/Http.h"

namespace tovimar::lumiko::cosv5 {

/// What the store answered: the status (0 when no answer came), its headers and its body.
struct CosResponse {
  int status = 0;
  net::Headers headers;
  std::string data;
};

struct PutOptions {
  std::string FilePath;
  /// The object's name; by default the content's MD5, a dot and the file's extension.
  std::string Key;
  /// Put before the name; the object path gets a leading "/" when it has none.
  std::string Prefix;
  std::string Bucket;
  std::string Region;
};

struct PutResult {
  std::string fileMime;
  std::string fileMd5;
  std::string fileExt;
  std::string fileName;
  std::string filePath;
  std::int64_t fileSize = 0;
  std::string cdn;
};

struct HeadOptions {
  std::string Key;
  std::string Prefix;
  std::string Bucket;
  std::string Region;
};

struct HeadResult {
  std::string filePath;
  std::string url;
  std::string cdn;
};

/// The education client's uploader to cloud object storage, with temporary credentials that the
/// education service hands out at "/cos/token". One client serves a state: GetSingleton. Uploads
/// and head requests answer later; credential fetches block. Credentials serve the sign-in that
/// fetched them only: once the user has signed out, or another has signed in, the client fetches
/// anew before it signs anything, and holds none when that fails.
class COS {
 public:
  static constexpr char kVersion[] = "1.0.0";

  /// The shared client; null, after a red notice, when no credentials could be had. Each call
  /// tries again until one succeeds.
  static COS* GetSingleton();

  COS();

  /// Fetches the credentials; false when none came.
  bool init();
  /// Fetches new credentials when those held end within five minutes, or belong to a sign-in
  /// that has ended.
  void CheckExpiredTime();

  /// A file that cannot be read sends nothing and is answered at once with status 0.
  void PutObject(const PutOptions& options,
                 std::function<void(const PutResult&, const CosResponse&)> callback);
  void HeadObject(const HeadOptions& options,
                  std::function<void(const HeadResult&, const CosResponse&)> callback);

  const std::string& GetBucket() const { return Bucket_; }
  const std::string& GetRegion() const { return Region_; }
  std::int64_t GetExpiredTime() const { return ExpiredTime_; }

 private:
  /// The credentials of the token answer; false, with the reason logged, when it is no success.
  enum class Fetched { Ok, Refused, Incomplete };
  Fetched FetchCredentials(bool takeBucket);
  /// Whether the credentials held came with the user token that requests now send.
  bool OfThisSignIn() const;
  /// Drops the credentials held.
  void Forget();
  std::string Authorization(std::string_view method, const std::string& path,
                            const net::Headers& signedHeaders) const;
  /// `headers` with those that sign a request for the object at `path` with the credentials
  /// held; the signature covers `headers`.
  net::Headers SignedHeaders(std::string_view method, const std::string& path,
                             net::Headers headers = {}) const;

  std::string SecretId_;
  std::string SecretKey_;
  std::string SecretToken_;
  std::int64_t ExpiredTime_ = 0;
  /// The digest of the user token that fetched the credentials held; none while none are held.
  std::optional<std::string> signIn_;
  std::string Bucket_;
  std::string Region_;
};

}  // namespace tovimar::lumiko::cosv5
