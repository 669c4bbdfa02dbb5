/*
 * Keeps the list of workspace files in one folder, with their texts read on demand and then held
 * in memory. Init finds the default folder, creates it and has SwitchDirectory scan it; after that
 * the other methods work from files_, and FileName names the entry that Save and Load use by
 * default. EditFile saves the entry being left and hands the next one's text to the workspace. For
 * an archived world the folder depends on project and user, and is filled with earlier files the
 * first time.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Pages/FileManager.h"

#include <utility>

#include <fmt/core.h>

#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blockly.h"
#include "Mod/DivivurOravEroruvAra/UI/FileName.h"
#include "Mod/DivivurOravEroruvAra/UI/Page.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Bindings/ElementBinding.h"
#include "engine/core/Log.h"
#include "engine/fs/Files.h"
#include "engine/fs/Search.h"
#include "engine/runtime/State.h"
#include "engine/script/Binding.h"
#include "host/core/GameLogic.h"
#include "host/online/UserRecord.h"
#include "host/world/WorldCommon.h"

namespace tovimar::ruz::blockly {
namespace {

constexpr std::string_view kExtension = ".xml";
constexpr std::string_view kPageUrl = "%ui%/Blockly/Pages/FileManager.html";
constexpr std::string_view kFolderName = "blockly";
/// Where a world that comes as an archive keeps its workspaces: the folder it is unpacked into goes
/// when the world closes. One folder per project, else per archive, and in it one per signed-in
/// user; the project's folder itself holds what was saved before the users had folders of their
/// own, and what is saved while nobody is signed in.
constexpr std::string_view kArchivedWorldsFolder = "worlds/blockly";

/// A canonical path as the file functions take it, whatever the platform's separator.
fs::Path OnDisk(std::string_view canonical) {
  std::string path(canonical);
  // Turns a path such as a\b.xml into a/b.xml.
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return fs::Path(path);
}

struct Holder {
  std::shared_ptr<FileManager> manager = std::make_shared<FileManager>();
};

}  // namespace

std::shared_ptr<FileManager> FileManager::Instance() {
  auto& manager = Use<Holder>().manager;
  // The first call initialises without a workspace; Show or SetBlockly supplies one later.
  if (!manager->inited_) manager->Init(nullptr);
  return manager;
}

namespace {

/// The folder of the signed-in user within a project's folder: the education client's user id, else
/// the platform's user name; none while nobody is signed in.
std::optional<std::string> UserFolderName() {
  const host::UserRecord& user = Use<host::UserRecord>();
  // The prefixes keep the two kinds of name apart: id 42 gives u42, while user name 42 gives n-42.
  if (user.id) return fmt::format("u{}", *user.id);
  if (user.wevoraUsername && !user.wevoraUsername->empty()) return "n-" + *user.wevoraUsername;
  return std::nullopt;
}

/// The folder of an archived world's workspaces for the signed-in user (`shared` gives the
/// project's own), or nothing when the archive or the user gives no usable name.
std::optional<fs::Path> ArchivedWorldFolder(bool shared = false) {
  const auto& world = Use<host::WorldCommon>();
  const auto project = world.GetProjectId();
  // Project 17 gives p17. Without a project the archive's file name is used less its extension, so
  // maze.zip gives maze.
  const std::string name =
      project ? fmt::format("p{}", *project) : fs::Path(world.GetWorldPath()).stem().string();
  auto folder = fs::Confine(fs::Resolve(fs::Path(kArchivedWorldsFolder)), name);
  if (!folder) {
    log::Warn("Blockly", "{}: {}", name, folder.Message());
    return std::nullopt;
  }
  // With nobody signed in the result is the project's folder, the same as with `shared`.
  const std::optional<std::string> user = shared ? std::nullopt : UserFolderName();
  if (!user) return *std::move(folder);
  auto own = fs::Confine(*folder, *user);
  if (!own) {
    log::Warn("Blockly", "{}: {}", *user, own.Message());
    return std::nullopt;
  }
  return *std::move(own);
}

/// Copies the workspace files of one folder into another.
void CopyWorkspaces(const fs::Path& from, const fs::Path& to) {
  const auto entries = fs::Search(from, {.depth = 0, .folders = false});
  if (!entries) return;
  for (const fs::Entry& entry : *entries) {
    if (entry.isFolder || !entry.name.ends_with(kExtension)) continue;
    if (auto copied = fs::Copy(entry.path, to / entry.name); !copied) {
      log::Warn("Blockly", "{}: {}", entry.name, copied.Message());
    }
  }
}

/// The first time a user edits an archived world, his folder starts with what was saved for the
/// project before the users had folders, else with the workspaces the archive brings.
void SeedFolder(const fs::Path& folder) {
  // An existing folder is left alone even when empty, so files the user has deleted do not come
  // back.
  if (fs::Exists(folder)) return;
  // Asked before the user's folder is made inside it.
  const std::optional<fs::Path> shared = ArchivedWorldFolder(true);
  // With nobody signed in, `folder` is the shared folder itself and must not serve as its own
  // source; the archive's files are used then.
  const bool savedBefore = shared && *shared != folder && fs::Exists(*shared);
  if (auto made = fs::CreateFolder(folder); !made) {
    log::Warn("Blockly", "{}: {}", folder.string(), made.Message());
    return;
  }
  CopyWorkspaces(savedBefore
                     ? *shared
                     : fs::Resolve(fs::Path(host::GameLogic::GetWorldDirectory())) / kFolderName,
                 folder);
}

/// The default directory, the archived world's made ready first.
std::string PrepareDefaultDirectory() {
  if (Use<host::WorldCommon>().IsArchive()) {
    // Without a usable folder there is nothing to seed, and GetDefaultDirectory returns an empty
    // string for the same reason.
    if (const auto folder = ArchivedWorldFolder()) SeedFolder(*folder);
  }
  return FileManager::GetDefaultDirectory();
}

}  // namespace

// Works out the path without creating or copying anything. The result is empty when no world is
// open or an archived world has no usable folder; otherwise a slash is added at the end before the
// path is made canonical.
std::string FileManager::GetDefaultDirectory() {
  const std::string world = host::GameLogic::GetWorldDirectory();
  if (world.empty()) return {};
  if (Use<host::WorldCommon>().IsArchive()) {
    const auto folder = ArchivedWorldFolder();
    return folder ? ToCanonicalFilePath(folder->string() + "/") : std::string();
  }
  return ToCanonicalFilePath(fs::Resolve(world).string() + "/" + std::string(kFolderName) + "/");
}

bool FileManager::Init(Blockly* blockly) {
  // Set before the work below, so a second call changes nothing, not even the workspace.
  if (inited_) return false;
  inited_ = true;
  SetBlockly(blockly);
  // Seeding has to come before CreateFolder: SeedFolder returns at once when the folder exists,
  // and the user would start without the earlier files.
  const std::string folder = PrepareDefaultDirectory();
  if (!folder.empty()) {
    if (auto made = fs::CreateFolder(OnDisk(folder)); !made) {
      log::Warn("Blockly", "{}: {}", folder, made.Message());
    }
  }
  SwitchDirectory();
  return true;
}

// Adds an entry in memory; the disk is not touched until Save. The pointer leads into files_, so
// it ends when the entry is deleted or SwitchDirectory clears the list.
const WorkspaceFile* FileManager::NewFile(std::string filename) {
  if (ui::RefuseFileName(filename)) return nullptr;
  // The extension is added before the duplicate check, so "a" is refused when "a.xml" is listed.
  if (!filename.ends_with(kExtension)) filename += kExtension;
  if (files_.contains(filename)) return nullptr;
  WorkspaceFile file{.filename = filename,
                     .filepath = ToCanonicalFilePath(Directory + "/" + filename),
                     .text = ""};
  return &files_.emplace(filename, std::move(file)).first->second;
}

// Removes the file from disk first and the entry second, so that a file which could not be removed
// stays in the list. An entry that was never saved has no file and is just dropped.
void FileManager::DeleteFile(const std::string& filename) {
  const auto found = files_.find(filename);
  if (found == files_.end()) return;
  const fs::Path path = OnDisk(found->second.filepath);
  if (fs::Exists(path)) {
    if (auto removed = fs::RemoveFile(path); !removed) {
      log::Warn("Blockly", "{}: {}", found->second.filepath, removed.Message());
      return;
    }
  }
  files_.erase(found);
}

void FileManager::EditFile(const std::string& filename) {
  if (filename == FileName) return;
  // Save writes the entry that FileName names, so it must run before the name changes; Load then
  // reads the new one.
  Save();
  FileName = filename;
  const std::string text = Load();
  if (Blockly* blockly = GetBlockly()) blockly->LoadFromXmlNodeText(text);
}

void FileManager::SwitchDirectory(std::optional<std::string> directory) {
  const std::string folder = directory ? *directory : PrepareDefaultDirectory();
  // The same folder is not scanned again while entries are listed, which keeps texts held in
  // memory. A change of folder drops them without saving.
  if (folder == Directory && !files_.empty()) return;
  Directory = folder;
  files_.clear();
  if (!folder.empty()) {
    const auto entries = fs::Search(OnDisk(folder), {.depth = 0, .folders = false});
    if (entries) {
      for (const fs::Entry& entry : *entries) {
        if (entry.isFolder || !entry.name.ends_with(kExtension)) continue;
        // The text stays unset to mark an entry not yet read: Load fetches it when asked, and Save
        // leaves its file alone.
        files_.emplace(entry.name,
                       WorkspaceFile{.filename = entry.name,
                                     .filepath = ToCanonicalFilePath(folder + "/" + entry.name)});
      }
    }
  }
  // The default entry is offered even when the folder has no such file or there is no folder. Its
  // text is set to empty, so Load does not look for it on disk.
  if (!files_.contains(DefaultFileName)) {
    files_.emplace(DefaultFileName,
                   WorkspaceFile{.filename = DefaultFileName,
                                 .filepath = ToCanonicalFilePath(Directory + "/" + DefaultFileName),
                                 .text = ""});
  }
}

const WorkspaceFile* FileManager::GetDefaultFile() const {
  const auto found = files_.find(DefaultFileName);
  return found == files_.end() ? nullptr : &found->second;
}

List FileManager::GetFileList() const {
  List list;
  list.reserve(files_.size());
  // Scripts get one record per entry, holding just the file name.
  for (const auto& [name, file] : files_) list.emplace_back(Record{{"filename", name}});
  return list;
}

// Stores a given text in the entry before writing, so it remains in memory even if the write
// fails. Without one, the text already held is written. False means an unknown FileName, no
// folder, or a failed write.
bool FileManager::Save(std::optional<std::string> text) {
  const auto found = files_.find(FileName);
  if (found == files_.end()) return false;
  WorkspaceFile& file = found->second;
  if (text) {
    file.text = std::move(text);
  } else if (!file.text) {
    // Never read nor given a text: writing "" would erase what is on disk.
    return true;
  }
  if (Directory.empty()) return false;
  // The folder is made again here because it may have come from SwitchDirectory, which does not
  // create one it is given.
  if (auto made = fs::CreateFolder(OnDisk(Directory)); !made) {
    log::Error("Blockly", "{}: {}", Directory, made.Message());
    return false;
  }
  if (auto written = fs::WriteFile(OnDisk(file.filepath), *file.text); !written) {
    log::Error("Blockly", "{}: {}", file.filepath, written.Message());
    return false;
  }
  return true;
}

std::string FileManager::Load(std::optional<std::string> filename) {
  const auto found = files_.find(filename ? *filename : FileName);
  if (found == files_.end()) return {};
  WorkspaceFile& file = found->second;
  // A held text wins over the disk, so changes made to the file by others after the first read are
  // not seen.
  if (file.text) return *file.text;
  auto read = fs::ReadFile(OnDisk(file.filepath));
  file.text = read ? std::move(*read) : std::string();
  return *file.text;
}

void FileManager::LoadAll() {
  // Load fills in texts but adds or removes no entries, so it may run while files_ is walked.
  for (auto& [name, file] : files_) Load(name);
}

void FileManager::Each(const std::function<void(const WorkspaceFile&)>& callback) const {
  for (const auto& [name, file] : files_) callback(file);
}

void FileManager::Show(Blockly* blockly) {
  SetBlockly(blockly);
  ui::Page::Show(Record{{"Blockly", ui::ToHandle(blockly)}, {"FileManager", Instance()}},
                 {.url = std::string(kPageUrl), .width = 600, .height = 500, .zorder = 1});
}

// The raw pointer is handed out only while the workspace's owner lives; after that callers get
// null and EditFile skips the loading.
Blockly* FileManager::GetBlockly() const { return blocklyOwner_.expired() ? nullptr : blockly_; }

void FileManager::SetBlockly(Blockly* blockly) {
  blockly_ = blockly;
  // Watches the workspace without keeping it alive. One not held by a shared pointer gives an
  // expired watch, and GetBlockly then returns null.
  blocklyOwner_ = blockly ? std::weak_ptr<void>(blockly->weak_from_this()) : std::weak_ptr<void>();
}

// Makes the manager usable from scripts. The lambdas adapt signatures, such as turning the file
// pointer of NewFile into a record, or into an empty value when the name is refused; the
// properties are given getters alone.
void FileManager::Describe() {
  ui::BindElements();
  using Self = FileManager;
  script::Class<Self>("FileManager")
      .Method("GetDefaultDirectory", [](Self&) { return GetDefaultDirectory(); })
      .Method("NewFile",
              [](Self& self, const std::string& name) -> Value {
                const WorkspaceFile* file = self.NewFile(name);
                if (!file) return {};
                return Record{{"filename", file->filename}, {"filepath", file->filepath}};
              })
      .Method("RefuseName",
              [](Self&, const std::string& name) { return Value(ui::RefuseFileName(name)); })
      .Method("DeleteFile", [](Self& self, const std::string& name) { self.DeleteFile(name); })
      .Method("EditFile", [](Self& self, const std::string& name) { self.EditFile(name); })
      .Method("SwitchDirectory",
              [](Self& self, std::optional<std::string> folder) {
                self.SwitchDirectory(std::move(folder));
              })
      .Method("EditDefaultFile", &Self::EditDefaultFile)
      .Method("SetBlockly", [](Self& self, Blockly& blockly) { self.SetBlockly(&blockly); })
      .Method("GetFileList", [](Self& self) { return self.GetFileList(); })
      .Method("Save", [](Self& self,
                         std::optional<std::string> text) { return self.Save(std::move(text)); })
      .Method("Load", [](Self& self,
                         std::optional<std::string> name) { return self.Load(std::move(name)); })
      .Method("LoadAll", &Self::LoadAll)
      .Method("Show", [](Self& self, Blockly& blockly) { self.Show(&blockly); })
      .Property("FileName", [](Self& self) { return self.FileName; })
      .Property("Directory", [](Self& self) { return self.Directory; })
      .Property("DefaultFileName", [](Self& self) { return self.DefaultFileName; });
}

}  // namespace tovimar::ruz::blockly
