#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovimar::ruz::blockly {

class Block;

/// One choice of a drop-down: the label shown and the value written.
struct BlockOption {
  std::string label;
  std::string value;
  bool operator==(const BlockOption&) const = default;
};
using BlockOptions = std::vector<BlockOption>;

/// What a committed text goes through: a function, or the name of a validator ("VarName",
/// "FuncName"). A name that names none leaves the text as it is.
struct BlockValidator {
  std::string name;
  std::function<std::optional<std::string>(const std::string&)> function;

  bool IsSet() const { return !name.empty() || function; }
};

/// One field or input of a block's message.
struct BlockArgument {
  std::string name;
  /// "field_input", "field_number", "field_textarea", "field_json", "field_select",
  /// "field_dropdown", "field_variable", "input_value", "input_statement" or "input_dummy".
  std::string type;
  /// The initial value; `textFunction` wins when it is set.
  std::string text;
  std::function<std::string()> textFunction;
  BlockValidator validator;
  BlockOptions options;
  /// Wins over `options` when it is set.
  std::function<BlockOptions()> optionsFunction;
  bool allowNewOption = false;
  /// Value inputs: false forbids typing a literal into the empty slot.
  bool editable = true;
  /// Value inputs: "math_number" or "field_number" write the literal bare.
  std::string shadowType;
  std::optional<std::string> color;
  std::optional<double> min;
  std::optional<double> max;
};

/// A row template and the arguments that its `%1`, `%2`, … stand for (counting from 1).
struct BlockMessage {
  std::string text;
  std::vector<BlockArgument> args;
};

/// A connection a definition asks for; `check` is a type name, which nothing compares.
struct BlockConnectionCheck {
  std::optional<std::string> check;
};

/// Everything that makes one type of block: how it looks, how it connects and which script text it
/// writes. Blocks keep a pointer to their definition, so a definition outlives its blocks: the
/// block sets own theirs for the whole run.
struct BlockDefinition {
  std::string type;
  std::string category;
  std::string color = "#a06efe";
  /// A value block; a definition with an output gets no statement connections.
  std::optional<BlockConnectionCheck> output;
  std::optional<BlockConnectionCheck> previousStatement;
  std::optional<BlockConnectionCheck> nextStatement;
  /// `message0` with `arg0`, `message1` with `arg1`, …
  std::vector<BlockMessage> messages;
  /// The block's own text; chained blocks are added by the block.
  std::function<std::string(const Block&)> ToZEM;
  std::vector<std::string> keywords;
  std::optional<bool> isDraggable;
  std::optional<bool> isDragClone;
  std::optional<int> id;
};

/// A category of the toolbox. `offsetY` is where the toolbox laid it out, in units.
struct BlockCategory {
  std::string name;
  std::string color;
  /// What the toolbox shows; the name when empty.
  std::string text;
  std::vector<std::string> blocktypes;
  int offsetY = 0;
};

/// The definitions that an editor offers, in filing order, and its categories.
struct BlockSet {
  std::vector<std::shared_ptr<const BlockDefinition>> blocks;
  std::vector<BlockCategory> categories;

  const std::vector<std::shared_ptr<const BlockDefinition>>& GetAllBlocks() const { return blocks; }
  const std::vector<BlockCategory>& GetCategoryList() const { return categories; }
};

}  // namespace tovimar::ruz::blockly
