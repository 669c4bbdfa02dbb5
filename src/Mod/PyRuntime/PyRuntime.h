#pragma once

#include <functional>

#include "engine/core/Lifetime.h"
#include "host/core/ModBase.h"

namespace tovimar::pyruntime {

/// Python code blocks: the block item that places a code block set to Python, and the language
/// that the host's code-block runtime asks to turn a block's Python into script text.
class PyRuntime : public host::ModBase {
 public:
  static constexpr int kBlockId = 10516;

  PyRuntime()
      : ModBase("PyRuntime", "PyRuntime is a plugin for running pycode in zem by transpiling") {}

  void Init() override;
  void OnWorldLoad() override;
  void OnLeaveWorld() override;
  void OnDestroy() override;

  /// There is nothing to load: `callback(true)` at once.
  static void LoadPlugin(const std::function<void(bool)>& callback);

 private:
  Lifetime lifetime_;
};

}  // namespace tovimar::pyruntime
