/*
 * Carries out text commands from a descriptor through one Driver, while the runtime keeps working
 * between them. LineReader gathers bytes into lines, Obey picks the Driver call by the first word,
 * and RunConsole reports a failed line and goes on with the next.
 */
#include "app/console/Console.h"

#include <array>
#include <cstdio>

#include <poll.h>
#include <unistd.h>

#include "app/console/Driver.h"
#include "engine/core/Text.h"
#include "engine/runtime/Runtime.h"

namespace tovimar::app {
namespace {

/// Reads lines without holding up the main state.
class LineReader {
 public:
  explicit LineReader(int input) : input_(input) {}

  std::optional<std::string> Next() {
    Runtime& runtime = Runtime::Current();
    while (!ended_ && !text::Contains(pending_, "\n") && !runtime.ExitStatus()) {
      // Reads only once input is waiting, so read does not block. The 100 ms limit brings the loop
      // back to check for a requested exit.
      if (runtime.RunUntil([this] { return IsReadable(); }, 100ms)) Read();
    }
    if (pending_.empty() || runtime.ExitStatus()) return std::nullopt;
    // From "a\nb" this takes "a" and leaves "b". Once the input has ended, text without a final
    // line break is taken whole as the last line.
    std::string line = pending_.substr(0, pending_.find('\n'));
    pending_.erase(0, line.size() + 1);
    return line;
  }

 private:
  bool IsReadable() const {
    pollfd request{.fd = input_, .events = POLLIN};
    // A closed or broken descriptor also gives a positive count, so Read gets to run and notice
    // the end.
    return poll(&request, 1, 0) > 0;
  }

  void Read() {
    std::array<char, 4096> buffer;
    const ssize_t count = read(input_, buffer.data(), buffer.size());
    ended_ = count <= 0;
    if (!ended_) pending_.append(buffer.data(), static_cast<std::size_t>(count));
  }

  int input_;
  std::string pending_;
  bool ended_ = false;
};

std::pair<std::string_view, std::string_view> SplitFirstWord(std::string_view line) {
  const std::string_view word = line.substr(0, line.find_first_of(" \t"));
  return {word, text::Trim(line.substr(word.size()))};
}

Result<> Print(const std::string& answer) {
  fmt::print("{}", answer);
  return {};
}

Result<> Obey(Driver& driver, std::string_view line) {
  if (line.starts_with('/')) return driver.Command(line);

  const auto [word, rest] = SplitFirstWord(line);
  if (word == ":pages") return Print(driver.Pages());
  if (word == ":text") return Print(driver.Text());
  if (word == ":click") return driver.Click(rest);
  if (word == ":key") return driver.Key(rest);
  if (word == ":until") return driver.Until(rest);
  if (word == ":shot") return driver.Shot(std::string(rest));
  if (word == ":type") {
    // Only the first word names the field: ":type user Ann Lee" types "Ann Lee" into "user". With
    // no text after it, the field is emptied.
    const auto [field, typed] = SplitFirstWord(rest);
    return driver.Type(field, typed);
  }
  return Fail("unknown command \"{}\"; see --help", word);
}

}  // namespace

bool RunConsole(int input) {
  LineReader reader(input);
  Driver driver;
  bool succeeded = true;
  for (int number = 1; const auto line = reader.Next(); ++number) {
    // Blank lines are skipped but still counted, which keeps the reported numbers true to the
    // input.
    if (text::Trim(*line).empty()) continue;
    // The line itself is not repeated, since it may hold a password.
    if (const Result<> result = Obey(driver, text::Trim(*line)); !result) {
      fmt::print(stderr, "tovimar: line {}: {}\n", number, result.Message());
      succeeded = false;
    }
    // Output to a pipe is buffered, so without this a program that waits for each answer could
    // wait forever.
    std::fflush(stdout);
  }
  return succeeded;
}

}  // namespace tovimar::app
