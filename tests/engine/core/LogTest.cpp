/*
 * Writes a raw line and a warning to a log file and checks that only the warning gains a time,
 * level and tag.
 */
#include <gmock/gmock.h>

#include "engine/core/Log.h"
#include "tests/support/TempFolder.h"

namespace tovimar::test {
namespace {

using testing::ContainsRegex;
using testing::StartsWith;

TEST(Log, ARawLineIsWrittenAsItStands) {
  const TempFolder folder;
  const std::string file = (folder / "out.log").string();
  {
    // Lives in its own block so that writing has ended before the file is read.
    const Subscription writing = *log::AddFile(file);
    log::Raw("obj isn't a path, 100%");
    log::Warn("CSG", "cut {}", 1);
  }
  const std::string written = ReadFile(file);
  EXPECT_THAT(written, StartsWith("obj isn't a path, 100%\n"));
  EXPECT_THAT(written, ContainsRegex("[0-9:.]+ warning \\[CSG\\] cut 1\n"));
}

}  // namespace
}  // namespace tovimar::test
