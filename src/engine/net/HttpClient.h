#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "engine/net/Http.h"

// The HTTP client. Every request is answered exactly once, in the state that made it and never
// before the call has returned. Certificates are verified, and an Authorization header does not
// follow a redirect to another server. The time limits are in real time, whatever the state's
// clock.

namespace tovimar::net {

struct HttpRequest {
  std::string method = "GET";
  /// Spaces and bytes outside ASCII are escaped; everything else is sent as written.
  std::string url;
  Headers headers;
  std::string body;

  /// For the whole exchange. Without one, only `stallTimeout` ends a request that hangs.
  std::optional<std::chrono::milliseconds> timeout;
  /// How long connecting, or a transfer that makes no progress, may take.
  std::chrono::seconds stallTimeout{120};
  bool followRedirects = true;
  /// The largest answer that is held in memory.
  std::size_t maxResponseSize = std::size_t{512} << 20;

  // Each sets the body and its Content-Type; the first two keep a type that is given already.
  void SetJson(const Value& data);
  void SetForm(const Record& fields);
  Result<> SetMultipart(std::span<const FormPart> parts);
};

struct DownloadProgress {
  std::int64_t received = 0;
  /// Absent while the server has not said.
  std::optional<std::int64_t> total;
};

using ResponseHandler = std::function<void(const HttpResponse&)>;
using ProgressHandler = std::function<void(const DownloadProgress&)>;

/// A request under way. Dropping the handle lets it run on.
class HttpCall {
 public:
  /// The `error` of a cancelled request.
  static constexpr std::string_view kCancelled = "cancelled";

  HttpCall() = default;
  explicit HttpCall(std::function<void()> cancel) : cancel_(std::move(cancel)) {}

  /// Unless it has been answered already, the request is answered with status 0.
  void Cancel() const {
    if (cancel_) cancel_();
  }

 private:
  std::function<void()> cancel_;
};

HttpCall Fetch(HttpRequest request, ResponseHandler onResponse);

/// Blocks the calling state, so the server must not be one that runs in that state.
HttpResponse FetchAndWait(HttpRequest request);

/// Streams a 2xx answer to `file`, making its folder. The file appears, or is replaced, only once
/// it is whole; a short body or a failed write gives status 0. Any other answer is in `body`.
HttpCall Download(HttpRequest request, std::filesystem::path file, ResponseHandler onResponse,
                  ProgressHandler onProgress = {});

/// How many of the current state's requests have yet to be answered.
std::size_t PendingRequestCount();

}  // namespace tovimar::net
