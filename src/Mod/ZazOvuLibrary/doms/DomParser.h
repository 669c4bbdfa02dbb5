#pragma once

#include <filesystem>

#include "Mod/ZazOvuLibrary/core/Scene.h"
#include "engine/core/Result.h"

/// Scene documents: XML of nested Node elements in a Scene, some of which hold a Model.
namespace tovimar::cad::DomParser {

/// The first line of a written document.
inline constexpr std::string_view kMarker = "<!--zemcad-->";

/// Null for text that is no XML, and unless the first of those three elements is a Scene.
std::shared_ptr<Scene> LoadStr(std::string_view document);
std::shared_ptr<Scene> Load(const std::filesystem::path& file);

/// The format has no element for a 2D shape; those are left out, with a warning.
std::string Write(Node& root);
Result<> WriteToFile(const std::filesystem::path& file, Node& root);

}  // namespace tovimar::cad::DomParser
