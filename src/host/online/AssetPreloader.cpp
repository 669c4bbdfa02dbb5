/*
 * Starts a download for each name not found locally, and counts completions so that onFinished is
 * called once.
 */
#include "host/online/AssetPreloader.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/data/Url.h"
#include "engine/fs/Paths.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"

namespace tovimar::host {

void PreloadAssets(const std::string& address, std::span<const std::string> names,
                   std::function<void()> onFinished) {
  // Begins at 1 for the post at the end, so downloads that end early cannot bring it to zero while
  // the loop still runs. Two missing assets raise it to 3.
  const auto itemsLeft = std::make_shared<std::size_t>(1);
  const auto finishOne = [itemsLeft, onFinished = std::move(onFinished)] {
    if (--*itemsLeft == 0) onFinished();
  };
  for (const std::string& name : names) {
    const auto file = fs::Confine(GetEnvironment().dataFolder, name);
    if (!file || fs::FindResource(name)) continue;
    ++*itemsLeft;
    net::Download({.url = address + url::Encode(name, "/")}, *file,
                  [name, finishOne](const net::HttpResponse& response) {
                    if (response.status != 200) {
                      log::Warn("AssetPreloader", "cannot fetch {}: status {}", name,
                                response.status);
                    }
                    finishOne();
                  });
  }
  // Posted, so with nothing to fetch onFinished still comes later and not within this call.
  Post(finishOne);
}

}  // namespace tovimar::host
