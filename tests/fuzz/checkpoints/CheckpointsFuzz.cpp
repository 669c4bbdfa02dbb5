#include <string>

#include <lua.hpp>

#include "engine/core/ScopeExit.h"
#include "engine/script/detail/Checkpoints.h"
#include "tests/fuzz/Fuzz.h"

using namespace tovimar;

namespace {

/// The chunk's bytecode, with its texts as they stand and its lines, or nothing and the error if
/// it does not compile.
std::string Compiled(lua_State* state, std::string_view code, std::string* error = nullptr) {
  if (luaL_loadbufferx(state, code.data(), code.size(), "=code", "t") != LUA_OK) {
    if (error) *error = lua_tostring(state, -1);
    lua_settop(state, 0);
    return {};
  }
  std::string bytes;
  lua_dump(
      state,
      [](lua_State*, const void* data, std::size_t size, void* out) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
        return 0;
      },
      &bytes);
  lua_settop(state, 0);
  return bytes;
}

std::size_t Count(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace

// Code that compiles compiles with its checkpoints too, and none of them lands in a text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view code = fuzz::Text(data, size);
  lua_State* state = luaL_newstate();
  const ScopeExit closed([state] { lua_close(state); });
  const std::string plain = Compiled(state, code);
  if (plain.empty()) return 0;
  const auto names = script::detail::NamesOutside(code);
  fuzz::Expect(code.find(names.function) == std::string_view::npos &&
                   code.find(names.turns) == std::string_view::npos,
               "the checkpoints' names are not the code's");
  std::string error;
  const std::string checked = Compiled(state, script::detail::AddCheckpoints(code, names), &error);
  // A checkpoint nests one level deeper, and adds to a function's names and constants: code at
  // the interpreter's limits runs without them.
  if (checked.empty() && (error.find("too many") != std::string::npos ||
                          error.find("more than") != std::string::npos ||
                          error.find("overflow") != std::string::npos)) {
    return 0;
  }
  fuzz::Expect(!checked.empty(), "code that compiles compiles with its checkpoints");
  // What a checkpoint writes, which no compiled chunk holds but in a text.
  const std::string_view mark = " then ";
  fuzz::Expect(Count(checked, names.turns + " >=") == Count(plain, names.turns + " >=") &&
                   Count(checked, mark) == Count(plain, mark),
               "no checkpoint lands in a text");
  return 0;
}
