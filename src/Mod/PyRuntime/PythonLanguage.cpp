#include "Mod/PyRuntime/PythonLanguage.h"

#include "Mod/PyRuntime/Transpiler/Transpiler.h"
#include "Mod/PyRuntime/py2zem/Polyfill.h"
#include "engine/script/Binding.h"
#include "engine/script/Script.h"
#include "engine/script/Table.h"
#include "host/code/CodeAPI.h"

namespace tovimar::pyruntime {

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
  return std::move(code);
}

}  // namespace tovimar::pyruntime
