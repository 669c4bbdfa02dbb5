/*
 * Turns a value into lines of an indented tree and can log them. The walk goes down through nested
 * records and lists while remembering the storage address of each one written, so shared or cyclic
 * data ends in a short reference instead of endless recursion.
 */
#include "Mod/Lumiko/util/Table.h"

#include <set>

#include "engine/core/Log.h"

namespace tovimar::lumiko::util::Table {
namespace {

bool IsTable(const Value& value) { return value.IsRecord() || value.IsList(); }

/// Where the record's entries are kept, which copies of one record share.
const void* Identity(const Value& value) {
  // The address serves as identity, so it holds only while the value lives.
  return value.IsRecord() ? static_cast<const void*>(&value.Fields())
                          : static_cast<const void*>(&value.Items());
}

std::string IdentityText(const Value& value) { return fmt::format("table: {}", Identity(value)); }

class Dump {
 public:
  std::vector<std::string> lines;

  void Root(const Value& value) {
    if (!IsTable(value)) {
      lines.push_back("  " + value.ToString());
      lines.emplace_back();
      return;
    }
    lines.push_back(IdentityText(value) + " {");
    // Marked before its entries are walked, so a record that contains the root prints a reference
    // to it.
    written_.insert(Identity(value));
    Entries(value, "  ");
    lines.emplace_back("}");
    lines.emplace_back();
  }

 private:
  void Entries(const Value& table, const std::string& indent) {
    std::size_t index = 0;
    // List items are keyed from 1.
    for (const Value& item : table.Items()) Entry(std::to_string(++index), item, indent);
    for (const auto& [key, value] : table.Fields()) Entry(key, value, indent);
  }

  void Entry(const std::string& key, const Value& value, const std::string& indent) {
    const std::string head = fmt::format("{}[{}] => ", indent, key);
    if (value.IsString()) {
      lines.push_back(fmt::format("{}\"{}\"", head, value.TextOr()));
      return;
    }
    if (!IsTable(value)) {
      lines.push_back(head + value.ToString());
      return;
    }
    lines.push_back(head + IdentityText(value) + " {");
    // "[key] => " takes the key's length plus 6, so the closing brace lines up with "table:" and
    // entries sit two further in. For key "ab" those are 8 and 10 columns past the indent.
    const std::string deeper = indent + std::string(key.size() + 8, ' ');
    if (written_.insert(Identity(value)).second) {
      Entries(value, deeper);
    } else {
      lines.push_back(deeper + "*" + IdentityText(value));
    }
    lines.push_back(indent + std::string(key.size() + 6, ' ') + "}");
  }

  std::set<const void*> written_;
};

}  // namespace

std::vector<std::string> Lines(const Value& value) {
  Dump dump;
  dump.Root(value);
  // A member is not moved implicitly on return, so the move spares a copy of the lines.
  return std::move(dump.lines);
}

void toString(const Value& value) {
  for (const std::string& line : Lines(value)) log::Info("Table", "{}", line);
}

}  // namespace tovimar::lumiko::util::Table
