/*
 * Collects named contents and files in a list and turns it into a zip archive in memory through
 * libzip. Adding a file records only its path; the file must still exist when the archive is made,
 * as it is read then. Saving builds all the bytes first, so a failure to pack leaves the target
 * file untouched.
 */
#include <utility>

#include <zip.h>

#include "engine/fs/Search.h"
#include "engine/fs/Zip.h"

namespace tovimar::zip {
namespace {

using Source = std::unique_ptr<zip_source_t, void (*)(zip_source_t*)>;

constexpr zip_uint32_t kLevel = 6;

/// The end record alone. The library writes nothing for an archive without entries.
std::string EmptyArchive() { return std::string("PK\5\6").append(18, '\0'); }

bool AddEntry(zip_t* archive, const std::string& name, const std::string& content,
              const fs::Path& file) {
  // The buffer is not copied, so the writer's items have to stay unchanged until zip_close is
  // done.
  zip_source_t* source = file.empty()
                             ? zip_source_buffer(archive, content.data(), content.size(), 0)
                             : zip_source_file(archive, file.c_str(), 0, -1);
  if (!source) return false;
  // An earlier entry of the same name is overwritten, which makes the last one hold. The archive
  // owns the source once this succeeds; after a failure it is still ours to free.
  const zip_int64_t index =
      zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_GUESS | ZIP_FL_OVERWRITE);
  if (index < 0) {
    zip_source_free(source);
    return false;
  }
  return zip_set_file_compression(archive, index, ZIP_CM_DEFLATE, kLevel) == 0;
}

Result<std::string> ReadBack(zip_source_t* source) {
  zip_stat_t status;
  if (zip_source_stat(source, &status) == 0 && zip_source_open(source) == 0) {
    std::string bytes(status.size, '\0');
    const zip_int64_t count = zip_source_read(source, bytes.data(), bytes.size());
    zip_source_close(source);
    // A failed read gives -1, which std::cmp_equal never takes for a size.
    if (std::cmp_equal(count, bytes.size())) return bytes;
  }
  return Fail("cannot make the archive: {}", zip_error_strerror(zip_source_error(source)));
}

}  // namespace

void Writer::Add(std::string name, std::string content) {
  items_.push_back({.name = std::move(name), .content = std::move(content)});
}

void Writer::AddFile(std::string name, const fs::Path& file) {
  items_.push_back({.name = std::move(name), .file = fs::Resolve(file)});
}

void Writer::AddFolder(std::string name) {
  if (!name.ends_with('/')) name += '/';
  Add(std::move(name), {});
}

Result<> Writer::AddTree(const fs::Path& folder, std::string_view prefix) {
  if (!fs::IsFolder(folder)) return Fail("there is no folder {}", folder.string());
  // Only files are looked for, so a folder without files leaves no entry.
  const auto files = fs::Search(folder, {.depth = fs::kUnlimited, .folders = false});
  if (!files) return files.GetError();
  for (const fs::Entry& file : *files) {
    if (!file.isLink) AddFile(std::string(prefix) + file.name, file.path);
  }
  return {};
}

Result<std::string> Writer::ToBytes() const {
  if (items_.empty()) return EmptyArchive();

  const Source memory(zip_source_buffer_create(nullptr, 0, 0, nullptr), zip_source_free);
  std::unique_ptr<zip_t, void (*)(zip_t*)> archive(
      zip_open_from_source(memory.get(), ZIP_TRUNCATE, nullptr), zip_discard);
  if (!archive) return Fail("cannot start an archive");
  // Opening took over one reference, which zip_close gives up. This second one keeps the bytes for
  // ReadBack, and `memory` frees it at the end.
  zip_source_keep(memory.get());

  for (const Item& item : items_) {
    if (!item.file.empty() && !fs::IsFile(item.file)) {
      return Fail("cannot pack \"{}\": there is no file {}", item.name, item.file.string());
    }
    if (!AddEntry(archive.get(), item.name, item.content, item.file)) {
      return Fail("cannot pack \"{}\": {}", item.name, zip_strerror(archive.get()));
    }
  }
  // The files are read and compressed here. On failure the handle stays valid, both for its
  // message and for zip_discard.
  if (zip_close(archive.get()) != 0) {
    return Fail("cannot make the archive: {}", zip_strerror(archive.get()));
  }
  static_cast<void>(archive.release());  // Closing has freed it.
  return ReadBack(memory.get());
}

Result<> Writer::Save(const fs::Path& path) const {
  const auto bytes = ToBytes();
  if (!bytes) return bytes.GetError();
  return fs::WriteFile(path, *bytes);
}

}  // namespace tovimar::zip
