#include <exception>

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include "app/cad/CadCommand.h"
#include "app/cad/CommandLine.h"

// Takes the same arguments as `tovimar`, of which only `cad ...` is accepted.
int main(int argc, char** argv) {
  using namespace tovimar::app;
  try {
    CLI::App program("Build a solid model and write it as STL.", "tovimar");
    program.require_subcommand(1);
    CadOptions options;
    AddCadCommand(program, options);
    try {
      program.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
      const int status = program.exit(error);
      return status == 0 ? 0 : kUsageError;
    }
    return RunCad(options);
  } catch (const std::exception& error) {
    fmt::print(stderr, "tovimar: {}\n", error.what());
    return 1;
  }
}
