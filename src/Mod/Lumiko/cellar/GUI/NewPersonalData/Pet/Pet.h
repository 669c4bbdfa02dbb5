#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/PersonalData/ModelPreview.h"
#include "engine/core/Value.h"

namespace tovimar::host {
class Page;
}

namespace tovimar::lumiko {

/// The personal centre's pet tab, `Use<Pet>()`: the pets that the service offers, the chosen one
/// turning in the preview, following and no longer following, and the way to unlock the others.
/// The pet that walks beside the player is the realtime part's (LumikoPet), which reads the
/// local data "PetId" and the pets' models and scales that this tab registers.
///
/// One list, follow or stop request runs at a time; an answer to a list that a reset has
/// superseded is dropped.
class Pet {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/NewPersonalData/Pet/Pet.html";
  /// Shown first, and looked at higher in the preview.
  static constexpr std::int64_t kFirstPet = 303006;

  /// Resets the tab's state.
  void OnInit();
  /// The tab's page was built.
  void pageInit(const std::shared_ptr<host::Page>& page);
  void GetPetItems(const Value& params, bool clear);
  void SelectItem(const Value& item);
  void LoadAsset(const std::string& filename);
  void RefreshAnims(const std::string& filepath, std::optional<int> tryCount = std::nullopt);
  void Follow(std::int64_t id);
  void CancelFollow(std::int64_t id);
  /// Acts on the chosen pet's unlock hint.
  void Unlock();
  void GetPet(std::int64_t id, const std::string& pet_path);
  void UpdateItems(std::int64_t id, std::optional<std::int64_t> follow,
                   std::optional<std::int64_t> owned = std::nullopt);
  void RefreshPage() const;

  /// At sign-in: the pet that follows is the one the service holds for this user, on whichever
  /// device he signed in; while the service is away it is asked again once it answers.
  void FollowWhatTheServiceHolds();
  /// At sign-out: no pet of this user follows the next one on this device.
  void SignedOut();

  List item_list;
  Value items_pagination = Record{};
  Value active_item = Record{};
  Value search_params = Record{};
  bool requestLock = false;
  bool show_drop_down = false;
  std::string curr_drop_down_choose = "全&nbsp;&nbsp;&nbsp;部";

  /// The sprites of the prices, in the fashion-and-pets atlas, by currency.
  static constexpr std::array<std::string_view, 2> price_icons = {
      "fashion_pets_icon_silver.png", "fashion_pets_icon_goldcoins.png"};
  /// The image string of a price's sprite; empty for a currency without one.
  static std::string PriceIcon(std::int64_t currency);
  const ModelPreview& Preview() const { return preview_; }

 private:
  std::shared_ptr<host::Page> OpenPage() const;
  void Fill(host::Page& page) const;

  std::weak_ptr<host::Page> page_;
  ModelPreview preview_{"PetPreview"};
  /// Counts the resets, so that a list answer knows whether it is still wanted.
  std::uint64_t generation_ = 0;
  /// Whether the last list asked for did not come.
  bool listMissing_ = false;
  /// While the open tab says that the pets did not come.
  api::AskWhileOpen listAgain_;
  api::WhenServiceBack followedAgain_;
  /// After an unlock that got no answer: the list, asked for until one comes.
  api::WhenServiceBack afterLostUnlock_;
  /// After a follow or a stop that got no answer, which the service may have made: the pet that
  /// it says follows, once it answers again.
  api::WhenServiceBack afterLostFollow_;
  void FollowAgainWhenBack();
};

}  // namespace tovimar::lumiko
