/*
 * Reads zip archives through libzip, from a file or from bytes in memory, and unpacks them.
 * Opening lists the entries once, in order and by name; later calls work from that list and go
 * back to the library only for content. Content passes through one loop that holds an entry to its
 * stated size, whether it ends up in a string or a file. Unpacking a whole archive first plans the
 * targets and checks the limits, and only then writes.
 */
#include <array>
#include <functional>
#include <optional>
#include <utility>

#include <iconv.h>
#include <sys/stat.h>
#include <zip.h>

#include "engine/core/ScopeExit.h"
#include "engine/core/Text.h"
#include "engine/fs/Zip.h"

namespace tovimar::zip {
namespace {

std::optional<std::string> ToUtf8(std::string text, const char* encoding) {
  iconv_t converter = iconv_open("UTF-8", encoding);
  if (reinterpret_cast<std::intptr_t>(converter) == -1) return std::nullopt;
  const ScopeExit close([converter] { iconv_close(converter); });

  // A two-byte Chinese character takes three bytes in UTF-8, hence the factor. Four bytes in give
  // a buffer of 12; with 6 of them written, `outLeft` is 6 and the text is cut to 6.
  std::string converted(text.size() * 3, '\0');
  char* in = text.data();
  char* out = converted.data();
  std::size_t inLeft = text.size();
  std::size_t outLeft = converted.size();
  // Gives up on invalid bytes (-1) and also on a positive count, which means characters converted
  // irreversibly.
  if (iconv(converter, &in, &inLeft, &out, &outLeft) != 0) return std::nullopt;
  converted.resize(converted.size() - outLeft);
  return converted;
}

std::string EntryName(zip_t* archive, zip_uint64_t index) {
  const char* stored = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
  const char* guessed = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
  if (!stored || !guessed) return {};
  // The library's guess differs from the stored bytes only when they are not UTF-8.
  if (std::string_view(stored) == guessed) return stored;
  // GB18030 contains GBK. When the bytes do not fit it either, the library's guess stands.
  return ToUtf8(stored, "GB18030").value_or(guessed);
}

bool IsLink(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  zip_file_get_external_attributes(archive, index, 0, &system, &attributes);
  // The Unix mode sits in the upper 16 bits: 0xA1FF0000 gives 0xA1FF, octal 120777, a link. Only
  // Unix entries are read that way.
  return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

}  // namespace

// Stays at one place on the heap when a reader is moved, so that libzip's pointer to `bytes`
// remains valid.
struct Reader::Archive {
  /// What an archive in memory is read from.
  std::string bytes;
  // Declared after `bytes` and so destroyed before it, while the memory of its source still
  // exists.
  std::unique_ptr<zip_t, void (*)(zip_t*)> handle{nullptr, zip_discard};
  std::vector<Entry> entries;
  StringMap<std::size_t> byName;

  Result<> Open(const std::function<zip_source_t*(zip_error_t*)>& makeSource) {
    zip_error_t error;
    zip_error_init(&error);
    const ScopeExit release([&] { zip_error_fini(&error); });
    zip_source_t* source = makeSource(&error);
    if (source) handle.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!handle) {
      // The archive takes over the source only when opening succeeds. Here it is still ours to
      // free, or null if it could not be made.
      zip_source_free(source);
      return Fail("cannot open the archive: {}", zip_error_strerror(&error));
    }

    const auto count = static_cast<zip_uint64_t>(zip_get_num_entries(handle.get(), 0));
    for (zip_uint64_t index = 0; index < count; ++index) {
      zip_stat_t status;
      if (zip_stat_index(handle.get(), index, 0, &status) != 0)
        return Fail("the archive is damaged");
      std::string name = EntryName(handle.get(), index);
      const bool isFolder = name.ends_with('/') || name.ends_with('\\');
      // Has to precede the push: the size is still the coming entry's position, and `name` is
      // moved from afterwards. With "a" at 0 and at 1, the index ends up with 1, though both stay
      // listed.
      byName[name] = entries.size();
      entries.push_back(
          {std::move(name), status.size, isFolder, IsLink(handle.get(), index), index});
    }
    return {};
  }

  /// Hands over no more than the entry's stated size.
  Result<> ReadPieces(const Entry& entry,
                      const std::function<Result<>(std::string_view)>& take) const {
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
        zip_fopen_index(handle.get(), entry.index, 0), zip_fclose);
    if (!file) return Fail("cannot read \"{}\": {}", entry.name, zip_strerror(handle.get()));

    std::array<char, 1 << 16> piece;
    // An entry of 100,000 bytes may come as 65,536 and 34,464; then one more read must return 0,
    // which shows that the content ends where it was said to.
    for (std::uint64_t left = entry.size;;) {
      const zip_int64_t count = zip_fread(file.get(), piece.data(), piece.size());
      if (count == 0 && left == 0) return {};
      // Covers a read error (negative), an entry cut short (0 with bytes left) and one longer than
      // stated. Testing first keeps the subtraction from wrapping.
      if (count <= 0 || std::cmp_greater(count, left)) {
        return Fail("the archive's entry \"{}\" is damaged", entry.name);
      }
      left -= static_cast<std::uint64_t>(count);
      if (auto taken = take({piece.data(), static_cast<std::size_t>(count)}); !taken) return taken;
    }
  }

