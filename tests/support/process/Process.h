#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "tests/support/TempFolder.h"

namespace tovimar::test {

/// The path of one of the project's own programs. A test program that runs one needs
/// `add_dependencies` on it.
std::string Program(std::string_view name);

/// A child process, killed when it is destroyed or the test dies.
class Process {
 public:
  struct Options {
    std::map<std::string, std::string> variables;
    /// The working folder; by default a fresh one.
    std::filesystem::path folder;
  };

  explicit Process(const std::vector<std::string>& arguments, const Options& options = {});
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  void Write(std::string_view input);
  void CloseInput();
  void Signal(int number);

  /// All that it has written so far.
  std::string Output() const;
  std::string Errors() const;

  // These block, and run no runtime state meanwhile.

  /// Whether the text appears on standard output or error before the process or the time ends.
  [[nodiscard]] bool WaitForText(std::string_view text, std::chrono::seconds limit = kPatience);
  /// The exit status, 128 plus the signal that killed it, or absent if it still runs.
  std::optional<int> Wait(std::chrono::seconds limit = kPatience);

  pid_t Id() const { return id_; }

 private:
  static constexpr std::chrono::seconds kPatience{120};

  bool HasEnded();

  TempFolder files_;
  pid_t id_ = 0;
  int input_ = -1;
  std::optional<int> status_;
};

struct Finished {
  /// -1 when it did not end.
  int status = -1;
  std::string output;
  std::string errors;
};

/// Runs a program to its end.
Finished RunProgram(const std::vector<std::string>& arguments, std::string_view input = {},
                    const Process::Options& options = {});

}  // namespace tovimar::test
