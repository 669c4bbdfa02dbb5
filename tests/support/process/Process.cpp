#include "tests/support/process/Process.h"

#include <array>
#include <csignal>
#include <functional>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Text.h"
#include "engine/runtime/Environment.h"

namespace tovimar::test {
namespace {

bool PollUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::vector<std::string> Variables(const std::map<std::string, std::string>& overrides) {
  std::vector<std::string> variables;
  for (const auto& [name, value] : overrides) variables.push_back(name + '=' + value);
  for (char** variable = environ; *variable; ++variable) {
    if (!overrides.contains(text::Split(*variable, "=").front())) variables.emplace_back(*variable);
  }
  return variables;
}

}  // namespace

std::string Program(std::string_view name) { return ProgramFolder() / name; }

Process::Process(const std::vector<std::string>& arguments, const Options& options) {
  // Everything is prepared first: the child of a process with threads must not allocate.
  std::vector<std::string> words = arguments;
  std::vector<std::string> variables = Variables(options.variables);
  const std::vector<char*> argv = Pointers(words);
  const std::vector<char*> envp = Pointers(variables);
  const std::string folder = options.folder.empty() ? files_.Path() : options.folder;
  const std::string output = files_ / ".output";
  const std::string errors = files_ / ".errors";

  std::array<int, 2> pipe{};
  if (pipe2(pipe.data(), O_CLOEXEC) != 0 || (id_ = fork()) < 0) {
    throw std::runtime_error("cannot start " + arguments.front());
  }
  if (id_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(pipe[0], STDIN_FILENO);
    dup2(creat(output.c_str(), 0600), STDOUT_FILENO);
    dup2(creat(errors.c_str(), 0600), STDERR_FILENO);
    closefrom(STDERR_FILENO + 1);
    if (chdir(folder.c_str()) == 0) execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(pipe[0]);
  input_ = pipe[1];
}

Process::~Process() {
  CloseInput();
  Signal(SIGKILL);
  Wait();
}

void Process::Write(std::string_view input) {
  while (!input.empty()) {
    const ssize_t written = write(input_, input.data(), input.size());
    if (written <= 0) return;
    input.remove_prefix(static_cast<std::size_t>(written));
  }
}

void Process::CloseInput() {
  if (input_ >= 0) close(std::exchange(input_, -1));
}

void Process::Signal(int number) {
  if (!HasEnded()) kill(id_, number);
}

std::string Process::Output() const { return ReadFile(files_ / ".output"); }
std::string Process::Errors() const { return ReadFile(files_ / ".errors"); }

bool Process::HasEnded() {
  if (int status = 0; !status_ && waitpid(id_, &status, WNOHANG) == id_) {
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return status_.has_value();
}

bool Process::WaitForText(std::string_view wanted, std::chrono::seconds limit) {
  const auto appeared = [&] { return text::Contains(Output() + Errors(), wanted); };
  PollUntil([&] { return appeared() || HasEnded(); }, limit);
  return appeared();
}

std::optional<int> Process::Wait(std::chrono::seconds limit) {
  PollUntil([this] { return HasEnded(); }, limit);
  return status_;
}

Finished RunProgram(const std::vector<std::string>& arguments, std::string_view input,
                    const Process::Options& options) {
  Process process(arguments, options);
  process.Write(input);
  process.CloseInput();
  const int status = process.Wait().value_or(-1);
  return {status, process.Output(), process.Errors()};
}

}  // namespace tovimar::test
