#pragma once

namespace tovimar::ruz::blockly {

/// Describes the `Blockly` element, the workspace-file manager and the sandbox's log and emitter
/// to the state's scripts: `GetRef("blockly"):GetCode()` gives the raw and the formatted text.
void BindBlockly();

}  // namespace tovimar::ruz::blockly
