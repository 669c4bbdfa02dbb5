/*
 * Turns an avatar's name into a model file, and a model file into a figure of coloured boxes. A
 * successful Init stores a list that then replaces the built-in table for names, while colours
 * still come from the table or from a skin's items. BuildAvatar hands pets to PetFigures first;
 * for the rest it settles the colours, then adds body, head, legs and arms to one mesh.
 */
#include "host/entities/PlayerAssetFile.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "engine/data/Xml.h"
#include "engine/fs/Files.h"
#include "engine/math/Matrix.h"
#include "engine/runtime/State.h"
#include "host/entities/CustomCharItems.h"
#include "host/entities/PetFigures.h"

namespace tovimar::host {
namespace {

using math::Box;
using math::Matrix4;
using math::Vec3;
using scene::Limb;
using scene::Rgb;

struct Avatar {
  std::string_view name;
  Rgb shirt;
  Rgb trousers;
  Rgb hair;
  bool longHair = false;
};

// Order matters: AvatarOf picks a row by index for a file that it does not know, so adding or
// moving rows recolours such figures. DressedIn relies on the row "default".
constexpr std::array<Avatar, 8> kAvatars = {{
    {"boy01", 0x2F6FED, 0x2B3A55, 0x4A3222},
    {"girl01", 0xF2699B, 0x6B3FA0, 0x6B3E1E, true},
    {"boy02", 0xF08A24, 0x3C4A3A, 0x1E1E24},
    {"girl02", 0xFFD23F, 0x2C7DA0, 0x1E1E24, true},
    {"boy03", 0x2FAE66, 0x5A4632, 0xD9A441},
    {"girl03", 0x35C2D1, 0xEDEDF2, 0xB5482A, true},
    {"boy04", 0xE04545, 0x30323A, 0x77777F},
    {"default", 0xE8EDF4, 0x5B6B82, 0x4A3222},
}};
constexpr Rgb kSkin = 0xF5CBA0;
constexpr Rgb kShoes = 0x2A2A30;
constexpr Rgb kEyes = 0x22252E;
constexpr Rgb kMouth = 0xC9705E;

/// The avatars of a mod's list, which stand in for kAvatars when there are any.
struct ListedAvatar {
  std::string name;
  std::string file;
};
struct AvatarList {
  std::vector<ListedAvatar> avatars;
};

std::string FileOf(const Avatar& avatar) {
  return fmt::format("character/CC/02human/paperman/{}.x", avatar.name);
}

// Matches a row by bare name or full path. Other text picks a row by the sum of its bytes, so a
// file looks the same on every run: "a.x" sums to 97 + 46 + 120 = 263, and 263 % 8 = 7 is the last
// row.
const Avatar& AvatarOf(std::string_view file) {
  const auto found = std::ranges::find_if(kAvatars, [&](const Avatar& avatar) {
    return avatar.name == file || FileOf(avatar) == file;
  });
  if (found != kAvatars.end()) return *found;
  const std::size_t sum = std::accumulate(file.begin(), file.end(), std::size_t{0},
                                          [](std::size_t a, unsigned char b) { return a + b; });
  return kAvatars[sum % kAvatars.size()];
}

// Works on a copy, so the table keeps its colours. When two items share a category the later one
// wins, and a hair item sets the length as well as the colour.
Avatar DressedIn(std::string_view skin) {
  Avatar avatar = AvatarOf(CustomCharItems::CheckAvatarExist(skin) ? skin : "default");
  for (const CustomCharItems::Item& item : CustomCharItems::GetUsedItemsBySkin(skin)) {
    if (item.category == "shirt") avatar.shirt = item.colour;
    if (item.category == "pants") avatar.trousers = item.colour;
    if (item.category == "hair") {
      avatar.hair = item.colour;
      avatar.longHair = item.longHair;
    }
  }
  return avatar;
}

void AddHead(scene::Mesh& mesh, const Avatar& avatar, const PlayerAssetFile::Posture& posture) {
  // The joint is the neck, at the top of the body, and the boxes are measured from it: hair up to
  // 0.52 gives 1.28 + 0.52 = 1.8 in all.
  const Limb head(mesh, {0, 1.28, 0},
                  Matrix4::RotationZ(-posture.headPitch) * Matrix4::RotationY(posture.headYaw));
  head.Add({{-0.23, 0, -0.23}, {0.23, 0.44, 0.23}}, kSkin)
      .Add({{-0.25, 0.35, -0.25}, {0.25, 0.52, 0.25}}, avatar.hair)
      .Add({{-0.25, avatar.longHair ? -0.14 : 0.1, -0.25}, {-0.06, 0.35, 0.25}}, avatar.hair)
      .Add({{0.23, 0.08, -0.05}, {0.236, 0.11, 0.05}}, kMouth);
  for (const double z : {-0.11, 0.11}) {
    head.Add({{0.23, 0.19, z - 0.035}, {0.236, 0.28, z + 0.035}}, kEyes);
  }
}

}  // namespace

Result<> PlayerAssetFile::Init(std::string_view listResource) {
  const auto text = fs::ReadResource(listResource);
  if (!text) return text.GetError();
  const auto root = xml::Parse(*text);
  if (!root) return root.GetError();
  std::vector<ListedAvatar> listed;
  for (const xml::Node* asset : xml::Select(*root, "//asset")) {
    const std::string name = asset->attr["name"].TextOr();
    const std::string file = asset->attr["filename"].TextOr();
    if (!name.empty() && !file.empty()) listed.push_back({name, file});
  }
  if (listed.empty()) return Fail("{} lists no avatar", listResource);
  // Stored only now, so a failed call leaves the earlier list as it was. Replacing it ends the
  // life of the strings that GetAvatarNames handed out as views.
  Use<AvatarList>().avatars = std::move(listed);
  return {};
}

std::vector<std::string_view> PlayerAssetFile::GetAvatarNames() {
  std::vector<std::string_view> names;
  if (const auto& listed = Use<AvatarList>().avatars; !listed.empty()) {
    for (const ListedAvatar& avatar : listed) names.emplace_back(avatar.name);
    return names;
  }
  for (const Avatar& avatar : kAvatars) names.push_back(avatar.name);
  return names;
}

std::optional<std::string> PlayerAssetFile::GetValidAssetByString(std::string_view nameOrFile) {
  if (const auto& listed = Use<AvatarList>().avatars; !listed.empty()) {
    // With a list, the built-in names are not tried: "girl01" gives nothing unless the list has
    // it.
    const auto found = std::ranges::find(listed, nameOrFile, &ListedAvatar::name);
    if (found != listed.end()) return found->file;
  } else if (const auto found = std::ranges::find(kAvatars, nameOrFile, &Avatar::name);
             found != kAvatars.end()) {
    return FileOf(*found);
  }
  // Text that is no known name passes as a file by its ending alone, in lower case; whether the
  // file exists is not checked here.
  for (const std::string_view ending : {".x", ".fbx", ".bmax"}) {
    if (nameOrFile.ends_with(ending)) return std::string(nameOrFile);
  }
  return std::nullopt;
}

bool PlayerAssetFile::IsCustomModel(std::string_view file) {
  return file == CustomCharItems::GetDefaultModel();
}

std::string PlayerAssetFile::GetDefaultCCSString() {
  std::string skin;
  for (const CustomSkinPage::Category& category : CustomSkinPage::category_ds) {
    const auto items =
        CustomCharItems::GetModelItems(CustomCharItems::GetDefaultModel(), category.name);
    if (items.empty()) continue;
    skin = CustomCharItems::AddItemToSkin(skin, items.front().id);
  }
  return skin;
}

scene::Mesh PlayerAssetFile::BuildAvatar(std::string_view file, const Posture& posture,
                                         std::string_view skin) {
  if (PetFigures::Has(file)) return PetFigures::Build(file, posture.swing);
  const Avatar avatar = PlayerSkins::CheckModelHasSkin(file) ? DressedIn(skin) : AvatarOf(file);
  scene::Mesh mesh;
  mesh.AddBox({{-0.13, 0.62, -0.23}, {0.13, 1.28, 0.23}}, avatar.shirt);
  AddHead(mesh, avatar, posture);

  // Side 1 is the right. Legs turn by side * swing and free arms by the opposite, so at 0.4 the
  // right leg has 0.4 and the right arm -0.4. The hip at 0.64 lies just inside the body, and the
  // soles 0.64 below it touch the ground.
  for (const double side : {-1.0, 1.0}) {
    Limb(mesh, {0, 0.64, side * 0.115}, Matrix4::RotationZ(side * posture.swing))
        .Add({{-0.11, -0.53, -0.105}, {0.11, 0, 0.105}}, avatar.trousers)
        .Add({{-0.11, -0.64, -0.105}, {0.16, -0.53, 0.105}}, kShoes);

    const bool holds = side > 0 && posture.held;
    // An arm that holds a block stays near 0.6 and sways by a quarter: a swing of 0.4 gives 0.6 -
    // 0.1 = 0.5.
    const Limb arm(mesh, {0, 1.2, side * 0.315},
                   Matrix4::RotationZ(holds ? 0.6 - posture.swing / 4 : -side * posture.swing));
    arm.Add({{-0.09, -0.24, -0.085}, {0.09, 0.07, 0.085}}, avatar.shirt)
        .Add({{-0.08, -0.56, -0.075}, {0.08, -0.24, 0.075}}, kSkin);
    if (holds) arm.Add(Box::Around({0.08, -0.64, 0}, Vec3(0.13)), *posture.held);
  }
  return mesh;
}

}  // namespace tovimar::host
