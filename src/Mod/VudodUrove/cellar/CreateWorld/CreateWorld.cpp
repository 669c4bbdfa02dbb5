/*
 * Opens the host's new-world page and checks the typed name when the user creates the world. The
 * check uses the stored world list and the current selection, which is dropped once the name is
 * accepted.
 */
#include "Mod/VudodUrove/cellar/CreateWorld/CreateWorld.h"

#include <algorithm>

#include "Mod/VudodUrove/helper/SelectedWorld.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "host/core/Translation.h"
#include "host/ui/MessageBox.h"
#include "host/ui/PageManager.h"
#include "host/world/CreateNewWorld.h"

namespace tovimar::vudod::CreateWorld {

void CreateNewWorld(const std::optional<std::string>& foldername) {
  const auto page = host::CreateNewWorld::ShowPage();
  if (page && foldername) page->SetValue(host::CreateNewWorld::kNameField, *foldername);
}

bool OnClickCreateWorld() {
  const auto page = host::FindPage(host::CreateNewWorld::kPageName);
  const std::string name = page ? page->GetText(host::CreateNewWorld::kNameField) : "";
  const auto selected = SelectedWorld::Get();
  const auto rows = Use<Store>().View(keys::kCompareWorldList);

  // The selected world's name is how an online world with an empty repository gets its folder.
  const bool listed = rows && std::ranges::count(*rows, name, &WorldInstance::foldername) > 0;
  // A listed name passes only if it belongs to the selected world. With "a" and "b" listed and "a"
  // selected, "a" is accepted and "b" is refused.
  if (listed && !(selected && selected->foldername == name)) {
    host::ShowMessageBox({.text = L("世界名已存在，请列表中进入")});
    return true;
  }
  // The world about to be made must not be taken for the one selected before.
  Use<Store>().Remove(keys::kCurrentWorld);
  return false;
}

}  // namespace tovimar::vudod::CreateWorld
