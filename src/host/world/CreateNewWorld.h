#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace tovimar::host {

class Page;

/// Makes worlds, and is the controller of the new-world page.
namespace CreateNewWorld {

inline constexpr char kPageName[] = "CreateNewWorld";
/// The page's name field.
inline constexpr char kNameField[] = "new_world_name";

std::string GetWorldFolder();

struct Params {
  /// The name of its folder.
  std::string worldname;
  /// The name in its tag; by default the folder's.
  std::string title;
  std::string creationfolder = GetWorldFolder();
  /// "empty" has only a platform to stand on; any other is flat land.
  std::string worldGenerator;
  std::string seed;
};

/// What is wrong with a name for a new world, as the page shows it.
std::optional<std::string> CheckName(std::string_view name);

/// Gives "<creationfolder>/<worldname>/". An existing world is never replaced.
Result<std::string> CreateWorld(const Params& params);

/// The page has the values `new_world_name`, `world_generator`, `generators` (rows of `id` and
/// `text`) and `error`. Its handler `create` asks the filter "OnClickCreateWorld", makes the world
/// and enters it.
std::shared_ptr<Page> ShowPage();

}  // namespace CreateNewWorld

}  // namespace tovimar::host
