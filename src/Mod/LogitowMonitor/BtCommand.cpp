/*
 * Offers console commands that set up the bluetooth link, feed a connection event into the shared
 * `BuildBlock` tree, and toggle the page. An event typed here takes the same path as one from the
 * toy: `ProcessCommand` changes the tree, and its export reaches the current `BtBaseBuildTask`
 * through a filter. If the tree has no root yet, a task is started first, so that there is
 * something to draw the list.
 */
#include "Mod/LogitowMonitor/BtCommand.h"

#include <memory>

#include "Mod/LogitowMonitor/BlueToothSearchPage.h"
#include "Mod/LogitowMonitor/BtBaseBuildTask.h"
#include "Mod/LogitowMonitor/BuildBlock.h"
#include "Mod/LogitowMonitor/LogitowMonitor.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "host/core/CmdParser.h"
#include "host/core/CommandManager.h"

namespace tovimar::logitow {
namespace {

constexpr std::string_view kTag = "BtCommand";

/// The build task that the command started; its end forgets it.
struct CommandTask {
  std::shared_ptr<BtBaseBuildTask> task;
};

Result<> ProcessLogitowBlueTooth(const host::CommandCall& call) {
  host::CmdParser parser(call.text);
  const auto box_id = parser.ParseInt();
  const auto box_face = parser.ParseInt();
  const auto child_id = parser.ParseInt();
  // A text without the three numbers changes nothing.
  if (!box_id || !box_face || !child_id) {
    log::Info(kTag, "processLogitowBlueTooth needs three numbers: {}", call.text);
    return {};
  }
  BuildBlock& tree = Use<BuildBlock>();
  // The root is absent only until the first Clear, so a tree already in use, say by the monitor's
  // task, gets no second task here.
  if (!tree.root()) {
    tree.Clear();
    auto task = BtBaseBuildTask::New({.onEndFunc = [] {
      Use<BuildBlock>().Clear();
      // setEndBlock holds its own reference to the task while it calls this, so emptying the slot
      // does not destroy the running callback.
      Use<CommandTask>().task.reset();
    }});
    Use<CommandTask>().task = task;
    task->Run();
  }
  // This must follow Run, which clears the tree and registers the handler that the export calls;
  // done earlier, the new block would be wiped and not drawn.
  tree.ProcessCommand(static_cast<int>(*box_id), static_cast<int>(*box_face),
                      static_cast<int>(*child_id));
  return {};
}

}  // namespace

void BtCommand::init(Lifetime& owner) {
  log::Info(kTag, "commands start");
  Use<host::CommandManager>().Register(owner,
                                       {{.name = "initLogitowBlueTooth",
                                         .quickRef = "/initLogitowBlueTooth ",
                                         .desc = "",
                                         .handler = [](const host::CommandCall&) -> Result<> {
                                           Use<LogitowMonitor>().initWork();
                                           return {};
                                         }},
                                        {.name = "processLogitowBlueTooth",
                                         .quickRef = "/processLogitowBlueTooth ",
                                         .desc = "",
                                         .handler = ProcessLogitowBlueTooth},
                                        {.name = "showBluePage",
                                         .quickRef = "/showBluePage ",
                                         .desc = "",
                                         .handler = [](const host::CommandCall&) -> Result<> {
                                           BlueToothSearchPage& page = Use<BlueToothSearchPage>();
                                           page.page ? page.OnClose() : page.OnShowPage();
                                           return {};
                                         }}});
}

}  // namespace tovimar::logitow
