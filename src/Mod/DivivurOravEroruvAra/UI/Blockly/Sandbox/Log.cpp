/*
 * Collects levelled messages in one text buffer, each as `[INFO] text` and a line break. The same
 * table of names and ranks drives the filter and the script binding, which makes one method out of
 * each row.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Sandbox/Log.h"

#include <array>
#include <utility>

#include "engine/core/Text.h"
#include "engine/script/Binding.h"

namespace tovimar::ruz::blockly::sandbox {
namespace {

constexpr std::array<std::pair<std::string_view, int>, 5> kLevels{{
    {"DEBUG", 1},
    {"INFO", 2},
    {"WARN", 3},
    {"FATAL", 4},
    {"ERROR", 5},
}};

}  // namespace

int Log::LevelNumber(std::string_view name) {
  const std::string upper = text::ToUpper(name);
  for (const auto& [levelName, number] : kLevels) {
    if (levelName == upper) return number;
  }
  return 0;
}

void Log::Reset() {
  out_.clear();
  level_ = 1;
}

void Log::SetLevel(std::string_view level) {
  // Storing the 0 of an unknown name would let messages of unknown levels through `Write` as well.
  if (const int number = LevelNumber(level); number > 0) level_ = number;
}

void Log::Write(std::string_view level, const Value& message) {
  const int number = LevelNumber(level);
  // The level is at least 1, so an unknown name, ranked 0, is dropped here. At WARN, 3, an INFO
  // message with 2 is dropped and a FATAL one with 4 is kept.
  if (number < level_) return;
  out_ += "[";
  out_ += text::ToUpper(level);
  out_ += "] ";
  out_ += message.ToString();
  out_ += "\n";
}

void Log::Describe() {
  script::Class<Log> log("SandboxLog");
  log.Method("Reset", &Log::Reset)
      .Method("SetLevel", [](Log& self, const std::string& level) { self.SetLevel(level); })
      .Method("Log", [](Log& self, const std::string& level,
                        const Value& message) { self.Write(level, message); })
      .Method("GetText", [](Log& self) { return self.GetText(); })
      .Method("Clear", &Log::Clear);
  for (const auto& [levelName, number] : kLevels) {
    // DEBUG becomes `Debug`: the first letter stays and the rest is lowered.
    const std::string method =
        std::string(levelName.substr(0, 1)) + text::ToLower(levelName.substr(1));
    log.Method(method, [level = std::string(levelName)](Log& self, const Value& message) {
      self.Write(level, message);
    });
  }
}

}  // namespace tovimar::ruz::blockly::sandbox
