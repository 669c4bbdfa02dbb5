#pragma once

#include "Mod/DivivurOravEroruvAra/UI/Window/WindowParams.h"
#include "engine/core/Value.h"

namespace tovimar::ruz::ui {

class Element;

/// Describes elements, windows and events to the state's scripts, once. A tag with operations of
/// its own calls this, and then adds a `script::Class<Tag, Element>`.
void BindElements();

/// Nil for null.
Value ToHandle(Element* element);

/// A script's window parameters, whose `G` keeps its identity. Throws ScriptError.
WindowParams ReadWindowParams(const Value& params);

}  // namespace tovimar::ruz::ui
