#pragma once

#include <string>
#include <string_view>

#include "engine/core/Value.h"

/// The custom blocks of the category "定制": 22 command blocks, each of which writes one call of
/// the code API, and 5 drop-down value blocks that are the default contents of their inputs. Each
/// definition is a record in the code-block editor's own field names (Mod/DivivurOravEroruvAra's
/// ModBlocks.h), with `ToZEM` reading the placed block through `getFieldValue`.
namespace tovimar::lumiko_common::Lumiko {

/// The 27 definitions, in their order; built once, the same list on every call.
const List& GetCmds();

/// The category record {name "Lumiko", text "定制", colour "#459197"}.
Record Category();

/// What a pattern of a block writes: "%d" a whole number (a fraction dropped; what is not a
/// number is written as it stands, a variable for instance), "%s" the text as it stands, "%q" the
/// text as a string literal. `values` stand in the order of the placeholders.
std::string FillPattern(std::string_view pattern, const List& values);
/// A string literal of the script language that reads back as `text`.
std::string StringLiteral(std::string_view text);

}  // namespace tovimar::lumiko_common::Lumiko
