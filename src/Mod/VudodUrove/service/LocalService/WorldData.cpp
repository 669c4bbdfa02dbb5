/*
 * Keeps two records about a world's online copy in the mod's world data, the revision and the
 * owner's name, each under its own key that the getters and Save share.
 */
#include "Mod/VudodUrove/service/LocalService/WorldData.h"

#include "Mod/VudodUrove/VudodUrove.h"

namespace tovimar::vudod::WorldData {
namespace {

constexpr char kRevision[] = "revision";
constexpr char kOwner[] = "username";

}  // namespace

std::optional<Revision> GetRevision(const std::string& worldpath) {
  return FromValue<Revision>(VudodUrove::Current().GetWorldData(kRevision, worldpath));
}

std::optional<std::string> GetOwner(const std::string& worldpath) {
  return FromValue<std::string>(VudodUrove::Current().GetWorldData(kOwner, worldpath));
}

// The two records are set first, and one SaveWorldData call then writes them; its result is the
// caller's answer.
Result<> Save(const std::string& worldpath, const Revision& revision, const std::string& owner) {
  VudodUrove& mod = VudodUrove::Current();
  mod.SetWorldData(kRevision, ToValue(revision), worldpath);
  mod.SetWorldData(kOwner, owner, worldpath);
  return mod.SaveWorldData(worldpath);
}

}  // namespace tovimar::vudod::WorldData
