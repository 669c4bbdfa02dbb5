/*
 * Turns the workspace files of the default folder into one script when a world loads and runs it
 * in the sandbox's globals. After `Init` the load event takes the text of `CombinedCode` straight
 * to `ExecCode`. Compile and script errors end up in the engine's log, not with the caller.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Sandbox/Sandbox.h"

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blockly.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/Blocks.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Pages/FileManager.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "engine/script/Script.h"
#include "host/core/Events.h"

namespace tovimar::ruz::blockly::sandbox {

Sandbox::Sandbox() : g_(G::Init()), blocklyInstance_(std::make_shared<Blockly>()) {
  for (const auto& definition : Blocks().GetAllBlocks()) blocklyInstance_->DefineBlock(definition);
}

Sandbox::~Sandbox() = default;

void Sandbox::Init() {
  if (inited_) return;
  inited_ = true;
  auto& events = Use<host::Events>();
  worldLoaded_ =
      events.AddEventListener(host::kWorldLoaded, [this](const Value&) { OnWorldLoaded(); });
  worldUnloaded_ =
      events.AddEventListener(host::kWorldUnloaded, [this](const Value&) { OnWorldUnloaded(); });
}

std::string Sandbox::CombinedCode() {
  FileManager& manager = *FileManager::Instance();
  // The manager is one for the process, so this changes the current folder for its other users
  // too.
  manager.SwitchDirectory();
  manager.LoadAll();
  std::string code;
  manager.Each([&](const WorkspaceFile& file) {
    blocklyInstance_->LoadFromXmlNodeText(file.text.value_or(""));
    code += "\n-- ";
    code += file.filename;
    // This break ends the `--` comment; without it the first line of the file's code would be
    // commented out.
    code += "\n";
    code += blocklyInstance_->GetCode().raw;
  });
  // The files share one chunk: a compile error in one stops them all, and a script error skips
  // whatever follows it, this emission included.
  code += "\n--noitfy ready\nEvent:Emit('__ready__')";
  return code;
}

void Sandbox::OnWorldLoaded() { ExecCode(CombinedCode()); }

std::string Sandbox::ExecCode(const std::string& code) {
  // Done before the check for empty code, so old handlers and log text go even when nothing runs.
  // Names that earlier code assigned in the globals stay.
  g_->Reset();
  if (code.empty()) return {};
  auto chunk = script::Chunk::Compile(code, "blockly");
  if (!chunk) {
    log::Error("Blockly",
               "===============================Exec Code Error=================================");
    log::Error("Blockly", "{}", chunk.Message());
    return {};
  }
  try {
    chunk->Run(Value(g_->GetG()));
  } catch (const script::ScriptError& error) {
    log::Error("Blockly", "ERROR:{}", error.what());
    log::Error("Blockly", "{}", error.Traceback());
  }
  return g_->GetLog().GetText();
}

}  // namespace tovimar::ruz::blockly::sandbox
