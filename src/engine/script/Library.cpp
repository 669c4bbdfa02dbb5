// The standard library that scripts get: an allow-list, copied for each set of globals.

#include "engine/core/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/script/Binding.h"
#include "engine/script/Calendar.h"
#include "engine/script/detail/Machine.h"
#include "engine/script/detail/MeteredSearch.h"

namespace tovimar::script {
namespace {

using detail::Machine;

/// Runs once with the interpreter's own globals, which no other script ever sees, and gives the
/// function that makes a sandbox.
constexpr std::string_view kPrelude = R"(
local host = ...
string.dump = nil
getmetatable("").__metatable = false
math.random, math.randomseed = host.random, host.randomseed

-- The interpreter takes the count modulo 2^32, which would make a huge one small.
local rep = string.rep
function string.rep(text, count, separator)
  count = tonumber(count)
  if count and count >= 2^31 and (#tostring(text) > 0 or #tostring(separator or "") > 0) then
    error("not enough memory", 0)
  end
  if count and count < -2^31 then count = 0 end
  return rep(text, count, separator)
end

local function finish(handler, succeeded, ...)
  if succeeded then return true, ... end
  return false, (select(2, pcall(handler, (...))))
end

local allowed = {
  assert = assert, error = error, getmetatable = getmetatable, ipairs = ipairs, next = next,
  pairs = pairs, pcall = pcall, rawequal = rawequal, rawget = rawget, rawset = rawset,
  select = select, setmetatable = setmetatable, tonumber = tonumber, tostring = tostring,
  type = type, unpack = unpack,
  bit = bit, coroutine = coroutine, math = math, string = string, table = table, os = host.os,

  -- The built-in one runs its handler inside the instruction hook, where nothing could stop it.
  xpcall = function(call, handler, ...) return finish(handler, pcall(call, ...)) end,

  print = function(...)
    local texts = {...}
    for i = 1, select("#", ...) do texts[i] = tostring(texts[i]) end
    host.log(table.concat(texts, "\t"))
  end,
}

local function copy(source)
  local result = {}
  for key, value in pairs(source) do
    result[key] = type(value) == "table" and copy(value) or value
  end
  return result
end

return function()
  local globals = copy(allowed)
  globals._G = globals
  return globals
end
)";

// No argument gives a real number, one gives a whole number from 1 up to it, and two give the
// range between them. So random(6) draws from 1 to 6, while random(0) fails, because low is 1 and
// high is 0. The generator belongs to the runtime state: a seed set by one script changes what the
// others draw.
Value DrawRandom(std::optional<std::int64_t> first, std::optional<std::int64_t> second) {
  if (!first) return Use<Random>().Real();
  const std::int64_t low = second ? *first : 1;
  const std::int64_t high = second.value_or(*first);
  if (low > high) throw ScriptError("bad argument to 'random' (interval is empty)");
  return Use<Random>().Integer(low, high);
}

/// What depends on the runtime state.
Record HostFunctions() {
  // The clock's start is taken when this record is built, so os.clock counts from there and not
  // from the start of the process.
  const Record os{
      {"time", Wrap(TimeOf)},
      {"date", Wrap([](std::optional<std::string> format, std::optional<std::int64_t> time) {
         return FormatDate(format.value_or("%c"), time.value_or(UnixTime()));
       })},
      {"clock",
       Wrap([start = Now()] { return std::chrono::duration<double>(Now() - start).count(); })}};
  // The prelude receives this as host. It puts os in the allow-list, replaces math's random
  // functions with these, and reaches log only through print.
  return {{"os", os},
          {"log", Wrap([](const std::string& line) { log::Info("script", "{}", line); })},
          {"random", Wrap(DrawRandom)},
          {"randomseed",
           Wrap([](std::int64_t seed) { Use<Random>().Seed(static_cast<std::uint64_t>(seed)); })}};
}

// The order in the constructor matters: the libraries must be open and their searches metered
// before the prelude picks functions into its allow-list, since a function replaced afterwards
// would remain the old one in the sandboxes.
struct Library {
  Library() {
    Machine& machine = Machine::Current();
    const Machine::Stack stack(machine);
    for (const lua_CFunction open :
         {luaopen_base, luaopen_bit, luaopen_math, luaopen_string, luaopen_table}) {
      // An opener registers its library in the globals itself, so no result is kept. The coroutine
      // table comes with luaopen_base.
      lua_pushcfunction(stack, open);
      machine.CallInPlace(stack, 0, 0);
    }
    detail::MeterSearches(machine);
    const Value own = machine.bridge.Read(stack, LUA_GLOBALSINDEX);
    newGlobals = First(*Run(kPrelude, "library", own, {HostFunctions()}));
  }

  // The prelude's closure, which keeps the allow-list alive as an upvalue.
  Value newGlobals;
};

}  // namespace

// The closure copies nested tables too, so a script that changes string or math changes only its
// own. It must be run through Call, which gives the Table handle: calling the Value directly would
// go through Copy, which throws on _G, an entry that holds its own table.
std::shared_ptr<Table> NewGlobals() {
  return First(Call(Use<Library>().newGlobals)).AsObject<Table>();
}

}  // namespace tovimar::script
