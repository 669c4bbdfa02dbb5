#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/webcache/CaptureRequest.h"
#include "engine/core/Result.h"
#include "engine/net/HttpClient.h"

namespace tovimar::common {

class ResourceStore;

/// Fetches the URLs of one request into a store, one after another. A download that fails ends the
/// task. However it ends, its URLs can be asked for again.
class CaptureTask : public std::enable_shared_from_this<CaptureTask> {
 public:
  /// A task that the TaskManager keeps until it ends. Null when the request has one already, or the
  /// store was removed.
  static std::shared_ptr<CaptureTask> Create(std::shared_ptr<ResourceStore> store,
                                             const CaptureRequest& request);

  CaptureTask(std::shared_ptr<ResourceStore> store, CaptureRequest request);

  /// Starts the next URL, or completes the task.
  void Run();
  /// Stops at once, and tells nobody.
  void Abort();

  /// 0 once aborted.
  std::size_t GetUrlCount() const { return isAborted_ ? 0 : request_.urls.size(); }
  /// Counted from 1.
  std::optional<std::string> GetUrl(std::size_t index) const;

 private:
  template <typename Message>
  auto Route(void (CaptureTask::*handler)(const Message&)) const;
  net::HttpRequest AuthorizedRequest() const;
  void StartDownload();
  void CallWebService();

  void ProcessFile_progress(const net::DownloadProgress& progress);
  void ProcessFile_result(const net::HttpResponse& response);
  void ProcessWS_result(const net::HttpResponse& response);
  void ProcessURLRequest_result(const net::HttpResponse& response);
  Result<CacheItem> KeepDownload(const net::HttpResponse& response);
  void Store(const CacheItem& item);

  const std::string& CurrentUrl() const { return request_.urls[index_ - 1]; }
  std::string TempFile() const;
  void ReleaseCurrentUrl();
  void Release();
  void GiveUp();

  void NotifyUrlProgress(const std::string& url, const DownloadMessage& message) const;
  /// Whether a callback got an answer that is not nil.
  bool NotifyUrlComplete(CaptureAnswer answer) const;
  void NotifyTaskComplete(bool success) const;

  std::shared_ptr<ResourceStore> store_;
  CaptureRequest request_;
  /// Of the URL being fetched, from 1.
  std::size_t index_ = 0;
  /// The first so many URLs are no longer this task's: another may be fetching them by now.
  std::size_t releasedUrls_ = 0;
  bool isAborted_ = false;
  net::HttpCall call_;
};

}  // namespace tovimar::common
