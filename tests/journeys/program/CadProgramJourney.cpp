/*
 * Runs the built program as a process of its own, types commands into its input and waits for the
 * STL of a CAD block to appear on disk. The data folder belongs to one test, so a file found there
 * was written by that run.
 */
#include <algorithm>
#include <iterator>
#include <thread>

#include <gmock/gmock.h>

#include "tests/support/RuntimeTest.h"
#include "tests/support/process/Process.h"

namespace tovimar::test {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::Not;

/// The application itself, not a test program that carries the CAD kernel: a CAD code block runs
/// on the desktop variant that it shows by default, and on Linux's.
class CadProgram : public testing::TestWithParam<std::string> {
 protected:
  std::filesystem::path Stl() const {
    // The name holds the block's position, so it has to match the numbers in the setblock and
    // activate commands.
    return data_ / "worlds/ViduvaVover/w/cad/block_19203_5_19202.stl";
  }

  TempFolder data_;
};

TEST_P(CadProgram, ACadCodeBlockWritesItsSolid) {
  std::vector<std::string> line{Program("tovimar"), "--headless", "--data", data_.Path()};
  std::ranges::copy(IsolatingSettingWords(), std::back_inserter(line));
  // An empty parameter adds no word and leaves the program its default platform, while "linux"
  // adds platform=linux.
  if (!GetParam().empty()) line.push_back("platform=" + GetParam());
  Process tovimar(line);
  tovimar.Write(
      ":click offline\n:click create_world\n:type new_world_name w\n:key enter\n"
      ":until 19200 5 19200\n"
      "/setblock 19203 5 19202 CodeBlock:2048 {name=\"entity\", attr={langConfigFile=\"zem_cad\"},"
      " {name=\"cmd\", \"box(nil, 10, 4, 6) cylinder('difference', 1.5, 10) exportFile('stl')\"}}\n"
      "/activate 19203 5 19202\n");
  // Waits in real time, as another process does the work. Running out of time is not reported here
  // but by the check for the file below.
  const auto end = std::chrono::steady_clock::now() + 60s;
  while (!std::filesystem::exists(Stl()) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(50ms);
  }
  // The input stays open until the file exists or time is up, and closing it lets the program end.
  tovimar.CloseInput();
  EXPECT_EQ(tovimar.Wait(), 0) << tovimar.Errors();
  EXPECT_THAT(tovimar.Errors() + tovimar.Output(), Not(HasSubstr("not available")));
  ASSERT_TRUE(std::filesystem::exists(Stl())) << tovimar.Errors();
  EXPECT_THAT(ReadFile(Stl()), Not(testing::IsEmpty()));
}

INSTANTIATE_TEST_SUITE_P(On, CadProgram, testing::Values("", "linux"), [](const auto& info) {
  // Test names may not be empty, so the empty parameter is shown as Default.
  return info.param.empty() ? "Default" : info.param;
});

}  // namespace
}  // namespace tovimar::test
