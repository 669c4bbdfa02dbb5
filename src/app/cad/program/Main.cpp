#include <CLI/CLI.hpp>
#include <malloc.h>

#include "app/cad/CadCommand.h"
#include "app/cli/CommandLine.h"

// Takes the same arguments as `tovimar`, of which only `cad ...` is accepted.
int main(int argc, char** argv) {
  using namespace tovimar::app;
  // Each boolean frees lists of megabytes and asks for new ones. Kept in the heap, their pages are
  // used again, instead of being unmapped and then mapped and cleared afresh.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return RunProgram([argc, argv] {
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
  });
}
