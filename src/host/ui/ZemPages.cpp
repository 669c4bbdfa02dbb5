/*
 * Maps page names to openers and runs the one that an address names, handing it the decoded query.
 * The map holds openers weakly, so a page can be opened only while its subscription keeps it.
 */
#include "host/ui/ZemPages.h"

#include <algorithm>

#include "engine/data/Url.h"
#include "engine/runtime/State.h"
#include "host/core/Translation.h"

namespace tovimar::host {
namespace {

constexpr std::string_view kZemScheme = "zem://";

}  // namespace

Subscription ZemPages::Register(std::string name, Opener open) {
  auto shared = std::make_shared<Opener>(std::move(open));
  pages_.insert_or_assign(std::move(name), shared);
  // This capture is the lasting owner. Ending the subscription of a replaced page leaves the newer
  // page of that name alone.
  return Subscription([shared = std::move(shared)]() mutable { shared.reset(); });
}

bool ZemPages::IsZemAddress(std::string_view address) { return address.starts_with(kZemScheme); }

Result<> ZemPages::Open(std::string_view address) {
  address.remove_prefix(std::min(address.size(), kZemScheme.size()));
  const std::size_t question = address.find('?');
  const std::string_view name = address.substr(0, question);
  const std::string_view query =
      question == std::string_view::npos ? std::string_view() : address.substr(question + 1);
  const auto found = pages_.find(name);
  const auto open = found == pages_.end() ? nullptr : found->second.lock();
  if (!open || !*open) return Error{L("没有这个页面：{}", std::string(name))};
  // Copied: the page may register itself anew while it opens.
  const Opener opener = *open;
  opener(url::ParseQuery(query));
  return {};
}

}  // namespace tovimar::host
