#pragma once

#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace tovimar::script {
class Table;
}

namespace tovimar::zazovu2 {

/// The "zem_cad" language of code blocks. Before a block runs it loads the kernel, gives the
/// block's globals a builder of its own (one for each run) and starts its scene; once the code has
/// ended the scene's booleans are folded, and the exports the code asked for and the scene's Kelvo
/// model are written into the world's folder, named after the block. Gives the script text.
Result<std::string> PrepareCadBlock(std::string_view code, std::string_view name,
                                    script::Table& globals);

/// The file that a block's exports are named after: "cad/block_1_2_3.x" for "block(1,2,3)".
std::string ExportFileOf(std::string_view blockName);

}  // namespace tovimar::zazovu2
