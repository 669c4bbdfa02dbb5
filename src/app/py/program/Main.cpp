// `tovimar py FILE.py`: transpiles a Python program and runs it with the Python runtime library
// outside any world, printing what it prints, so that the same program can be compared with Python
// itself. It transpiles in its own process, as quickly as Python starts; `--service` goes through
// the transpiler service, as a code block does. `input` reads a line of the standard input.
// Settings such as `py2zem_port=8006` (the first port that the service may take) or
// `code_block_time_limit=10` (the seconds that the program may run, as a code block's task may
// before it waits) come as name=value.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include "Mod/PyRuntime/Transpiler/Transpiler.h"
#include "Mod/PyRuntime/py2zem/Polyfill.h"
#include "app/cli/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Runtime.h"
#include "engine/script/Interpreter.h"
#include "plugins/py2zem/Transpile.h"

namespace tovimar::app {
namespace {

/// The setting gives the program a time of its own, which then bounds it in place of the count of
/// its steps.
void LimitTime() {
  const auto setting = GetEnvironment().Setting("code_block_time_limit");
  if (!setting) return;
  const double seconds = std::max(text::ParseNumber(*setting).value_or(0), 0.0);
  auto& interpreter = Use<script::Interpreter>();
  script::Limits limits = interpreter.GetLimits();
  limits.time = std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000));
  // Far more steps than the fastest machine takes in that time.
  limits.instructions = std::max(limits.instructions, static_cast<std::int64_t>(seconds * 5e9));
  interpreter.SetLimits(limits);
}

int RunPython(const std::string& file, bool showCode, bool throughService) {
  const auto source = fs::ReadFile(file);
  if (!source) return Complain(source.Message(), EXIT_FAILURE);
  const auto [error, code] = [&]() -> std::pair<bool, std::string> {
    if (throughService) return Use<pyruntime::Transpiler>().Transpile(*source);
    auto transpiled = py2zem::Transpile(*source);
    return {transpiled.error, std::move(transpiled.text)};
  }();
  if (error) {
    fmt::print(stderr, "{}\n", code);
    return EXIT_FAILURE;
  }
  if (showCode) {
    fmt::print("{}", code);
    return EXIT_SUCCESS;
  }
  LimitTime();
  const auto ran = pyruntime::RunStandalone(
      code, file,
      [](const std::string& line) {
        fmt::print("{}\n", line);
        std::fflush(stdout);
      },
      [](const std::string& rest) {
        fmt::print("{}", rest);
        std::fflush(stdout);
      },
      [](const std::string& prompt) {
        fmt::print("{}", prompt);
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
        return line;
      });
  if (!ran) {
    std::fflush(stdout);
    fmt::print(stderr, "{}\n", ran.Message());
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}

int Main(int argc, char** argv) {
  // Settings are written name=value, as for the application.
  Environment::Table settings;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    auto setting = argument.starts_with("-") ? std::nullopt : SplitAssignment(argument);
    if (i > 0 && setting) {
      settings.insert_or_assign(std::move(setting->first), std::move(setting->second));
    } else {
      rest.push_back(argv[i]);
    }
  }
  CLI::App program("Run a Python program as a Python code block would run it.", "tovimar");
  program.require_subcommand(1);
  CLI::App* py = program.add_subcommand("py", "Transpile and run a Python program");
  std::string file;
  bool showCode = false;
  py->add_option("file", file, "The program")->required();
  py->add_flag("--code", showCode, "Print the transpiled script instead of running it");
  bool verbose = false;
  py->add_flag("--verbose", verbose, "Log what the transpiler's client does");
  bool throughService = false;
  py->add_flag("--service", throughService, "Transpile through the transpiler service");
  try {
    program.parse(static_cast<int>(rest.size()), rest.data());
  } catch (const CLI::ParseError& parseError) {
    const int status = program.exit(parseError);
    return status == 0 ? 0 : kUsageError;
  }
  if (verbose) log::SetConsoleLevel(log::Level::Info);
  Runtime runtime(
      Environment{.assetFolder = DefaultAssetFolder(), .settings = std::move(settings)});
  const State::Scope scope(runtime.Main());
  return RunPython(file, showCode, throughService);
}

}  // namespace
}  // namespace tovimar::app

int main(int argc, char** argv) {
  return tovimar::app::RunProgram([argc, argv] { return tovimar::app::Main(argc, argv); });
}
