#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/BlockDefinition.h"
#include "engine/core/Value.h"

// The blocks that mods add to the code-block editor, as records in the editor's own field names:
// `type`, `category`, `message0`/`arg0`, `message1`/`arg1`, `output`, `previousStatement`,
// `nextStatement`, `hide_in_toolbox` and `ToZEM`, a function of the placed block (a record whose
// `getFieldValue(name)` and `getFieldAsString(name)` read an input) that answers the block's text.
// An input record has `name`, `type`, `text`, `shadow` {`type`, `value`} and, for a drop-down,
// `options`, a list of (label, value) pairs.

namespace tovimar::ruz::blockly {

/// Applies "TovimarCodeBlocklyCategories" to the categories that the editor has, as records
/// {`name`, `text`, `colour`}, and "TovimarCodeBlocklyAppendDefinitions" to an editor record whose
/// `AppendDefinitions(list)` takes definitions. Gives the definitions and the categories that the
/// editor lacked, each listing its blocks but those hidden from the toolbox. A category once added
/// stays for the run, as the mods add each only once.
BlockSet AskMods(const std::vector<BlockCategory>& existing);

/// The drop-downs of value blocks that are the default contents of other blocks' inputs, by type.
using ShadowChoices = std::map<std::string, BlockOptions, std::less<>>;

/// One definition record; none without a `type`. A value input whose default is one of
/// `shadows` offers that block's drop-down in its place.
std::shared_ptr<BlockDefinition> DefinitionFromRecord(const Value& record,
                                                      const ShadowChoices& shadows = {});

}  // namespace tovimar::ruz::blockly
