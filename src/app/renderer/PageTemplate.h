#pragma once

#include <memory>
#include <set>
#include <string>

#include "engine/core/Result.h"
#include "engine/data/Xml.h"

namespace tovimar::host {
class Page;
}

namespace tovimar::app {

/// A page's template with its short forms (docs/pages.md) spelled out as the UI framework's
/// directives, its includes expanded and its texts translated.
struct PageTemplate {
  /// The name under which expressions reach the page's scope, so that `v-model` writes into it.
  static constexpr char kModel[] = "page";
  // Functions of a control's name and the template's own answer, which the page may override.
  static constexpr char kIsShown[] = "IsShown";
  static constexpr char kIsDisabled[] = "IsDisabled";
  /// Of a name and a value: what a bound control writes. It goes to the page itself, since a
  /// list changed in place, or written over another, reports no write of its name in the scope.
  static constexpr char kSetPageValue[] = "SetPageValue";

  /// From the page's markup, or else from its file, in the English variant where one is due.
  static Result<PageTemplate> Load(const host::Page& page);

  std::shared_ptr<const xml::Node> document;
  /// The handlers that it calls and does not define itself.
  std::set<std::string> handlers;
};

}  // namespace tovimar::app