  Result<> Extract(const Entry& entry, const fs::Path& target) const {
    if (entry.isFolder) return fs::CreateFolder(target);
    auto file = fs::AtomicFile::Create(target, {.durable = false});
    if (!file) return file.GetError();
    auto read = ReadPieces(entry, [&](std::string_view piece) { return file->Write(piece); });
    return read ? file->Commit() : read;
  }
};

Reader::Reader(std::unique_ptr<Archive> archive) : archive_(std::move(archive)) {}
Reader::Reader(Reader&& other) noexcept = default;
Reader& Reader::operator=(Reader&& other) noexcept = default;
// The defaults stand here because unique_ptr needs the complete Archive to delete it.
Reader::~Reader() = default;

Result<Reader> Reader::Open(const fs::Path& path) {
  const auto start = fs::ReadStart(path, 1);
  if (!start) return start.GetError();
  // The library takes no bytes for an archive without entries.
  if (start->empty()) return Fail("{}: the archive is empty", path.string());

  auto archive = std::make_unique<Archive>();
  const auto opened = archive->Open([&](zip_error_t* error) {
    return zip_source_file_create(fs::Resolve(path).c_str(), 0, -1, error);
  });
  if (!opened) return Fail("{}: {}", path.string(), opened.Message());
  return Reader(std::move(archive));
}

Result<Reader> Reader::FromBytes(std::string bytes) {
  if (bytes.empty()) return Fail("the archive is empty");
  auto archive = std::make_unique<Archive>();
  // Must be in place before opening, as the source points to this memory without copying or
  // freeing it.
  archive->bytes = std::move(bytes);
  const auto opened = archive->Open([&](zip_error_t* error) {
    return zip_source_buffer_create(archive->bytes.data(), archive->bytes.size(), 0, error);
  });
  if (!opened) return opened.GetError();
  return Reader(std::move(archive));
}

const std::vector<Entry>& Reader::Entries() const { return archive_->entries; }

const Entry* Reader::Find(std::string_view name) const {
  const auto found = archive_->byName.find(name);
  return found == archive_->byName.end() ? nullptr : &archive_->entries[found->second];
}

Result<std::string> Reader::Read(const Entry& entry, std::size_t limit) const {
  // Refuses before any content is read. ReadPieces then holds the content to the stated size, so
  // the result cannot exceed `limit`.
  if (entry.size > limit) return Fail("\"{}\" is larger than {} bytes", entry.name, limit);
  std::string content;
  const auto read = archive_->ReadPieces(entry, [&](std::string_view piece) {
    content += piece;
    return Result<>();
  });
  if (!read) return read.GetError();
  return content;
}

Result<std::string> Reader::Read(std::string_view name, std::size_t limit) const {
  const Entry* entry = Find(name);
  if (!entry) return Fail("the archive has no entry \"{}\"", name);
  return Read(*entry, limit);
}

Result<Reader::Plan> Reader::MakePlan(const fs::Path& folder, const ExtractOptions& options) const {
  Plan plan;
  std::uint64_t bytesLeft = options.maxBytes;
  for (const Entry& entry : Entries()) {
    if (!entry.name.starts_with(options.prefix)) continue;
    const std::string_view name = std::string_view(entry.name).substr(options.prefix.size());
    // With the prefix "world/", the entry "world/" has no name left: it is the target folder
    // itself, which ExtractTo makes.
    if (entry.isFolder && (name.empty() || name == "./")) continue;
    if (entry.isLink) return Fail("the archive's entry \"{}\" is a link", entry.name);
    // Compares with what is left, so that no sum can overflow. With `maxBytes` at 100, sizes of 60
    // and 50 fail at the second, since 50 exceeds the remaining 40.
    if (plan.size() == options.maxEntries || entry.size > bytesLeft) {
      return Fail("the archive is too large to unpack");
    }
    bytesLeft -= entry.size;
    auto target = fs::Confine(folder, name);
    if (!target) return target.GetError();
    // Comes after the tests for links, limits and targets, so an entry left out as empty can still
    // refuse the archive.
    if (entry.size > 0 || !options.skipEmpty) plan.emplace_back(&entry, std::move(*target));
  }
  return plan;
}

Result<> Reader::Check(const fs::Path& folder, const ExtractOptions& options) const {
  if (auto plan = MakePlan(folder, options); !plan) return plan.GetError();
  return {};
}

Result<> Reader::ExtractTo(const fs::Path& folder, const ExtractOptions& options) const {
  auto plan = MakePlan(folder, options);
  if (!plan) return plan.GetError();
  if (auto made = fs::CreateFolder(folder); !made) return made;
  for (const auto& [entry, target] : *plan) {
    if (auto written = archive_->Extract(*entry, target); !written) return written;
  }
  return {};
}

Result<> Reader::ExtractEntry(const Entry& entry, const fs::Path& target) const {
  if (entry.isLink) return Fail("the archive's entry \"{}\" is a link", entry.name);
  return archive_->Extract(entry, target);
}

bool HasSignature(std::string_view bytes) { return bytes.starts_with("PK"); }

}  // namespace tovimar::zip
