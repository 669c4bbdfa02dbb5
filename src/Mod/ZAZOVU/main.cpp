/*
 * Hooks the plugin into the host at start-up: a block whose onAdd registers the item class, an
 * entry in the site's menu, the editor page and its web route. Each hook is tied to lifetime_, a
 * member, so that it is held for as long as the plugin object lives.
 */
#include "Mod/ZAZOVU/main.h"

#include "Mod/ZAZOVU/ItemCAD.h"
#include "Mod/ZAZOVU/ZazovuEditor.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/Filters.h"
#include "host/ui/ZemPages.h"

namespace tovimar::zazovu {
namespace {

constexpr std::string_view kTag = "ZAZOVU";

Value AddMenuEntry(Args arguments) {
  // A menu that is not a list goes back as it came, so the filter changes nothing it can't extend.
  if (!arguments[0].IsList()) return arguments[0];
  List menu = arguments[0].Items();
  // The url is the same kRoute that the page is registered under in Init; the two must stay equal
  // for the entry to lead to the page.
  menu.push_back(Record{{"url", ZazovuEditor::kRoute},
                        {"menu_item_parent", "Tools"},
                        {"title", "ZEM CAD"},
                        {"id", ZazovuEditor::kRoute}});
  return menu;
}

}  // namespace

void ZAZOVU::Init() {
  log::Info(kTag, "plugin initialized");
  host::AddModBlock({.attributes = {{"name", "ZAZOVU"},
                                    {"id", ItemCAD::kBlockId},
                                    {"item_class", "ItemCAD"},
                                    // Shown as it stands, untranslated.
                                    {"text", "ZEM CAD"},
                                    {"icon", "Mod/ZAZOVU/textures/icon.png"}},
                     .categories = {"tool"},
                     .onAdd =
                         [] {
                           ItemCAD::Register();
                           log::Info(kTag, "ZEM CAD block  is registered");
                         }},
                    lifetime_);
  lifetime_.Keep(Use<host::Filters>().AddFilter("wp_nav_menu_objects", AddMenuEntry));
  lifetime_.Keep(Use<host::ZemPages>().Register(ZazovuEditor::kRoute, ZazovuEditor::Show));
  lifetime_.Keep(ZazovuEditor::ServeOnSite());
}

}  // namespace tovimar::zazovu
