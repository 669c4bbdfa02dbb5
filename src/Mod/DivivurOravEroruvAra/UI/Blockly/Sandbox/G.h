#pragma once

#include <memory>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Sandbox/Event.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Sandbox/Log.h"
#include "engine/core/Value.h"
#include "engine/script/Table.h"

namespace tovimar::ruz::blockly::sandbox {

/// The global environment of the code that the sandbox runs. What the record lacks is read from
/// a fresh copy of the safe standard library, so the code, which comes with a world, reaches no
/// file, process or network; everything it assigns stays in the record.
class G final : public Object {
 public:
  /// Fills `record` (a new one when null) with `Log`, `Event`, `_G`, `Reset`, `GetG` and `SetG`.
  static std::shared_ptr<G> Init(std::shared_ptr<script::Table> record = nullptr);

  void Reset();
  const std::shared_ptr<script::Table>& GetG() const { return g_; }
  void SetG(std::shared_ptr<script::Table> g) { g_ = std::move(g); }
  Log& GetLog() const { return *log_; }
  Event& GetEvent() const { return *event_; }

  /// Describes the log and the emitter to the state's scripts.
  static void Describe();

 private:
  std::shared_ptr<script::Table> g_;
  std::shared_ptr<Log> log_ = std::make_shared<Log>();
  std::shared_ptr<Event> event_ = std::make_shared<Event>();
};

}  // namespace tovimar::ruz::blockly::sandbox
