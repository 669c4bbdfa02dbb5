#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/webcache/CaptureRequest.h"

namespace tovimar::common {

class CaptureTask;

/// Owns the running capture tasks of all stores, and sees to it that no URL is fetched twice at the
/// same time: `Use<TaskManager>()`.
class TaskManager {
 public:
  /// A request for those URLs that are not in flight, which they are from now on; absent for none.
  std::optional<CaptureRequest> new_request(std::vector<std::string> urls,
                                            CaptureRequest::Type type = {});
  bool HasUrl(const std::string& url) const { return urls_.contains(url); }
  void ReleaseUrl(const std::string& url) { urls_.erase(url); }

  /// Null when there is none.
  std::shared_ptr<CaptureTask> GetTask(int requestId) const;

 private:
  friend class CaptureTask;

  std::map<int, std::shared_ptr<CaptureTask>> tasks_;
  std::set<std::string> urls_;
  int nextRequestId_ = 0;
};

}  // namespace tovimar::common
