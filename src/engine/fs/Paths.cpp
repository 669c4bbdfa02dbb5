/*
 * Turns names into paths and decides whether a path stays within a folder. Confine first tests the
 * text of a name with LeavesFolder, then walks it on disk to check each link, and FindResource
 * applies it to the data folder and then the asset folder. Apart from the text tests, the results
 * depend on the disk at that moment.
 */
#include "engine/fs/Paths.h"

#include <algorithm>
#include <string>

#include "engine/core/Text.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Environment.h"

namespace tovimar::fs {
namespace {

bool StartsWithDrive(std::string_view name) {
  if (name.size() < 2 || name[1] != ':') return false;
  // Setting this bit turns "C" (0x43) into "c" (0x63), and nothing but ASCII letters lands in the
  // range tested.
  const char letter = static_cast<char>(name[0] | 0x20);
  return letter >= 'a' && letter <= 'z';
}

}  // namespace

Path Resolve(const Path& path) {
  // Joined to the data folder, an empty path would name that folder itself.
  if (path.empty() || path.is_absolute()) return path;
  std::error_code error;
  return std::filesystem::absolute(GetEnvironment().dataFolder / path, error);
}

bool LeavesFolder(std::string_view name) {
  // System calls end a path at a NUL, so the name opened would not be the name tested.
  if (name.empty() || name.front() == '/' || name.front() == '\\' || StartsWithDrive(name) ||
      name.find('\0') != std::string_view::npos) {
    return true;
  }
  bool descends = false;
  for (const std::string& segment : text::Words(name, "/\\")) {
    // Refused even where the name would come back inside, as in "a/../b".
    if (segment == "..") return true;
    descends = descends || segment != ".";
  }
  // A name like "./." has no segment that goes down, so it means the folder itself.
  return !descends;
}

Result<Path> Confine(const Path& folder, std::string_view name) {
  const auto refuse = [name] { return Fail("the name \"{}\" leaves its folder", name); };
  if (folder.empty() || LeavesFolder(name)) return refuse();

  const Path root = Resolve(folder);
  Path path = root;
  for (const std::string& segment : text::Words(name, "/\\")) {
    if (segment == ".") continue;
    path /= segment;
    // A link that leads nowhere yet could still be written through.
    std::error_code error;
    // A link passes only if its target exists and lies inside the root. Segments that do not exist
    // yet are no links and pass, so the result can name a new file.
    if (std::filesystem::is_symlink(path, error) && !(Exists(path) && IsInside(root, path))) {
      return refuse();
    }
  }
  return path;
}

bool IsInside(const Path& folder, const Path& path) {
  if (folder.empty() || path.empty()) return false;
  std::error_code error;
  Path outer = std::filesystem::weakly_canonical(Resolve(folder), error);
  if (error) return false;
  const Path inner = std::filesystem::weakly_canonical(Resolve(path), error);
  if (error) return false;
  // A trailing slash adds an empty last element, which would match nothing in `inner`. The root
  // folder stays as it is.
  if (!outer.has_filename()) outer = outer.parent_path();
  // Comparing whole segments keeps "/data/model" from counting as inside "/data/mod".
  return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

std::optional<Path> FindResource(std::string_view name) {
  const Environment& environment = GetEnvironment();
  for (const Path* folder : {&environment.dataFolder, &environment.assetFolder}) {
    std::error_code error;
    // Confine would put a relative asset folder under the data folder, so both are made absolute
    // against the working folder first. A refused name just counts as not found.
    const auto path = Confine(std::filesystem::absolute(*folder, error), name);
    if (path && IsFile(*path)) return *path;
  }
  return std::nullopt;
}

}  // namespace tovimar::fs
