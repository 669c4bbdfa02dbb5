#include "app/renderer/Theme.h"

#include "Mod/DivivurOravEroruvAra/UI/Vue/Component.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Style/StyleManager.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Style/StyleSheet.h"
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
  theme_ = ruz::ui::StyleManager::GetStyleSheetByString(css.ValueOr(""));
  FollowButtonLook();
  lifetime_.Keep(Use<host::ButtonLook>().changed.Connect([this] { FollowButtonLook(); }));
}

void Theme::FollowButtonLook() {
  const host::ButtonLook& look = Use<host::ButtonLook>();
  if (look.Normal().empty() && look.Highlighted().empty()) {
    styleSheet_ = theme_;
    return;
  }
  std::string rules;
  if (!look.Normal().empty()) {
    rules += fmt::format("button {{ background-color: {}; }}\n", look.Normal());
  }
  if (!look.Highlighted().empty()) {
    rules += fmt::format("button:hover {{ background-color: {}; }}\n", look.Highlighted());
  }
  auto sheet = std::make_shared<ruz::ui::StyleSheet>();
  sheet->LoadByString(rules);
  sheet->SetInheritStyleSheet(theme_);
  styleSheet_ = std::move(sheet);
}

ruz::ui::ElementClassPtr Theme::FindTag(std::string_view name) const {
  const auto found = tags_.find(name);
  return found == tags_.end() ? nullptr : found->second;
}

}  // namespace tovimar::app
