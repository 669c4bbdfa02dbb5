/*
 * Tests a typed name rule by rule and returns the message of the first rule it breaks.
 */
#include "Mod/DivivurOravEroruvAra/UI/FileName.h"

namespace tovimar::ruz::ui {

std::optional<std::string> RefuseFileName(std::string_view name) {
  if (name.empty()) return "文件名不能为空";
  if (name.find_first_of("/\\") != std::string_view::npos) return "文件名不能包含 / 或 \\";
  if (name == "." || name == "..") return "文件名不能是 . 或 ..";
  return std::nullopt;
}

}  // namespace tovimar::ruz::ui
