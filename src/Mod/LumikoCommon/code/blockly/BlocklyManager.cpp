/*
 * Connects the code-block editor and its programs to this module through three host filters. Two
 * handlers add blocks and a category when the signed-in user is staff; the third puts the code API
 * into a program's globals for any user. The staff check runs at each filter call, so signing in
 * after init still takes effect.
 */
#include "Mod/LumikoCommon/code/blockly/BlocklyManager.h"

#include "Mod/LumikoCommon/code/blockly/CodeApi.h"
#include "Mod/LumikoCommon/code/blockly/Lumiko.h"
#include "engine/runtime/State.h"
#include "engine/script/Binding.h"
#include "host/core/Filters.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko_common {

void BlocklyManager::init() {
  // The flag is set in the same step as it is read, so a repeated call adds no second set of
  // handlers.
  if (std::exchange(inited_, true)) return;
  auto& filters = Use<host::Filters>();
  lifetime_.Keep(filters.AddFilter("TovimarCodeBlocklyAppendDefinitions", [this](Args arguments) {
    return AppendDefinitions(arguments[0]);
  }));
  lifetime_.Keep(filters.AddFilter("TovimarCodeBlocklyCategories",
                                   [this](Args arguments) { return Categories(arguments[0]); }));
  lifetime_.Keep(filters.AddFilter("CodeAPIInstallMethods", [](Args arguments) {
    InstallMethods(arguments[0]);
    return Value();
  }));
}

bool BlocklyManager::IsEmployee() {
  const auto& info = Use<host::UserRecord>().info;
  if (!info) return false;
  const Value& flag = (*info)["is_employee"];
  // The number 1 and the text "1" count, but the boolean true does not; a missing flag has no
  // number and fails the comparison.
  return !flag.IsBool() && flag.ToNumber() == 1;
}

Value BlocklyManager::AppendDefinitions(const Value& editor) const {
  if (!IsEmployee()) return {};
  const Value& append = editor["AppendDefinitions"];
  if (append.IsFunction()) append.Call({Lumiko::GetCmds()});
  return {};
}

Value BlocklyManager::Categories(Value categories) {
  // The list goes back unchanged here, since the filter's caller needs it in either case. A call
  // for a user who is not staff leaves the flag alone, so the category can still be added later.
  if (!IsEmployee() || categoriesinited_) return categories;
  categoriesinited_ = true;
  categories.Push(Lumiko::Category());
  return categories;
}

void BlocklyManager::InstallMethods(const Value& globals) {
  const auto table = globals.AsObject<script::Table>();
  if (!table) return;
  for (const Record::Field& field : Use<CodeApi>().Functions()) {
    const std::string& name = field.first;
    table->Set(Value(name), script::Wrap([name](Args arguments) -> script::Results {
                 // Looked up by name at the call, not at installation, so that CodeApi::Replace
                 // reaches programs already running. The local value also keeps the function alive
                 // while it runs.
                 const Value function = Use<CodeApi>().Functions()[name];
                 // All its results, and the program's tables as themselves.
                 const Function* body = function.AsFunction();
                 // A native function gets the program's arguments directly and may return several
                 // results; any other callable goes through Call and yields one.
                 if (const auto* native = body ? body->target<script::detail::Native>() : nullptr) {
                   return native->body(arguments);
                 }
                 return {.values = {function.Call(arguments)}};
               }));
  }
}

}  // namespace tovimar::lumiko_common
