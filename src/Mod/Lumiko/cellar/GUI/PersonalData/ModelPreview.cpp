/*
 * Shows a model on a page by setting page values named after the node, then polls until the model
 * is loaded and its polygon count can be set. LoadAsset finds the file, sets the values and hands
 * over to RefreshAnims, which keeps the page, the file and the tries left for its timer. The page
 * is held weakly, so polling ends once it is gone.
 */
#include "Mod/Lumiko/cellar/GUI/PersonalData/ModelPreview.h"

#include <fmt/core.h>

#include "engine/core/Log.h"
#include "host/entities/CustomCharItems.h"
#include "host/entities/PlayerAssetFile.h"
#include "host/ui/Page.h"
#include "host/view/Assets.h"

namespace tovimar::lumiko {

std::string ModelPreview::Name(std::string_view attribute) const {
  return fmt::format("{}_{}", node_, attribute);
}

std::optional<std::string> ModelPreview::LoadAsset(const std::shared_ptr<host::Page>& page,
                                                   std::string_view filename, double scale) {
  auto file = host::PlayerAssetFile::GetValidAssetByString(filename);
  if (!file) return std::nullopt;
  if (page && page->IsOpen()) {
    // A customisable model wears the default clothes; one that takes a skin wears the preview's.
    const bool custom = host::PlayerAssetFile::IsCustomModel(*file);
    const bool skinned = !custom && host::PlayerSkins::CheckModelHasSkin(*file);
    // Both values are set each time, nil where one does not apply, so nothing worn by the model
    // before stays on.
    page->SetValue(Name("skin"),
                   custom ? Value(host::PlayerAssetFile::GetDefaultCCSString()) : Value());
    page->SetValue(Name("texture"),
                   skinned ? Value(host::PlayerSkins::GetSkinByID(kPreviewSkin)) : Value());
    page->SetValue(Name("facing"), kFacing);
    page->SetValue(Name("scaling"), scale);
    page->SetValue(Name("assetfile"), *file);
  }
  RefreshAnims(page, *file);
  return file;
}

void ModelPreview::RefreshAnims(const std::shared_ptr<host::Page>& page,
                                const std::string& filepath, std::optional<int> tryCount) {
  if (!page || !page->IsOpen()) return;
  const auto asset = Use<host::Assets>().LoadModel(filepath);
  if (!asset->valid) return;
  if (asset->loaded) {
    // When the timer calls, filepath refers to waiting_ itself, so it is empty after this and must
    // not be read further down.
    if (waiting_ == filepath) waiting_.clear();
    page->SetValue("PolyCount", static_cast<std::int64_t>(asset->polyCount));
    return;
  }
  page_ = page;
  waiting_ = filepath;
  // With 5 tries the looks come at about 0, 0.5, 1, 1.5 and 2 seconds, and the timer gives up at
  // 2.5.
  triesLeft_ = tryCount.value_or(kTries);
  retry_ = Timer::After(kRetry, [this] {
    const auto shown = page_.lock();
    if (triesLeft_ > 1) return RefreshAnims(shown, waiting_, triesLeft_ - 1);
    log::Info("ModelPreview", "{} gave up on {}", node_, waiting_);
    waiting_.clear();
  });
}

void ModelPreview::SetLookAtHeight(host::Page& page, double height) const {
  page.SetValue(Name("LookAtHeight"), height);
}

}  // namespace tovimar::lumiko
