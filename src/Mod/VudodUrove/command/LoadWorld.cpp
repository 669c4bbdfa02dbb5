/*
 * Sorts the forms of `/loadworld` and carries out those the mod handles itself. Without `s`, a
 * text that ConfirmingPass knows leads to a question, and agreeing runs the same command again
 * with `s`, which makes Handle pass the question by and act. Project ids go to CommonLoadWorld,
 * directly or by way of an in-place event, while "home", URLs and paths under the worlds folder
 * are returned to the host. Forking and offline packages branch off before the question.
 */
#include "Mod/VudodUrove/command/LoadWorld.h"

#include "Mod/VudodUrove/cellar/Common/LoadWorld/CommonLoadWorld.h"
#include "Mod/VudodUrove/cellar/Common/LoadWorld/ProjectArchive.h"
#include "Mod/VudodUrove/command/Command.h"
#include "Mod/VudodUrove/command/Fork.h"
#include "Mod/VudodUrove/command/OfflinePackage.h"
#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/data/Pattern.h"
#include "host/core/CmdParser.h"
#include "host/core/GameLogic.h"
#include "host/core/Options.h"
#include "host/ui/Desktop.h"
#include "host/ui/MessageBox.h"
#include "host/world/WorldCommon.h"
#include "host/world/WorldPaths.h"

