#include "local/state/Repository.h"

#include <algorithm>

#include <git2.h>

#include "engine/core/Text.h"
#include "engine/fs/Files.h"
#include "engine/fs/Zip.h"
#include "engine/runtime/State.h"
#include "local/state/Refusal.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local {
namespace {

constexpr const char* kBranch = "refs/heads/master";
constexpr std::size_t kMaxPathDepth = 64;

/// Starting the library takes a while, so it waits for the first repository.
struct GitLibrary {
  GitLibrary() { git_libgit2_init(); }
  GitLibrary(const GitLibrary&) = delete;
  GitLibrary& operator=(const GitLibrary&) = delete;
  ~GitLibrary() { git_libgit2_shutdown(); }
};

template <typename T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

void Check(int status) {
  if (status >= 0) return;
  const git_error* error = git_error_last();
  throw std::runtime_error(fmt::format("git: {}", error ? error->message : "unknown error"));
}

/// Calls a function that gives an object through its first parameter; null when there is none.
template <typename T, typename... Parameters, typename... Arguments>
Owned<T> TryGet(int (*get)(T**, Parameters...), void (*release)(T*), Arguments... arguments) {
  T* object = nullptr;
  if (const int status = get(&object, arguments...); status != GIT_ENOTFOUND) Check(status);
  return {object, release};
}

template <typename T, typename... Parameters, typename... Arguments>
Owned<T> Get(int (*get)(T**, Parameters...), void (*release)(T*), Arguments... arguments) {
  Owned<T> object = TryGet(get, release, arguments...);
  if (!object) Check(GIT_ENOTFOUND);
  return object;
}

Owned<git_repository> Open(std::int64_t projectId) {
  Use<GitLibrary>();
  return Get(git_repository_open_bare, git_repository_free, Repository::Folder(projectId).c_str());
}

/// Null for the newest commit of a repository that has none.
Owned<git_commit> LookUp(git_repository* git, std::string_view ref) {
  git_oid id;
  if (ref.empty() || ref == Repository::kNewest) {
    const int status = git_reference_name_to_id(&id, git, kBranch);
    if (status == GIT_ENOTFOUND) return {nullptr, git_commit_free};
    Check(status);
    return Get(git_commit_lookup, git_commit_free, git, &id);
  }
  Require(ref.size() == GIT_OID_HEXSZ && git_oid_fromstrn(&id, ref.data(), ref.size()) == 0,
          Reason::NotFound, "版本不存在");
  auto commit = TryGet(git_commit_lookup, git_commit_free, git, &id);
  Require(commit != nullptr, Reason::NotFound, "版本不存在");
  return commit;
}

Owned<git_tree> TreeOf(const Owned<git_commit>& commit) {
  if (!commit) return {nullptr, git_tree_free};
  return Get(git_commit_tree, git_tree_free, commit.get());
}

Owned<git_tree_entry> EntryAt(const Owned<git_tree>& tree, const std::string& path) {
  if (!tree) return {nullptr, git_tree_entry_free};
  return TryGet(git_tree_entry_bypath, git_tree_entry_free, tree.get(), path.c_str());
}

bool IsFile(const git_tree_entry* entry) {
  return entry && git_tree_entry_type(entry) == GIT_OBJECT_BLOB;
}

std::string BlobContent(git_repository* git, const git_oid* id) {
  const auto blob = Get(git_blob_lookup, git_blob_free, git, id);
  return {static_cast<const char*>(git_blob_rawcontent(blob.get())), git_blob_rawsize(blob.get())};
}

std::vector<Repository::Entry> ListTree(git_repository* git, const git_tree* tree,
                                        const std::string& prefix) {
  std::vector<Repository::Entry> entries;
  for (std::size_t i = 0; i < git_tree_entrycount(tree); ++i) {
    const git_tree_entry* item = git_tree_entry_byindex(tree, i);
    const std::string name = git_tree_entry_name(item);
    Repository::Entry entry{name, prefix + name, git_oid_tostr_s(git_tree_entry_id(item)),
                            !IsFile(item)};
    if (entry.isFolder) {
      const auto folder = Get(git_tree_lookup, git_tree_free, git, git_tree_entry_id(item));
      entry.children = ListTree(git, folder.get(), entry.path + "/");
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

void CheckPath(const std::string& path) {
  const auto isOdd = [](const std::string& segment) {
    return segment.empty() || segment == "." || segment == ".." ||
           text::EqualsIgnoringCase(segment, ".git") ||
           std::ranges::any_of(segment, [](unsigned char c) { return c < ' ' || c == '\\'; });
  };
  const std::vector<std::string> segments = text::Split(path, "/");
  Require(
      !path.empty() && segments.size() <= kMaxPathDepth && std::ranges::none_of(segments, isOdd),
      Reason::BadArguments, "文件路径无效");
}

/// One name cannot be both a file and a folder.
void CheckPlaceIsFree(const Owned<git_tree>& tree, const std::string& path) {
  const auto entry = EntryAt(tree, path);
  bool free = !entry || IsFile(entry.get());
  for (auto slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    free = free && !IsFile(EntryAt(tree, path.substr(0, slash)).get());
  }
  Require(free, Reason::Taken, "已有同名的文件或文件夹");
}

}  // namespace

std::filesystem::path Repository::Folder(std::int64_t projectId) {
  return fs::Resolve(fmt::format("repositories/{}.git", projectId));
}

void Repository::Create(std::int64_t projectId) {
  Use<GitLibrary>();
  git_repository_init_options options;
  Check(git_repository_init_options_init(&options, GIT_REPOSITORY_INIT_OPTIONS_VERSION));
  options.flags = GIT_REPOSITORY_INIT_BARE | GIT_REPOSITORY_INIT_MKPATH;
  options.initial_head = kBranch;
  Get(git_repository_init_ext, git_repository_free, Folder(projectId).c_str(), &options);
}

void Repository::Remove(std::int64_t projectId) { OrThrow(fs::RemoveFolder(Folder(projectId))); }

Repository::Repository(std::int64_t projectId) : git_(Open(projectId)) {}

Repository::Commit Repository::FindCommit(std::string_view ref) const {
  const auto commit = LookUp(git_.get(), ref);
  Require(commit != nullptr, Reason::NotFound, "仓库中还没有文件");
  return {git_oid_tostr_s(git_commit_id(commit.get())), git_commit_message(commit.get())};
}

std::vector<Repository::Entry> Repository::Tree(std::string_view ref) const {
  const auto tree = TreeOf(LookUp(git_.get(), ref));
  return tree ? ListTree(git_.get(), tree.get(), "") : std::vector<Entry>();
}

std::optional<std::string> Repository::Read(std::string_view ref, const std::string& path) const {
  CheckPath(path);
  const auto entry = EntryAt(TreeOf(LookUp(git_.get(), ref)), path);
  if (!IsFile(entry.get())) return std::nullopt;
  return BlobContent(git_.get(), git_tree_entry_id(entry.get()));
}

std::string Repository::ReadBlob(const Entry& file) const {
  git_oid id;
  Check(git_oid_fromstr(&id, file.id.c_str()));
  return BlobContent(git_.get(), &id);
}

namespace {

void Pack(const Repository& repository, const std::vector<Repository::Entry>& entries,
          const std::string& root, zip::Writer& archive) {
  for (const Repository::Entry& entry : entries) {
    if (entry.isFolder) {
      archive.AddFolder(root + entry.path);
      Pack(repository, entry.children, root, archive);
    } else {
      archive.Add(root + entry.path, repository.ReadBlob(entry));
    }
  }
}

}  // namespace

std::string Repository::Zip(const std::string& root, std::string_view ref) const {
  zip::Writer archive;
  archive.AddFolder(root + "/");
  Pack(*this, Tree(FindCommit(ref).id), root + "/", archive);
  return OrThrow(archive.ToBytes());
}

Repository::Commit Repository::Write(const User& author, const std::string& path,
                                     std::string_view content) {
  return Change(author, path, content);
}

Repository::Commit Repository::Erase(const User& author, const std::string& path) {
  return Change(author, path, std::nullopt);
}

Repository::Commit Repository::Change(const User& author, const std::string& path,
                                      std::optional<std::string_view> content) {
  CheckPath(path);
  git_repository* git = git_.get();
  const auto parent = LookUp(git, kNewest);
  const auto before = TreeOf(parent);

  git_tree_update update{.action = content ? GIT_TREE_UPDATE_UPSERT : GIT_TREE_UPDATE_REMOVE,
                         .filemode = GIT_FILEMODE_BLOB,
                         .path = path.c_str()};
  if (content) {
    CheckPlaceIsFree(before, path);
    Check(git_blob_create_from_buffer(&update.id, git, content->empty() ? "" : content->data(),
                                      content->size()));
  } else {
    Require(IsFile(EntryAt(before, path).get()), Reason::NotFound, "文件不存在");
  }

  git_oid id;
  Check(git_tree_create_updated(&id, git, before.get(), 1, &update));
  const auto after = Get(git_tree_lookup, git_tree_free, git, &id);
  const std::string address = author.username + "@localhost";
  const auto signature = Get(git_signature_new, git_signature_free, author.username.c_str(),
                             address.c_str(), Here().Seconds(), 0);
  const std::string message = (content ? "save file " : "delete file ") + path;
  const git_commit* parents = parent.get();
  Check(git_commit_create(&id, git, kBranch, signature.get(), signature.get(), nullptr,
                          message.c_str(), after.get(), parent ? 1 : 0, &parents));
  return {git_oid_tostr_s(&id), message};
}

}  // namespace tovimar::local
