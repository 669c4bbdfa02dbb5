#include "engine/script/detail/MeteredSearch.h"

#include <algorithm>
#include <limits>

#include "engine/core/Text.h"
#include "engine/data/Pattern.h"
#include "engine/runtime/State.h"
#include "engine/script/detail/Machine.h"

namespace tovimar::script::detail {
namespace {

enum class Search { Find, Match, EachMatch, Replace };

constexpr std::size_t kEveryMatch = std::numeric_limits<std::size_t>::max();

/// Scripts use the same few patterns over and over.
class CompiledPatterns {
 public:
  const Pattern& Get(std::string_view source) {
    if (const auto found = known_.find(source); found != known_.end()) return found->second;
    if (known_.size() == kMostKept) known_.clear();
    return known_.emplace(source, Pattern(source)).first->second;
  }

 private:
  static constexpr std::size_t kMostKept = 256;

  StringMap<Pattern> known_;
};

std::string_view TextAt(lua_State* state, int index) {
  std::size_t size = 0;
  const char* text = luaL_checklstring(state, index, &size);
  return {text, size};
}

/// The arguments of a search, with the library's own conversions and complaints.
struct Request {
  Request(lua_State* state, Search search) : text(TextAt(state, 1)), pattern(TextAt(state, 2)) {
    if (search == Search::Find || search == Search::Match) {
      const auto size = std::ssize(text);
      const lua_Integer start = static_cast<int>(luaL_optinteger(state, 3, 1));
      from = std::clamp<lua_Integer>(start < 0 ? size + start : start - 1, 0, size);
    } else {
      matches = kEveryMatch;
    }
    isPlain = search == Search::Find &&
              (lua_toboolean(state, 4) || pattern.find_first_of("^$*+?.([%-") == pattern.npos);
    escapesAnchor = search == Search::EachMatch && pattern.starts_with('^');
  }

  std::size_t Cost(std::size_t limit) const {
    // Plain text is compared many bytes at a step, but at every place.
    constexpr std::size_t kBytesPerStep = 256;
    if (isPlain) return (text.size() - from) * (pattern.size() / kBytesPerStep);

    // To the library, a pattern ends at a zero byte.
    std::string source(pattern.substr(0, pattern.find('\0')));
    if (escapesAnchor) source.insert(0, 1, '%');
    return Use<CompiledPatterns>().Get(source).Cost(text, from, matches, limit);
  }

  std::string_view text;
  std::string_view pattern;
  std::size_t from = 0;
  std::size_t matches = 1;
  bool isPlain = false;
  bool escapesAnchor = false;
};

/// Upvalue 2 is the library's function. It runs in this very frame, so that its errors name the
/// script's line.
template <Search kSearch>
int Metered(lua_State* state) {
  const Request request(state, kSearch);
  Machine::Serve(state, [&request](Machine& machine) {
    machine.budget.Charge(request.Cost(machine.budget.Unaffordable()));
    return 0;
  });
  return lua_tocfunction(state, lua_upvalueindex(2))(state);
}

}  // namespace

void MeterSearches(Machine& machine) {
  constexpr luaL_Reg kSearches[] = {{"find", Metered<Search::Find>},
                                    {"match", Metered<Search::Match>},
                                    {"gmatch", Metered<Search::EachMatch>},
                                    {"gsub", Metered<Search::Replace>}};
  const Machine::Stack stack(machine);
  lua_getglobal(stack, "string");
  for (const auto& [name, metered] : kSearches) {
    lua_pushlightuserdata(stack, &machine);
    lua_getfield(stack, -2, name);
    lua_pushcclosure(stack, metered, 2);
    lua_setfield(stack, -2, name);
  }
}

}  // namespace tovimar::script::detail
