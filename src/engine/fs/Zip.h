#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Result.h"
#include "engine/fs/Files.h"

namespace tovimar::zip {

struct Entry {
  /// As the archive has it, so not to be trusted as a path; a folder's ends with "/". Names that
  /// are not UTF-8 are read as GBK.
  std::string name;
  /// As the archive claims; reading fails when the content is of another size.
  std::uint64_t size = 0;
  bool isFolder = false;
  bool isLink = false;
  std::uint64_t index = 0;
};

struct ExtractOptions {
  /// Takes only the entries that begin with this, such as "world/", and leaves it off their names.
  std::string prefix;
  /// Leaves out the entries without bytes: empty files, and folders that hold nothing.
  bool skipEmpty = false;
  std::size_t maxEntries = 100'000;
  std::uint64_t maxBytes = std::uint64_t{4} << 30;
};

class Reader {
 public:
  static Result<Reader> Open(const fs::Path& path);
  static Result<Reader> FromBytes(std::string bytes);

  Reader(Reader&& other) noexcept;
  Reader& operator=(Reader&& other) noexcept;
  ~Reader();

  /// In the archive's order.
  const std::vector<Entry>& Entries() const;
  const Entry* Find(std::string_view name) const;
  Result<std::string> Read(const Entry& entry, std::size_t limit = fs::kMaxReadBytes) const;
  Result<std::string> Read(std::string_view name, std::size_t limit = fs::kMaxReadBytes) const;

  /// Writes the files, empty ones too, and the folders. Nothing at all is written when an entry
  /// is a link or would leave `folder`, or when a limit is passed; a damaged entry or a failed
  /// write stops it half way.
  Result<> ExtractTo(const fs::Path& folder, const ExtractOptions& options = {}) const;
  /// What `ExtractTo` would refuse before writing anything, so that a caller may clear the way
  /// only for an archive that can be unpacked.
  Result<> Check(const fs::Path& folder, const ExtractOptions& options = {}) const;
  /// Writes one entry to `target`, which the caller has confined; a folder entry makes a folder.
  /// The file appears only once it is whole.
  Result<> ExtractEntry(const Entry& entry, const fs::Path& target) const;

 private:
  struct Archive;

  explicit Reader(std::unique_ptr<Archive> archive);
  using Plan = std::vector<std::pair<const Entry*, fs::Path>>;
  Result<Plan> MakePlan(const fs::Path& folder, const ExtractOptions& options) const;

  std::unique_ptr<Archive> archive_;
};

/// Collects entries; files are read only when the archive is made. Of two entries with one name
/// the last holds.
class Writer {
 public:
  void Add(std::string name, std::string content);
  void AddFile(std::string name, const fs::Path& file);
  /// Adds an entry for a folder alone.
  void AddFolder(std::string name);
  /// Adds every file below `folder`, links excepted, with `prefix` (such as "world/") before its
  /// relative name.
  Result<> AddTree(const fs::Path& folder, std::string_view prefix = {});

  Result<std::string> ToBytes() const;
  /// Replaces the file atomically.
  Result<> Save(const fs::Path& path) const;

 private:
  struct Item {
    std::string name;
    std::string content;
    fs::Path file;
  };

  std::vector<Item> items_;
};

/// Whether the bytes begin with "PK".
bool HasSignature(std::string_view bytes);

}  // namespace tovimar::zip
