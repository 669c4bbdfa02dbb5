#include "Mod/LumikoCommon/main.h"

#include "Mod/LumikoCommon/code/blockly/BlocklyManager.h"
#include "Mod/LumikoCommon/code/command/CommandManager.h"
#include "Mod/LumikoCommon/config/Config.h"
#include "Mod/LumikoCommon/mock/MockLogin.h"
#include "Mod/LumikoCommon/script/Tasks/OnlineStore/OnlineStore.h"
#include "Mod/LumikoCommon/util/Agora.h"
#include "Mod/LumikoCommon/util/Share.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"
#include "host/core/Filters.h"
#include "host/core/Translation.h"

namespace tovimar::lumiko_common {
namespace {

/// Where the two entries go among a "window" menu's children, from 0.
constexpr std::size_t kEntryPlace = 3;

}  // namespace

void LumikoCommon::Init() {
  Use<CommandManager>().init();
  Use<BlocklyManager>().init();
  MockLogin::login();

  auto& filters = Use<host::Filters>();
  lifetime_.Keep(
      filters.AddFilter("desktop_menu", [](Args arguments) { return DesktopMenu(arguments[0]); }));
  lifetime_.Keep(filters.AddFilter("OnlineStore.CustomOnlineStoreUrl", [](Args arguments) {
    const std::string name = arguments[1].TextOr();
    if (!LumikoOnlineStore::IsOwn(name)) return arguments[0];
    return Value(LumikoOnlineStore::CustomOnlineStoreUrl(name));
  }));
  lifetime_.Keep(filters.AddFilter("OnlineStore.getPageParamUrl", [](Args arguments) {
    const std::string name = arguments[1].TextOr();
    if (!LumikoOnlineStore::IsOwn(name)) return arguments[0];
    return Value(LumikoOnlineStore::getPageParamUrl(name));
  }));
  // The education client reaches the two bridges under these names, and the web host here.
  lifetime_.Keep(filters.AddFilter("Mod.LumikoCommon.Agora.videoChat", [](Args arguments) {
    Use<Agora>().videoChat(arguments[0].TextOr(), arguments[1], arguments[2]);
  }));
  lifetime_.Keep(filters.AddFilter("Mod.LumikoCommon.Share.fire", [](Args arguments) {
    Use<Share>().fire(arguments[0].TextOr(), arguments[1], arguments[2]);
  }));
  lifetime_.Keep(filters.AddFilter("Mod.LumikoCommon.Config.defaultLumikoHost",
                                   [] { return Value(config::DefaultLumikoHost().value_or("")); }));
}

Value LumikoCommon::DesktopMenu(const Value& menu) {
  if (GetEnvironment().Setting("isLumiko", "false") == "true") return List();
  Value changed = menu;
  for (Value& item : changed.MutableList()) {
    if (item["name"].TextOr() != "window") continue;
    Record& fields = item.MutableRecord();
    if (!fields.Find("children")) fields.Set("children", List());
    List& children = fields.Find("children")->MutableList();
    const auto at =
        children.begin() + static_cast<std::ptrdiff_t>(std::min(kEntryPlace, children.size()));
    children.insert(at, {Record{{"text", host::L("澜苔乡元件库...")},
                                {"name", "window.component"},
                                {"cmd", "/open component"}},
                         Record{{"text", host::L("题库...")},
                                {"name", "window.question"},
                                {"cmd", "/open question"}}});
  }
  return changed;
}

}  // namespace tovimar::lumiko_common