namespace tovimar::vudod::LoadWorldCommand {
namespace {

using host::GameLogic::RunCommand;

bool IsUrl(std::string_view text) {
  return text.starts_with("http://") || text.starts_with("https://");
}

std::optional<std::string> Capture(std::string_view pattern, std::string_view text) {
  const auto match = Pattern(pattern).Find(text);
  if (!match) return std::nullopt;
  return std::string(match->captures.front());
}

std::optional<ProjectId> IdIn(std::string_view pattern, std::string_view text) {
  // No match and a capture that is no integer both end as no id.
  return Value(Capture(pattern, text)).ToInteger();
}

std::optional<ProjectId> WholeId(std::string_view text) { return IdIn("^%s*(%d+)%s*$", text); }

std::optional<WorldInstance> LastWorldOrComplain() {
  auto last = Use<Store>().Get(keys::kLastWorld);
  if (!last) host::ShowMessageBox({.text = L("没有上一级的世界了")});
  return last;
}

/// The same command, no longer asking.
std::function<void()> Reissue(const std::string& text, const Record& options) {
  // Only the names of the options are carried over, not their values: "888" with the option `e`
  // becomes "/loadworld -s -e 888". The `s` is what keeps the question from coming back.
  std::string line = "/loadworld -s ";
  for (const auto& [option, given] : options) line += '-' + option + ' ';
  return [line = line + text] { RunCommand(line); };
}

void Ask(std::string question, std::function<void()> enter) {
  host::Confirm(std::move(question),
                [enter = std::move(enter)] { host::Desktop::AfterOfferingToSave(enter); });
}

void ConfirmEntering(std::optional<std::string> destination, std::function<void()> enter) {
  const auto entered = GetEnteredWorld();
  // With no world entered there is nothing to leave, so no question is asked.
  if (!entered) return enter();
  Ask(destination ? L("即将离开【{}】进入【{}】", entered->name, *destination)
                  : L("即将离开【{}】", entered->name),
      std::move(enter));
}

void ConfirmProject(ProjectId projectId, bool preferCache, const std::function<void()>& enter) {
  // A cached archive supplies the name without a request, which lets the question appear offline.
  if (const auto cached = preferCache ? GetCachedArchive(projectId) : std::nullopt) {
    return ConfirmEntering(DisplayName(cached->GetWorld()), enter);
  }
  const auto onDetail = [enter, closeBox = ShowWaitBox()](const Reply& reply) {
    closeBox();
    const auto name = reply.data["name"].ToText();
    // A reply without a name is refused even if it has a worldTagName, although that one is
    // preferred for display.
    if (!reply.Ok() || !name) return NoticeFailure(L("加载世界失败，无法在服务器找到该资源"));
    ConfirmEntering(reply.data["extra"]["worldTagName"].TextOr(*name), enter);
  };
  // An empty reply takes the failure path, so the wait box closes and the user is told.
  if (!WevoraServiceProject::GetProject(projectId, onDetail)) onDetail({});
}

/// False for a text that needs no confirmation.
bool ConfirmingPass(const std::string& text, const Record& options) {
  if (IsUrl(text)) {
    ConfirmEntering(std::nullopt, Reissue(text, options));
  } else if (text == "home") {
    ConfirmEntering(L("家园"), Reissue(text, options));
  } else if (text == "back") {
    // The text counts as dealt with even when there is no last world, because the user has already
    // been told so. The options are dropped here, as GoBack chooses its own.
    if (const auto last = LastWorldOrComplain())
      Ask(L("是否返回世界：{}？", last->text), Reissue(text, {}));
  } else if (const auto projectId = WholeId(text)) {
    const bool offline = Use<host::Options>().loginmode == host::LoginMode::Offline;
    ConfirmProject(*projectId, offline || options.Contains("e"), Reissue(text, options));
  } else {
    return false;
  }
  return true;
}

void GoBack() {
  const auto last = LastWorldOrComplain();
  if (!last) return;
  // A world without a project can only be reached by its path.
  if (last->wvProjectId == 0) return host::WorldCommon::OpenWorld(last->worldpath);
  // The id is tested for presence first, since two absent ids would compare equal and pass for the
  // user's own world.
  const bool isOwn = last->user.id && last->user.id == Use<Store>().Get(keys::kUserId);
  RunCommand(fmt::format("/loadworld -s {} {}", isOwn ? "-personal" : "-force", last->wvProjectId));
}

/// "<id> | /sendevent name ...": only a global event is passed on, in that project's world. An
/// event whose arguments hold other characters than a table of plain words is dropped, but the
/// project is still loaded.
void SendEventInPlace(ProjectId projectId, std::string_view text, bool force) {
  // From "888 | /sendevent globalFoo {a=1}" this takes "/sendevent globalFoo {a=1}"; the next two
  // lines narrow it to "globalFoo {a=1}" and then "globalFoo".
  const auto piped = Capture("|%s+(/%w+%s+.*)$", text);
  const auto arguments = piped ? Capture("^/sendevent%s+(.*)$", *piped) : std::nullopt;
  const auto event = arguments ? Capture("(%w+)", *arguments) : std::nullopt;
  // Without an event after the bar nothing happens, not even the load.
  if (!event) return;

  // The pattern spans the whole text, so a single character outside the set, such as a double
  // quote, a parenthesis or a semicolon, is enough to drop the event.
  const bool plain = Capture("^([%w%s{}=_',]*)$", *arguments).has_value();
  const bool passedOn = plain && event->starts_with("global");
  if (projectId != 0 && projectId == GetEnteredProjectId()) {
    if (passedOn) RunCommand(*piped);
    return;
  }
  // Pushed before the load begins, so that it is already waiting when the new world is there.
  if (passedOn) Use<VudodUroveCommand>().PushAfterLoadWorldCommand(*piped);
  RunCommand(fmt::format("/loadworld -s {}{}", force ? "-force " : "", projectId));
}

void LoadProject(const std::string& text, const Record& options) {
  const bool inPlace = options.Contains("inplace");
  const bool force = options.Contains("force");
  // In place, the id is followed by the event, so only the start must match. Otherwise the text
  // must be the id alone: " 888 " passes and "888 x" does not.
  const auto projectId = inPlace ? IdIn("^%s*(%d+)", text) : WholeId(text);
  // With `e`, a world entered from the cache ends the command; failing that, the ordinary load
  // follows.
  if (!projectId || (options.Contains("e") && CommonLoadWorld::EnterCacheWorldById(*projectId)))
    return;
  if (inPlace) return SendEventInPlace(*projectId, text, force);

  using CommonLoadWorld::RefreshMode;
  CommonLoadWorld::EnterWorldById(*projectId, force ? RefreshMode::Force : RefreshMode::ByRevision);
}

void Fork(const std::string& text, const Record& options) {
  // In "888 My World" the id is 888 and the name is "My World", spaces included. The pattern asks
  // for a name too, so a lone id is ignored.
  const auto projectId = IdIn("^(%w+)%s+%S", text);
  const auto name = Capture("^%w+%s+(.+)$", text);
  if (!projectId || !name) return;

  const auto open = [asks = !options.Contains("s")](const std::string& folder,
                                                    const std::string& title) {
    // Holds its own copy of the folder, as it may run long after `open` has returned.
    const auto enter = [folder] { host::WorldCommon::OpenWorld(folder); };
    const auto entered = GetEnteredWorld();
    asks&& entered ? Ask(L("即将离开【{}】进入【{}】", entered->text, title), enter) : enter();
  };
  OpenOrForkWorld(*projectId, *name, options.Contains("replacename"), open);
}

}  // namespace

std::optional<std::string> Handle(const std::string& text, const Record& options) {
  // The order of these branches matters. `d` and `fork` come before the question because their
  // text is not just a destination, and Fork asks by itself once the world is ready.
  if (options.Contains("d")) {
    if (const auto projectId = host::CmdParser(text).ParseInt()) DownloadOfflinePackage(*projectId);
  } else if (options.Contains("fork")) {
    Fork(text, options);
  } else if (!options.Contains("s") && ConfirmingPass(text, options)) {
    return std::nullopt;
  } else if (text == "home" || IsUrl(text) ||
             text.starts_with(std::string(host::kWorldsFolder) + '/')) {
    return text;
  } else if (text == "back") {
    GoBack();
  } else if (options.Contains("personal")) {
    RunCommand("/loadpersonalworld " + text);
  } else {
    LoadProject(text, options);
  }
  return std::nullopt;
}

}  // namespace tovimar::vudod::LoadWorldCommand
