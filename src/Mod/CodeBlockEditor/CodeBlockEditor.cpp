/*
 * Appends one entry to the list passing through the filter "wp_nav_menu_objects", for as long as
 * lifetime_ keeps the callback.
 */
#include "Mod/CodeBlockEditor/CodeBlockEditor.h"

#include "engine/core/Log.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"

namespace tovimar::codeblockeditor {

void CodeBlockEditor::Init() {
  log::Info(GetName(), "plugin initialized");
  lifetime_.Keep(
      host::GameLogic::GetFilters().AddFilter("wp_nav_menu_objects", [](Args arguments) -> Value {
        // Anything but a list goes on as it came, as there is nothing to push to.
        if (!arguments[0].IsList()) return arguments[0];
        Value menu = arguments[0];
        menu.Push(Record{{"url", "blockeditor"},
                         {"menu_item_parent", "Tools"},
                         {"title", "Code Block Editor"},
                         {"id", "blockeditor"}});
        return menu;
      }));
}

}  // namespace tovimar::codeblockeditor
