#pragma once

#include <memory>
#include <string>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Sandbox/G.h"
#include "engine/core/Subscription.h"

namespace tovimar::ruz::blockly {
class Blockly;
}

namespace tovimar::ruz::blockly::sandbox {

/// Runs the block code of a world's workspace files when the world has loaded, all of it as one
/// text in globals of its own (`G`). A workspace object that no page shows turns each file into
/// code. Off until `Init`; the client calls that when the setting `blockly_sandbox` is "true".
class Sandbox {
 public:
  Sandbox();
  ~Sandbox();

  /// The first call connects to the world signals; later ones do nothing.
  void Init();
  void OnWorldLoaded();
  void OnWorldUnloaded() {}
  /// Runs `code` in the globals after resetting the log and the events; the log's text, also after
  /// an error, and "" when the code is empty or does not compile.
  std::string ExecCode(const std::string& code);
  /// The text that `OnWorldLoaded` runs: every workspace file's code after a comment naming it,
  /// then the emission of "__ready__".
  std::string CombinedCode();

  G& GetG() const { return *g_; }

 private:
  std::shared_ptr<G> g_;
  std::shared_ptr<Blockly> blocklyInstance_;
  Subscription worldLoaded_;
  Subscription worldUnloaded_;
  bool inited_ = false;
};

}  // namespace tovimar::ruz::blockly::sandbox
