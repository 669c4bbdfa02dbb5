#include "engine/data/TableNotation.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <iterator>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Text.h"

namespace tovimar::notation {
namespace {

bool IsPlainName(std::string_view key) {
  static constexpr std::array<std::string_view, 22> kKeywords = {
      "and",      "break",  "do",   "else", "elseif", "end",  "false", "for",
      "function", "goto",   "if",   "in",   "local",  "nil",  "not",   "or",
      "repeat",   "return", "then", "true", "until",  "while"};
  const auto inName = [](unsigned char c) { return c < 0x80 && (std::isalnum(c) || c == '_'); };
  return !key.empty() && !std::isdigit(static_cast<unsigned char>(key.front())) &&
         std::ranges::all_of(key, inName) && !std::ranges::binary_search(kKeywords, key);
}

/// The whole number that a key spells in its one decimal form.
std::optional<std::int64_t> KeyNumber(std::string_view key) {
  const auto number = text::ParseInteger(key);
  return number && std::to_string(*number) == key ? number : std::nullopt;
}

class Writer {
 public:
  explicit Writer(Format format) : format_(format) {}

  void Add(const Value& value) {
    if (const auto integer = value.AsInteger()) {
      const fmt::format_int digits(*integer);
      out_.append(digits.data(), digits.size());
    } else if (const auto real = value.AsNumber(); real && std::isfinite(*real)) {
      fmt::format_to(std::back_inserter(out_), "{}", *real);
    } else if (const std::string* string = value.AsString()) {
      out_ += Quote(*string);
    } else if (value.IsList() || value.IsRecord()) {
      AddTable(value);
    } else {
      out_ += value.IsBool() ? value.ToString() : "nil";
    }
  }

  std::string Take() { return std::move(out_); }

 private:
  void AddTable(const Value& table) {
    out_ += '{';
    ++level_;
    if (table.IsList()) {
      AddItems(table.Items());
    } else {
      AddFields(table);
    }
    --level_;
    if (out_.back() != '{') BreakLine();
    out_ += '}';
  }

  void AddItems(const List& items) {
    for (const Value& item : items) {
      BeginEntry();
      Add(item);
    }
  }

  void AddFields(const Value& table) {
    List sequence = Items(table);
    // Keys that are exactly 1..n stay strings, or the record would come back as a list.
    const bool numbersAreText = sequence.size() == table.Fields().size();
    if (numbersAreText) sequence.clear();

    std::vector<const Record::Field*> fields;
    for (const Record::Field& field : table.Fields()) fields.push_back(&field);
    if (format_.sortKeys) std::ranges::sort(fields, {}, &Record::Field::first);

    for (const Record::Field* field : fields) {
      const std::string& key = field->first;
      const auto number = numbersAreText ? std::nullopt : KeyNumber(key);
      if (number && *number >= 1 && *number <= std::ssize(sequence)) continue;
      BeginEntry();
      out_ += IsPlainName(key) ? key : "[" + (number ? key : Quote(key)) + "]";
      out_ += '=';
      Add(field->second);
    }
    AddItems(sequence);
  }

  void BeginEntry() {
    if (out_.back() != '{') out_ += ',';
    BreakLine();
  }

  void BreakLine() {
    if (!format_.indent) return;
    out_ += '\n';
    out_.append(2 * level_, ' ');
  }

  Format format_;
  std::string out_;
  std::size_t level_ = 0;
};

}  // namespace

std::string Write(const Value& value, Format format) {
  Writer writer(format);
  writer.Add(value);
  return writer.Take();
}

std::string Quote(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += {'\\', c};
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (static_cast<unsigned char>(c) < ' ') {
      quoted += fmt::format("\\{:03}", static_cast<int>(c));
    } else {
      quoted += c;
    }
  }
  return quoted += '"';
}

const Value& Item(const Value& table, std::size_t number) {
  return table.IsRecord() ? table[std::to_string(number)] : table.At(number - 1);
}

List Items(const Value& table) {
  if (!table.IsRecord()) return table.Items();
  List items;
  while (true) {
    const Value& item = Item(table, items.size() + 1);
    if (item.IsNil()) return items;
    items.push_back(item);
  }
}

}  // namespace tovimar::notation
