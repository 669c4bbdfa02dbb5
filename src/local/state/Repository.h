#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "local/state/Accounts.h"

struct git_repository;

namespace tovimar::local {

/// A project's bare git repository, with one branch. A `ref` is a commit's id, or kNewest or the
/// empty text for the newest commit; an unknown one is refused.
class Repository {
 public:
  static constexpr std::string_view kNewest = "master";

  struct Commit {
    std::string id;
    std::string message;
  };

  struct Entry {
    std::string name;
    std::string path;
    /// Of the blob or the tree.
    std::string id;
    bool isFolder = false;
    std::vector<Entry> children;
  };

  static std::filesystem::path Folder(std::int64_t projectId);
  static void Create(std::int64_t projectId);
  static void Remove(std::int64_t projectId);

  explicit Repository(std::int64_t projectId);

  Commit FindCommit(std::string_view ref) const;
  /// Empty before the first commit.
  std::vector<Entry> Tree(std::string_view ref) const;
  std::optional<std::string> Read(std::string_view ref, const std::string& path) const;
  std::string ReadBlob(const Entry& file) const;
  /// A zip of the files at `ref`, all in one folder named `root`, which is the first entry.
  std::string Zip(const std::string& root, std::string_view ref) const;

  /// Each makes one commit whose message names the file, even when nothing changes.
  Commit Write(const User& author, const std::string& path, std::string_view content);
  Commit Erase(const User& author, const std::string& path);

 private:
  Commit Change(const User& author, const std::string& path,
                std::optional<std::string_view> content);

  std::unique_ptr<git_repository, void (*)(git_repository*)> git_;
};

}  // namespace tovimar::local
