#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/core/Value.h"

/// The designs of the open world, in its folder "code/ui": a design N is the file N (the design
/// text) and N.html (the component). Names are confined to the folder.
namespace tovimar::ruz::ui::editor::files {

/// The folder in canonical form, with a separator at the end; "" without a world.
std::string Directory();
/// Why a typed name cannot name a design: empty, "/" or "\", "." or "..", or ending in ".html".
std::optional<std::string> RefuseName(std::string_view name);
/// {filename, filepath} of every design file: not a folder, not ending in ".html". Creates the
/// folder.
List List();
/// "" when the file cannot be read.
std::string Read(std::string_view name);
/// Creates the folder; a failure is logged and reported.
Result<> Write(std::string_view name, std::string_view text);
void Delete(std::string_view name);

/// The operations above for the page scripts, as the page global `UIFiles`.
Record ForScript();

}  // namespace tovimar::ruz::ui::editor::files
