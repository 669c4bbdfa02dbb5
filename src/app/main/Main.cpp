/*
 * Runs the action the command line asks for, inside RunProgram.
 */
#include "app/cli/CommandLine.h"
#include "app/main/Arguments.h"

int main(int argc, char** argv) {
  using namespace tovimar::app;
  return RunProgram([argc, argv] { return ParseArguments(argc, argv)(); });
}
