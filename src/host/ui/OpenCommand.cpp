/*
 * Opens an address given as a command: Open hands pages of the program to ZemPages and web
 * addresses to the shell, and answers anything else with an error. ZemPages finds an opener by
 * name but holds it weakly, so a page can be opened just as long as the Subscription from its
 * registration lives. The command itself is kept by the owner passed to RegisterOpenCommand.
 */
#include "host/ui/OpenCommand.h"

#include "engine/data/Url.h"
#include "engine/runtime/State.h"
#include "host/core/CommandManager.h"
#include "host/core/Shell.h"
#include "host/core/Translation.h"

namespace tovimar::host {
namespace {

constexpr std::string_view kZemScheme = "zem://";

Result<> Open(const CommandCall& call) {
  const std::string& address = call.text;
  if (address.empty()) return Error{L("请给出要打开的地址")};
  if (address.starts_with(kZemScheme)) return Use<ZemPages>().Open(address);
  const auto parts = url::Parse(address);
  if (!parts || (parts->scheme != "http" && parts->scheme != "https")) {
    return Error{L("无法打开这个地址：{}", address)};
  }
  // What a world's script runs must not reach outside the program.
  if (Use<CommandManager>().IsRunningUnasked()) return Error{L("只有玩家自己可以打开网页")};
  Use<Shell>().OpenUrl(address);
  return {};
}

}  // namespace

// The subscription holds the one lasting strong reference. Registering a name again replaces its
// entry, and ending the older subscription then leaves the newer opener alone.
Subscription ZemPages::Register(std::string name, Opener open) {
  auto shared = std::make_shared<Opener>(std::move(open));
  pages_.insert_or_assign(std::move(name), shared);
  return Subscription([shared = std::move(shared)]() mutable { shared.reset(); });
}

Result<> ZemPages::Open(std::string_view address) {
  address.remove_prefix(std::min(address.size(), kZemScheme.size()));
  const std::size_t question = address.find('?');
  const std::string_view name = address.substr(0, question);
  const std::string_view query =
      question == std::string_view::npos ? std::string_view() : address.substr(question + 1);
  const auto found = pages_.find(name);
  // An entry stays after its subscription ends, and its expired pointer then counts as no page.
  const auto open = found == pages_.end() ? nullptr : found->second.lock();
  if (!open || !*open) return Error{L("没有这个页面：{}", std::string(name))};
  // Copied: the page may register itself anew while it opens.
  const Opener opener = *open;
  opener(url::ParseQuery(query));
  return {};
}

void RegisterOpenCommand(Lifetime& owner) {
  owner.Keep(Use<CommandManager>().Register({.name = "open",
                                             .quickRef = "/open address",
                                             .desc = L("打开一个页面或网址"),
                                             .handler = Open}));
}

}  // namespace tovimar::host
