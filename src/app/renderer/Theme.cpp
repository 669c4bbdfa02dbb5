/*
 * Keeps the theme's text and tag table, and builds the style sheet from that text again at each
 * change of the button look. A PageWindow takes the current sheet as it is constructed and looks
 * up tags here first, so these win over the framework's.
 */
#include "app/renderer/Theme.h"

#include <regex>

#include "Mod/DivivurOravEroruvAra/UI/Vue/Component.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Style/StyleManager.h"
#include "app/renderer/PageControls.h"
#include "app/renderer/PageFrame.h"
#include "app/renderer/Picture.h"
#include "engine/core/Log.h"
#include "engine/fs/Files.h"
#include "engine/runtime/State.h"
#include "host/ui/ButtonLook.h"

namespace tovimar::app {

using ruz::ui::ElementClass;

Theme::Theme()
    : tags_{{"button", ElementClass::Of<PageButton>()},
            {"check", ElementClass::Of<PageCheck>()},
            {"frame", ElementClass::Of<PageFrame>()},
            {"picture", ElementClass::Of<Picture>()},
            {"subpage", ElementClass::Of<SubPageSlot>()}} {
  for (const char* tag : {"field", "list", "pager", "progress"}) {
    tags_[tag] = ruz::ui::Component::Extend(fmt::format("theme/{}.html", tag));
  }
  tags_["wv:window"] = tags_.at("frame");

  const auto css = fs::ReadResource("theme/theme.css");
  if (!css) log::Error("Page", "the theme is missing: {}", css.Message());
  css_ = css.ValueOr("");
  // Needs `css_` filled: each build starts from a copy of it, so earlier colours leave no trace.
  FollowButtonLook();
  lifetime_.Keep(Use<host::ButtonLook>().changed.Connect([this] { FollowButtonLook(); }));
}

void Theme::FollowButtonLook() {
  const host::ButtonLook& look = Use<host::ButtonLook>();
  // The theme's own rules of the plain button take the colours, so that classes still win.
  std::string css = css_;
  const auto recolour = [&css](const std::string& selector, const std::string& colour) {
    static const std::regex kColour("#[0-9a-fA-F]{3,8}");
    // An empty or non-hex colour leaves the theme's own in place.
    if (!std::regex_match(colour, kColour)) return;
    // The selector must start a line and `[^}]*` stays inside its braces: with #336699, "button {
    // background-color: #fff;" becomes "button { background-color: #336699;", while "button:hover
    // {" doesn't match "button".
    const std::regex rule("(^|\\n)(" + selector + " \\{[^}]*background-color: )[^;]*;");
    css = std::regex_replace(css, rule, "$1$2" + colour + ";");
  };
  recolour("button", look.Normal());
  recolour("button:hover", look.Highlighted());
  styleSheet_ = ruz::ui::StyleManager::GetStyleSheetByString(css);
}

ruz::ui::ElementClassPtr Theme::FindTag(std::string_view name) const {
  const auto found = tags_.find(name);
  return found == tags_.end() ? nullptr : found->second;
}

}  // namespace tovimar::app
