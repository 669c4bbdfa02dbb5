#pragma once

#include <optional>
#include <string>
#include <string_view>

// How the CAD item names its files.

namespace tovimar::zazovu {

/// The block model beside a script: "a/house.cad.zem" gives "a/house.cad.bmax". Only a name that
/// ends in "cad." and three letters or digits has one.
std::optional<std::string> BMaxNameOf(std::string_view script);
/// The script of a placed model's file: "house.cad.bmax" gives "house.cad.zem". The ending may have
/// three or four letters or digits.
std::optional<std::string> ScriptNameOf(std::string_view model);
/// What the change-file dialog stores for a name that was typed or chosen: ".cad.zem" is added to a
/// name without a dot, and a chosen block model gives its script.
std::string ChosenScriptName(std::string_view entered);
/// The block model that the change-file dialog unpacks for a name: a final "zem" becomes "bmax".
std::string UnpackedModelName(std::string_view entered);
/// The name that the editor opens: ".cad.zem" is added to a name without a dot.
std::string EditorScriptName(std::string_view name);
/// The label on the item's icon: the file name without folders and from its first dot, cut at the
/// last whole character within six bytes. Empty for a name that ends in "/".
std::string IconLabel(std::string_view script);

}  // namespace tovimar::zazovu
