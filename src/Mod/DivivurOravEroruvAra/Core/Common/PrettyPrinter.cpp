/*
 * Prints a value as indented lines, going down into records, lists and plain object views. Print
 * sends the lines to the given output or else to the log, and ToString gathers them into one text.
 * Each call has its own Printer, which remembers the tables it has opened.
 */
#include "Mod/DivivurOravEroruvAra/Core/Common/PrettyPrinter.h"

#include <unordered_map>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace tovimar::ruz {
namespace {

class Printer {
 public:
  explicit Printer(const LineOutput& output) : output_(output) {}

  void Print(const Value& value, std::string_view key, const std::string& indent) {
    const auto object = value.AsObject();
    const auto* view = dynamic_cast<const PlainObjectView*>(object.get());
    const bool hasFields = view || value.IsRecord() || value.IsList();

    // With an indent of four spaces, key `hp` and value 5 give `    hp = 5`; an empty key drops
    // the ` = ` too.
    const std::string head =
        fmt::format("{}{}{}{}", indent, key, key.empty() ? "" : " = ",
                    hasFields ? fmt::format("table: {}", value.Identity()) : value.ToString());
    // A table met a second time gets only its head line, which ends the recursion when tables
    // contain each other. The identity in that line leads back to the block printed before.
    if (!hasFields || !printed_.emplace(value.Identity(), value).second) return output_(head);

    output_(head + " {");
    PrintFields(view ? view->ToPlainObject() : value, indent + "    ");
    output_(indent + "}");
  }

 private:
  void PrintFields(const Value& holder, const std::string& indent) {
    for (const auto& [name, field] : holder.Fields()) Print(field, name, indent);
    std::size_t position = 0;
    // List items follow the named fields and are numbered from 1.
    for (const Value& item : holder.Items()) Print(item, std::to_string(++position), indent);
  }

  // Only a reference, so the output must outlive the Printer.
  const LineOutput& output_;
  // Holds the values, so that a view's temporary record cannot hand its address to another.
  std::unordered_map<const void*, Value> printed_;
};

}  // namespace

void Print(const Value& value, std::string_view key, const LineOutput& output,
           std::string_view indent) {
  const LineOutput toLog = [](std::string_view line) {
    log::Write(log::Level::Info, "Debug", line);
  };
  Printer(output ? output : toLog).Print(value, key, std::string(indent));
}

std::string ToString(const Value& value, std::string_view key) {
  std::string text;
  Print(value, key, [&text](std::string_view line) { text.append(line).push_back('\n'); });
  return text;
}

}  // namespace tovimar::ruz
