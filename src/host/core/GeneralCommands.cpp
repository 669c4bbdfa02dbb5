#include "host/core/GeneralCommands.h"

#include <vector>

#include "engine/data/Url.h"
#include "host/core/CmdParser.h"
#include "host/core/CommandManager.h"
#include "host/core/GameLogic.h"
#include "host/core/Shell.h"
#include "host/online/OnlineStore.h"
#include "host/ui/MessageBox.h"
#include "host/ui/ZemPages.h"

namespace tovimar::host {
namespace {

/// "-color" and "-duration" (ms) take a value; any other option is the line's id.
Result<> Tip(const CommandCall& call) {
  CmdParser parser(call.text);
  Notice notice{.duration = 5s};
  while (const auto option = parser.ParseOption()) {
    if (*option == "color") {
      notice.color = parser.ParseString().value_or(notice.color);
    } else if (*option == "duration") {
      if (const auto ms = parser.ParseInt(); ms && *ms > 0)
        notice.duration = std::chrono::milliseconds(*ms);
    } else {
      notice.id = *option;
    }
  }
  notice.text = parser.Rest();
  GameLogic::AddBBS(std::move(notice));
  return {};
}

Result<> Help(const CommandCall& call) {
  const auto& commands = Use<CommandManager>().Commands();
  if (call.text.empty()) {
    std::vector<std::string> names;
    for (const auto& [name, command] : commands) names.push_back('/' + name);
    ShowMessageBox({.text = text::Join(names, "  "), .title = L("命令")});
    return {};
  }
  const auto found = commands.find(call.text);
  if (found == commands.end()) return Error{L("未知命令：/{}", call.text)};
  const SlashCommand& command = *found->second;
  ShowMessageBox({.text = command.quickRef + '\n' + command.desc, .title = '/' + command.name});
  return {};
}

/// An application page ("zem://…"), a web page (in the system's browser, which refuses what the
/// person did not ask for), or else an online library.
Result<> Open(const CommandCall& call) {
  const std::string name = CmdParser(call.text).ParseString().value_or("");
  if (name.empty()) return Error{L("要打开哪个库？")};
  if (ZemPages::IsZemAddress(name)) return Use<ZemPages>().Open(name);
  if (const auto parts = url::Parse(name);
      parts && (parts->scheme == "http" || parts->scheme == "https")) {
    Use<Shell>().OpenUrl(name);
    return {};
  }
  OnlineStore::Open(name);
  return {};
}

}  // namespace

void RegisterGeneralCommands(Lifetime& owner) {
  Use<CommandManager>().Register(owner,
                                 {{.name = "tip",
                                   .quickRef = "/tip [-id] [-color c] [-duration ms] text",
                                   .desc = L("显示一行提示"),
                                   .handler = Tip},
                                  {.name = "help",
                                   .quickRef = "/help [name]",
                                   .desc = L("列出命令，或说明一个命令"),
                                   .handler = Help},
                                  {.name = "open",
                                   .quickRef = "/open name|address",
                                   .desc = L("打开在线库（如 component、question）、页面或网址"),
                                   .handler = Open}});
}

}  // namespace tovimar::host
