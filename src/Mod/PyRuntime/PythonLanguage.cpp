#include "Mod/PyRuntime/PythonLanguage.h"

#include <map>

#include "Mod/PyRuntime/Transpiler/Transpiler.h"
#include "Mod/PyRuntime/py2zem/Polyfill.h"
#include "engine/script/Binding.h"
#include "engine/script/Script.h"
#include "engine/script/Table.h"
#include "host/code/CodeAPI.h"

namespace tovimar::pyruntime {
namespace {

/// The runtime library of each Python block by the block's name, which its errors begin with.
struct PythonBlocks {
  std::map<std::string, Value, std::less<>> places;
};

}  // namespace

Result<std::string> PreparePythonBlock(std::string_view pycode, std::string_view name,
                                       script::Table& codeAPIs) {
  auto [error, code] = Use<Transpiler>().Transpile(pycode);
  if (error) return Error{std::move(code)};
  auto polyfill = LoadPolyfill();
  if (!polyfill) return polyfill.GetError();

  // The block's "ask", taken before the library's names replace the block's own, and a "print"
  // that shows each line over the world. What they show is written as Python writes it.
  const auto withText = [&](const Value& function) {
    return script::First(script::Call(polyfill->withText, {function}));
  };
  const Record environment{{"print", withText(script::Wrap(host::ShowPrinted))},
                           {"ask", withText(codeAPIs.Get("ask"))}};
  Transpiler::InstallMethods(codeAPIs, *polyfill->exports);
  if (auto set = SetCodeBlockEnv(*polyfill, environment); !set) return set.GetError();
  KnowLines(*polyfill, code, name);
  Use<PythonBlocks>().places.insert_or_assign(std::string(name), polyfill->place);
  return std::move(code);
}

std::string ExplainPythonError(std::string message) {
  const auto& places = Use<PythonBlocks>().places;
  const auto colon = message.find(':');
  if (colon == std::string::npos) return message;
  const auto found = places.find(std::string_view(message).substr(0, colon));
  if (found == places.end()) return message;
  const auto placed = script::TryCall(found->second, {message});
  if (!placed || placed->empty()) return message;
  return (*placed)[0].ToText().value_or(message);
}

}  // namespace tovimar::pyruntime
