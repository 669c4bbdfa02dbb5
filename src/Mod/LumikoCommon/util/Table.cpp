/*
 * Prints a nested value depth first with a stack of frames, each holding the entries of one record
 * or list and the place reached in it. An identity enters the set when its value is opened and
 * never leaves, so a cycle ends and a shared record is written out once.
 */
#include "Mod/LumikoCommon/util/Table.h"

#include <set>
#include <vector>

#include "engine/core/Log.h"

namespace tovimar::lumiko_common::Table {
namespace {

std::string Identity(const Value& value) { return fmt::format("table: {}", value.Identity()); }

std::string Scalar(const Value& value) {
  return value.IsString() ? "\"" + value.TextOr() + "\"" : value.ToString();
}

bool IsNested(const Value& value) { return value.IsRecord() || value.IsList(); }

}  // namespace

std::string toString(const Value& value) {
  if (!IsNested(value)) return Scalar(value) + "\n";
  std::string printed = Identity(value) + " {\n";
  std::set<const void*> seen{value.Identity()};
  struct Frame {
    std::vector<std::pair<std::string, Value>> entries;
    std::size_t next = 0;
    std::string indent;
  };
  const auto entriesOf = [](const Value& nested) {
    std::vector<std::pair<std::string, Value>> entries;
    if (nested.IsList()) {
      for (std::size_t i = 0; i < nested.Items().size(); ++i) {
        // List places are counted from 1, so the first item prints as [1].
        entries.emplace_back(std::to_string(i + 1), nested.Items()[i]);
      }
    } else {
      for (const auto& [key, item] : nested.Fields()) entries.emplace_back(key, item);
    }
    return entries;
  };
  // A loop, so that depth costs no stack.
  std::vector<Frame> stack{{entriesOf(value), 0, "  "}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.entries.size()) {
      // Copied out, since the pop destroys the frame.
      const std::string indent = frame.indent;
      stack.pop_back();
      printed += indent.substr(0, indent.size() >= 2 ? indent.size() - 2 : 0) + "}\n";
      continue;
    }
    // Key and item are copies and the place advances now, before a push below can move the frames.
    const auto [key, item] = frame.entries[frame.next++];
    const std::string head = frame.indent + "[" + key + "] => ";
    if (!IsNested(item)) {
      printed += head + Scalar(item) + "\n";
    } else if (!seen.insert(item.Identity()).second) {
      printed += head + "*" + Identity(item) + "\n";
    } else {
      printed += head + Identity(item) + " {\n";
      // For key "ab" at indent 2 the children stand at 2 + 2 + 8 = 12 and their closing brace at
      // 10.
      stack.push_back({entriesOf(item), 0, frame.indent + std::string(key.size() + 8, ' ')});
    }
  }
  log::Info("LumikoCommon", "\n{}", printed);
  return printed;
}

}  // namespace tovimar::lumiko_common::Table
