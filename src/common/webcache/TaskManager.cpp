/*
 * Gives out capture requests and keeps the set of URLs they have claimed; a URL stays claimed
 * until ReleaseUrl.
 */
#include "common/webcache/TaskManager.h"

#include "engine/core/Log.h"

namespace tovimar::common {

std::optional<CaptureRequest> TaskManager::new_request(std::vector<std::string> urls,
                                                       CaptureRequest::Type type) {
  std::erase_if(urls, [this](const std::string& url) {
    // The insert both tests and claims, so a URL that stands twice in one list is dropped the
    // second time as well.
    if (urls_.insert(url).second) return false;
    log::Warn("localserver", "warning: duplicate url removed from capture task:{}", url);
    return true;
  });
  if (urls.empty()) return std::nullopt;
  return CaptureRequest{.id = nextRequestId_++, .type = type, .urls = std::move(urls)};
}

std::shared_ptr<CaptureTask> TaskManager::GetTask(int requestId) const {
  const auto found = tasks_.find(requestId);
  return found == tasks_.end() ? nullptr : found->second;
}

}  // namespace tovimar::common
