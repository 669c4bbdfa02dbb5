#include <exception>

#include <fmt/core.h>

#include "app/main/Arguments.h"

int main(int argc, char** argv) {
  try {
    return tovimar::app::ParseArguments(argc, argv)();
  } catch (const std::exception& error) {
    fmt::print(stderr, "tovimar: {}\n", error.what());
    return 1;
  }
}
