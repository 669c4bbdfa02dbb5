#include "Mod/PyRuntime/PythonLanguage.h"

#include "Mod/PyRuntime/Transpiler/Transpiler.h"
#include "Mod/PyRuntime/py2zem/Polyfill.h"
#include "engine/script/Script.h"
#include "engine/script/Table.h"

namespace tovimar::pyruntime {

Result<std::string> PreparePythonBlock(std::string_view pycode, script::Table& codeAPIs) {
  auto [error, code] = Use<Transpiler>().Transpile(pycode);
  if (error) return Error{std::move(code)};
  auto polyfill = LoadPolyfill();
  if (!polyfill) return polyfill.GetError();

  // The block's own functions, taken before the library's names replace them. What they show is
  // written as Python writes it.
  const auto withText = [&](std::string_view name) {
    return script::First(script::Call(polyfill->withText, {codeAPIs.Get(name)}));
  };
  const Record environment{{"print", withText("print")}, {"ask", withText("ask")}};
  Transpiler::InstallMethods(codeAPIs, *polyfill->exports);
  if (auto set = SetCodeBlockEnv(*polyfill, environment); !set) return set.GetError();
  return std::move(code);
}

}  // namespace tovimar::pyruntime
