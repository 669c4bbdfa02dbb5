#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Mod/Lumiko/cellar/GUI/PersonalData/ModelPreview.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

// The popup that presents skins just obtained, one after another, and on phones shares a picture
// of each. The picture of a skin is taken once, from the popup, and kept in object storage under
// a name made from the skin; later shares use the stored one.
namespace tovimar::lumiko::ShareSkin {

inline constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/PersonalData/Popup/ShareSkin.html";
inline constexpr char kPrefix[] = "game/skinshot/";
inline constexpr int kZOrder = 35;
/// Where a skin comes from: the personal centre, or obtained just now.
inline constexpr int kFromPersonalCentre = 1;
inline constexpr int kFromObtained = 2;

struct Fields {
  List list;
  std::int64_t length = 0;
  /// 1-based position of the next record to show.
  std::int64_t curLen = 1;
  /// The record shown now, as the caller gave it.
  Value item;
  /// The name of its pictures, kept apart from the caller's own `id`.
  std::string shareId;
  Value shareFrom;
  std::optional<AdaptWindow> ShareSkinPage;
  ModelPreview preview{"SkinPreview"};
};
Fields& Held();

/// The record's `item_path` with every "/" and "." as "_"; without one, an id of its `item_name`,
/// so that such skins do not share one picture; empty with neither.
std::string ShareIdOf(const Value& item);
/// "skin", the share id and ".jpg".
std::string ObjectName(const std::string& shareId);
/// The picture's file in the redistribution folder.
std::string LocalPicture(const std::string& shareId);

/// Shows the first record of `list`; an empty list opens nothing.
void ShowPage(const Value& list, const Value& share_from);
void ShowSkin(const Value& item, const Value& share_from);
/// Dismisses the popup and shows the next record when one is left.
void ClosePage();
/// The popup's share button. `nodes` are the popup's controls that the picture must not show.
void ShareSkin(const Value& share_from, const std::vector<std::string>& nodes = {});

/// "Mod.Lumiko.ShareSkin.ShowPage" (list, share origin), for as long as `owner` lives.
void Register(Lifetime& owner);

}  // namespace tovimar::lumiko::ShareSkin
