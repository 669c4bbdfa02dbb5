/*
 * Wraps the host's preview image of the open world: tests for its file, takes it anew, and hands
 * its address to a page.
 */
#include "Mod/VudodUrove/helper/WorldPreview.h"

#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Random.h"
#include "host/ui/Page.h"
#include "host/world/ShareWorldPage.h"

namespace tovimar::vudod::WorldPreview {

using host::ShareWorldPage::GetPreviewImagePath;

bool Exists() { return fs::Exists(GetPreviewImagePath()); }

bool Take() {
  const Result<> taken = host::ShareWorldPage::TakeSharePageImage();
  taken ? Use<Store>().Set(keys::kIsPreviewUpdated, true) : NoticeFailure(taken.Message());
  return static_cast<bool>(taken);
}

void Show(host::Page& page, std::string_view valueName) {
  // A fresh UUID in the query makes each address differ, so a picture cached under an earlier one
  // is not reused.
  page.SetValue(valueName, GetPreviewImagePath() + '?' + Use<Random>().Uuid());
}

}  // namespace tovimar::vudod::WorldPreview
