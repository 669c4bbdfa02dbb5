/*
 * Lets mods extend the block editor through two host filters: one answers with categories, the
 * other hands out an editor record whose AppendDefinitions collects definition records. AskMods
 * runs both, turns the records into definitions and lists them under the mods' categories.
 * Categories stay for the whole run in AddedCategories, while the definitions are asked for again
 * on each call.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/ModBlocks.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Block.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "host/core/Filters.h"

namespace tovimar::ruz::blockly {
namespace {

constexpr char kTag[] = "Blockly";
/// A definition names its messages from 0; no block has more lines than this.
constexpr int kMostMessages = 8;

// The order of steps matters: the record's own text wins over the shadow's value, then a known
// shadow may turn the input into a drop-down, and only then does an empty text fall back to the
// first option.
BlockArgument ArgumentFromRecord(const Value& record, const ShadowChoices& shadows) {
  BlockArgument argument{.name = record["name"].TextOr(), .type = record["type"].TextOr()};
  argument.text =
      record["text"].IsNil() ? record["shadow"]["value"].TextOr() : record["text"].TextOr();
  argument.shadowType = record["shadow"]["type"].TextOr();
  for (const Value& option : record["options"].Items()) {
    argument.options.push_back({option.At(0).TextOr(), option.At(1).TextOr()});
  }
  const auto shadow = shadows.find(argument.shadowType);
  // A shadow names another block by its type. When that block is a lone drop-down, its options
  // replace this argument's own, and the slot becomes a field instead of an input.
  if (argument.type == "input_value" && shadow != shadows.end()) {
    argument.type = "field_dropdown";
    argument.options = shadow->second;
  }
  // Borrowed options count here too: with the values "a" and "b" and no text, the argument starts
  // at "a".
  if (argument.text.empty() && !argument.options.empty()) {
    argument.text = argument.options.front().value;
  }
  return argument;
}

/// The categories that the mods have added in this run: a mod adds one once, and every editor
/// opened later offers it.
struct AddedCategories {
  std::vector<BlockCategory> categories;
};

/// What the generator sees of a placed block.
Value BlockAccess(const Block& block) {
  // The block is captured by reference, so a script may use this record only while the block
  // lives. Both names below lead to the same function.
  const Value read = MakeFunction(
      [&block](Args arguments) { return Value(block.GetFieldValue(arguments[0].TextOr())); });
  return Record{{"getFieldValue", read}, {"getFieldAsString", read}};
}

/// The editor's categories as the filter hands them to the mods.
List Offered(const std::vector<BlockCategory>& existing) {
  List offered;
  for (const BlockCategory& category : existing) {
    offered.emplace_back(Record{{"name", category.name},
                                {"text", category.text.empty() ? category.name : category.text},
                                {"colour", category.color}});
  }
  return offered;
}

/// The definition records that the mods append to an editor record.
List AskDefinitions() {
  List records;
  // The function writes into a local list by reference, so a mod has to call it before the filter
  // returns. What the filter itself answers is ignored.
  const Value editor = Record{{"AppendDefinitions", MakeFunction([&records](Args arguments) {
                                 for (const Value& item : arguments[0].Items()) {
                                   records.push_back(item);
                                 }
                               })}};
  host::ApplyFilters("TovimarCodeBlocklyAppendDefinitions", {editor});
  return records;
}

bool HasCategory(const std::vector<BlockCategory>& list, const std::string& name) {
  return std::ranges::any_of(list, [&](const BlockCategory& have) { return have.name == name; });
}

/// Keeps the answered categories that are new to the run, and gives every kept one that the
/// editor lacks.
std::vector<BlockCategory> KeepNewCategories(const Value& answered,
                                             const std::vector<BlockCategory>& existing) {
  // This is the run's own list, so what is added here is still there for the next editor.
  auto& kept = Use<AddedCategories>().categories;
  for (const Value& category : answered.Items()) {
    const std::string name = category["name"].TextOr();
    // Looking in the kept list also drops a name that comes twice in one answer, and the first one
    // wins. A category without a name is skipped.
    if (name.empty() || HasCategory(existing, name) || HasCategory(kept, name)) continue;
    kept.push_back({.name = name,
                    .color = category["colour"].TextOr("#459197"),
                    .text = category["text"].TextOr(name)});
  }
  std::vector<BlockCategory> lacking;
  for (const BlockCategory& category : kept) {
    // A category kept for an earlier editor may already be among this editor's own, so each one is
    // checked again.
    if (!HasCategory(existing, category.name)) lacking.push_back(category);
  }
  return lacking;
}

/// The value blocks whose only argument is a drop-down.
ShadowChoices ShadowChoicesOf(const List& records) {
  ShadowChoices shadows;
  for (const Value& record : records) {
    const Value& only = record["arg0"].At(0);
    if (record["output"].IsNil() || record["arg0"].Items().size() != 1 ||
        only["type"].TextOr() != "field_dropdown") {
      continue;
    }
    // No shadows are passed, as they change only value inputs and this argument is a drop-down. If
    // two records share a type, the later one's options remain.
    shadows[record["type"].TextOr()] = ArgumentFromRecord(only, {}).options;
  }
  return shadows;
}

}  // namespace

// Only the type is required: without it the result is null, which the caller has to check. A
// record with an output gets no statement connections, whatever else it asks for.
std::shared_ptr<BlockDefinition> DefinitionFromRecord(const Value& record,
                                                      const ShadowChoices& shadows) {
  const std::string type = record["type"].TextOr();
  if (type.empty()) return nullptr;
  auto definition = std::make_shared<BlockDefinition>();
  definition->type = type;
  definition->category = record["category"].TextOr();
  if (const auto colour = record["colour"].ToText()) definition->color = *colour;
  // Reading stops at the first gap, so a record with message0 and message2 gives one row.
  for (int line = 0; line < kMostMessages; ++line) {
    const Value& message = record[fmt::format("message{}", line)];
    if (message.IsNil()) break;
    BlockMessage row{.text = message.TextOr()};
    for (const Value& argument : record[fmt::format("arg{}", line)].Items()) {
      row.args.push_back(ArgumentFromRecord(argument, shadows));
    }
    definition->messages.push_back(std::move(row));
  }
  if (!record["output"].IsNil()) {
    definition->output = BlockConnectionCheck{};
  } else {
    if (record["previousStatement"].IsTruthy()) definition->previousStatement.emplace();
    if (record["nextStatement"].IsTruthy()) definition->nextStatement.emplace();
  }
  if (const Value generator = record["ToZEM"]; generator.IsFunction()) {
    // The function and the type are captured by value, because the definition outlives the record
    // that it came from.
    definition->ToZEM = [generator, type](const Block& block) {
      // A generator that throws costs only its own block's text: the failure is logged with the
      // type, and an empty string takes its place.
      try {
        return generator.Call({BlockAccess(block)}).TextOr();
      } catch (const std::exception& error) {
        log::Warn(kTag, "the block {} wrote no code: {}", type, error.what());
        return std::string();
      }
    };
  }
  return definition;
}

BlockSet AskMods(const std::vector<BlockCategory>& existing) {
  const Value answered = host::ApplyFilters("TovimarCodeBlocklyCategories", {Offered(existing)});
  const List records = AskDefinitions();
  BlockSet added{.categories = KeepNewCategories(answered, existing)};
  // Gathered from the whole list before any definition is made, so a record may name a shadow that
  // appears later in the list.
  const ShadowChoices shadows = ShadowChoicesOf(records);
  for (const Value& record : records) {
    auto definition = DefinitionFromRecord(record, shadows);
    if (!definition) continue;
    for (BlockCategory& category : added.categories) {
      if (category.name != definition->category) continue;
      // A definition still at the default colour takes that of its category; another colour from
      // the record stays.
      if (definition->color == BlockDefinition{}.color) definition->color = category.color;
      // A hidden definition is still added to the blocks below; only the category's list leaves it
      // out.
      if (!record["hide_in_toolbox"].IsTruthy()) category.blocktypes.push_back(definition->type);
    }
    // A definition whose category is not among the added ones is kept too, but no category here
    // lists it.
    added.blocks.push_back(std::move(definition));
  }
  return added;
}

}  // namespace tovimar::ruz::blockly
