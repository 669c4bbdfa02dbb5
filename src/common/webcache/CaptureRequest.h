#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/webcache/Authorizer.h"
#include "common/webcache/Records.h"
#include "engine/core/Callback.h"

namespace tovimar::common {

enum class DownloadState { Running, Complete, Terminated };

struct DownloadMessage {
  DownloadState state = DownloadState::Running;
  /// In bytes; absent while the server has not said.
  std::optional<std::int64_t> totalFileSize;
  std::int64_t currentFileSize = 0;

  // Of a complete download.
  net::Headers headers;
  std::string statusDescription;
};

/// The item of a file or of whatever was stored; else a fetched reply, which is nil when none came.
using CaptureAnswer = std::variant<Value, CacheItem>;

/// How to fetch some URLs and whom to tell. The second argument of the first two callbacks is
/// `callbackContext`, or else the URL.
struct CaptureOptions {
  /// Once for each URL that is answered.
  Callback<const CaptureAnswer&, const Value&> callbackFunc;
  /// A URL that will get no answer ends here, as Terminated.
  Callback<const DownloadMessage&, const Value&> callbackProgressFunc;
  Value callbackContext;
  /// After the last URL, with false when the task gave up before it.
  Callback<bool, const Value&> OnTaskComplete;
  std::function<CaptureAnswer(CaptureAnswer)> funcMsgTranslator;
  /// What a web service is called with.
  Record msg;
  Authorizer authorizer;

  Value ContextFor(const std::string& url) const {
    return callbackContext.IsNil() ? Value(url) : callbackContext;
  }
};

/// Made by TaskManager::new_request.
struct CaptureRequest {
  enum class Type {
    /// An address whose path ends in ".asmx" or ".ashx" is a web service; any other is a file.
    ByUrl,
    /// Read into memory, and answered as {code, rcode, data, headers}.
    Url,
    File,
  };

  int id = 0;
  Type type = Type::ByUrl;
  std::vector<std::string> urls;
  CaptureOptions options;
};

}  // namespace tovimar::common
