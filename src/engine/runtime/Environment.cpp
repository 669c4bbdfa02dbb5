/*
 * Looks names up in the environment's two tables and locates folders relative to the running
 * executable. A name that is absent gives nullopt, while one that is present with an empty value
 * gives that empty string.
 */
#include "engine/runtime/Environment.h"

#include "engine/runtime/Runtime.h"

namespace tovimar {
namespace {

std::optional<std::string> Lookup(const Environment::Table& table, std::string_view name) {
  const auto found = table.find(name);
  if (found == table.end()) return std::nullopt;
  return found->second;
}

}  // namespace

std::optional<std::string> Environment::Setting(std::string_view name) const {
  return Lookup(settings, name);
}

std::string Environment::Setting(std::string_view name, std::string_view fallback) const {
  return Setting(name).value_or(std::string(fallback));
}

std::optional<std::string> Environment::Variable(std::string_view name) const {
  return Lookup(variables, name);
}

const Environment& GetEnvironment() { return Runtime::Current().GetEnvironment(); }

std::filesystem::path ProgramFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

std::filesystem::path DefaultAssetFolder() {
  // A program in /opt/x/bin gets /opt/x/assets; weakly_canonical accepts a folder that does not
  // exist.
  return std::filesystem::weakly_canonical(ProgramFolder().parent_path() / "assets");
}

}  // namespace tovimar
