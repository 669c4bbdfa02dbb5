/*
 * Keeps the UI designs of the open world as plain files. Read, Write and Delete turn a name into a
 * path through one check, which refuses an empty name, a separator or a missing world before the
 * disk is touched. The folder is worked out anew on each call, so it follows the world that is
 * open. Failures to create, write or remove are logged, and ForScript wraps the same functions for
 * the page.
 */
#include "Mod/DivivurOravEroruvAra/UI/Editor/FileManager.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/UI/FileName.h"
#include "engine/core/Log.h"
#include "engine/fs/Files.h"
#include "engine/fs/Search.h"
#include "engine/script/Binding.h"
#include "host/core/GameLogic.h"

namespace tovimar::ruz::ui::editor::files {
namespace {

constexpr std::string_view kFolder = "code/ui";
constexpr std::string_view kComponentExtension = ".html";

fs::Path Folder() {
  const std::string world = host::GameLogic::GetWorldDirectory();
  if (world.empty()) return {};
  return fs::Resolve(world) / kFolder;
}

/// The design file of a name; the component file when `component`.
Result<fs::Path> PathOf(std::string_view name, bool component = false) {
  const fs::Path folder = Folder();
  if (folder.empty()) return Error{"没有打开的世界"};
  if (name.empty() || name.find_first_of("/\\") != std::string_view::npos) {
    return Error{std::string("文件名无效: ") + std::string(name)};
  }
  // The extension joins only after the check, so "Main" becomes "Main.html" in the same folder.
  std::string file(name);
  if (component) file += kComponentExtension;
  return fs::Confine(folder, file);
}

}  // namespace

std::string Directory() {
  const fs::Path folder = Folder();
  return folder.empty() ? std::string() : ToCanonicalFilePath(folder.string() + "/");
}

std::optional<std::string> RefuseName(std::string_view name) {
  if (auto refused = RefuseFileName(name)) return refused;
  if (name.ends_with(kComponentExtension)) return "文件名不能以 .html 结尾";
  return std::nullopt;
}

tovimar::List List() {
  tovimar::List designs;
  const fs::Path folder = Folder();
  if (folder.empty()) return designs;
  log::Info("UI", "UI 目录:{}", Directory());
  if (auto made = fs::CreateFolder(folder); !made) log::Warn("UI", "{}", made.Message());
  const auto entries = fs::Search(folder, {.depth = 0, .folders = false});
  if (!entries) return designs;
  for (const fs::Entry& entry : *entries) {
    // A design "Main" with its component "Main.html" gives one entry, that of "Main".
    if (entry.isFolder || entry.name.ends_with(kComponentExtension)) continue;
    designs.emplace_back(Record{{"filename", entry.name},
                                {"filepath", ToCanonicalFilePath((folder / entry.name).string())}});
  }
  return designs;
}

std::string Read(std::string_view name) {
  const auto path = PathOf(name);
  if (!path) return {};
  auto text = fs::ReadFile(*path);
  return text ? std::move(*text) : std::string();
}

Result<> Write(std::string_view name, std::string_view text) {
  // "Main.html" is split into "Main" and the component flag, and PathOf puts the extension back.
  // The check thus sees the bare name, and ".html" alone is refused as empty.
  const bool component = name.ends_with(kComponentExtension);
  const auto path = PathOf(
      component ? name.substr(0, name.size() - kComponentExtension.size()) : name, component);
  if (!path) return Error{path.Message()};
  // A write may come before List has created the folder.
  if (auto made = fs::CreateFolder(path->parent_path()); !made) {
    log::Error("UI", "{}", made.Message());
    return made;
  }
  auto written = fs::WriteFile(*path, text);
  if (!written) log::Error("UI", "{}: {}", path->string(), written.Message());
  return written;
}

// The name is taken as it stands: "Main" removes the design text and "Main.html" the component
// file. A file that is not there is no failure.
void Delete(std::string_view name) {
  const auto path = PathOf(name);
  if (!path || !fs::Exists(*path)) return;
  if (auto removed = fs::RemoveFile(*path); !removed) log::Warn("UI", "{}", removed.Message());
}

Record ForScript() {
  return Record{
      {"Directory", script::Wrap([] { return Directory(); })},
      {"RefuseName", script::Wrap([](const std::string& name) { return Value(RefuseName(name)); })},
      {"List", script::Wrap([] { return List(); })},
      {"Read", script::Wrap([](const std::string& name) { return Read(name); })},
      {"Write", script::Wrap([](const std::string& name, const std::string& text) {
         // The script learns only whether the write succeeded, not the message.
         return static_cast<bool>(Write(name, text));
       })},
      {"Delete", script::Wrap([](const std::string& name) { Delete(name); })},
  };
}

}  // namespace tovimar::ruz::ui::editor::files
