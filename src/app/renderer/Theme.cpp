#include "app/renderer/Theme.h"

#include "Mod/DivivurOravEroruvAra/UI/Vue/Component.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Style/StyleManager.h"
#include "app/renderer/PageControls.h"
#include "app/renderer/PageFrame.h"
#include "app/renderer/Picture.h"
#include "engine/core/Log.h"
#include "engine/fs/Files.h"

namespace tovimar::app {

using ruz::ui::ElementClass;

Theme::Theme()
    : tags_{{"button", ElementClass::Of<PageButton>()},
            {"check", ElementClass::Of<PageCheck>()},
            {"frame", ElementClass::Of<PageFrame>()},
            {"input", ElementClass::Of<PageInput>()},
            {"picture", ElementClass::Of<Picture>()},
            {"subpage", ElementClass::Of<SubPageSlot>()}} {
  for (const char* tag : {"field", "list", "pager", "progress"}) {
    tags_[tag] = ruz::ui::Component::Extend(fmt::format("theme/{}.html", tag));
  }
  tags_["wv:window"] = tags_.at("frame");

  const auto css = fs::ReadResource("theme/theme.css");
  if (!css) log::Error("Page", "the theme is missing: {}", css.Message());
  styleSheet_ = ruz::ui::StyleManager::GetStyleSheetByString(css.ValueOr(""));
}

ruz::ui::ElementClassPtr Theme::FindTag(std::string_view name) const {
  const auto found = tags_.find(name);
  return found == tags_.end() ? nullptr : found->second;
}

}  // namespace tovimar::app
