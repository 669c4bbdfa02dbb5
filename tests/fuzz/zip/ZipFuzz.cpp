#include <filesystem>

#include <unistd.h>

#include "engine/fs/Zip.h"
#include "tests/fuzz/Fuzz.h"

using namespace tovimar;

namespace {

constexpr std::size_t kMostBytes = 1 << 20;

/// A folder of this process's own, with the folder that archives unpack to inside it.
const std::filesystem::path& Box() {
  static const auto box =
      std::filesystem::temp_directory_path() / ("tovimar-fuzz-zip-" + std::to_string(::getpid()));
  return box;
}

}  // namespace

// An archive from outside. Its entries read within their limits, and unpacking it writes
// nothing beside the folder that it was given.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto reader = zip::Reader::FromBytes(std::string(fuzz::Text(data, size)));
  if (!reader) return 0;
  for (const zip::Entry& entry : reader->Entries()) {
    const auto content = reader->Read(entry, kMostBytes);
    if (content) fuzz::Expect(content->size() == entry.size, "an entry has the size it claims");
    fuzz::Expect(reader->Find(entry.name) != nullptr, "an entry is found by its name");
  }

  std::filesystem::remove_all(Box());
  std::filesystem::create_directories(Box());
  (void)reader->ExtractTo(Box() / "out", {.maxEntries = 1000, .maxBytes = kMostBytes});
  for (const auto& item : std::filesystem::directory_iterator(Box())) {
    fuzz::Expect(item.path().filename() == "out", "nothing is written beside the folder");
  }
  std::filesystem::remove_all(Box());
  return 0;
}
