#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/PersonalData/ModelPreview.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "host/ui/Page.h"

namespace tovimar::lumiko {

/// The skins page: the avatar skins that the service offers, each looked at as a figure, bought
/// with the game's currencies and worn: `Use<Skin>()`. It is the dress-up tab of the personal
/// centre, which calls StaticInit and GetSkinItems whenever the tab is chosen, and also opens
/// alone, full screen.
class Skin {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/PersonalData/Skin.html";
  static constexpr char kConfirmPage[] =
      "Mod/Lumiko/cellar/GUI/PersonalData/Popup/UnlockConfirmModal.html";
  static constexpr char kTag[] = "Skin";

  /// "Mod.Lumiko.Skin.ShowPage", which opens the page alone with a fresh list.
  static void Register(Lifetime& owner);

  /// The page's one menu, which holds one tab.
  struct Tab {
    std::int64_t type;
    std::string_view name;
    std::string_view title;
  };
  struct Menu {
    std::string_view name;
    std::string_view title;
    Tab tab;
  };
  static constexpr Menu kMenu{.name = "dressup", .title = "装扮", .tab = {101, "skin", "皮肤"}};

  /// The filters' fixed choices: {`id`, `title`}, the first without id.
  static const List& gender_opts();
  static const List& ownership_opts();
  /// The price icon of a currency, as the pet tab has it; empty for those without one.
  static std::string PriceIcon(const Value& currencyId);
  /// Adds `currency`, `currency_two` and `pay_methods` to an item that has a `prop_shop`.
  static Value WithPrices(Value item);
  static std::string GetImageUrl(std::string_view name, std::string_view type);

  /// A fresh page state; the worn skin of the user's record is the active item.
  void StaticInit();
  void OnInit(const std::shared_ptr<host::Page>& page);
  std::shared_ptr<host::Page> GetPageCtrl() const { return page_.lock(); }
  void RefreshPage();

  void SelectItem(const Value& item);
  void LoadAsset(const std::string& filename);
  void RefreshAnims(const std::string& filepath, std::optional<int> tryCount = std::nullopt);
  /// Loads a page of the list with `params` as the query; `clear` empties the list first. While a
  /// load is under way nothing is sent, and its answer fills the list.
  void GetSkinItems(const Value& params, bool clear);
  /// Buys the active item at `active_price`.
  void UnlockItem();
  /// Wears the active item; the argument is not read.
  void UseItem(const Value& item = {});

  void ShowPage();
  void InitWindow();
  void ShowPopup();
  void ClosePage();

  Value active_item;
  Value active_price = Record{};
  Value unlock_item;
  List item_list;
  Value items_pagination = Record{};
  Value search_params = Record{};
  bool show_description = false;
  Value selected_gender;
  Value selected_ownership;
  bool isGenderListShow = false;
  bool isOwnerListShow = false;
  std::int64_t active_tab_idx = 1;
  bool requestLock = false;
  std::string currentSkin;
  std::optional<AdaptWindow> SkinPage;
  std::optional<AdaptWindow> ConfirmPoup;

 private:
  void Fill(host::Page& page) const;
  /// "current/last" of the list shown; empty until a list of the chosen filter comes.
  std::string PageText() const;
  void FillConfirm(host::Page& page) const;
  void Choose(std::string_view key, const Value& id);
  void Turn(std::int64_t by);
  void ShowLoaded();
  /// While the page is open, the list is asked for again until one comes: once the service
  /// answers, and every 10 s.
  void AskUntilAListComes();

  std::weak_ptr<host::Page> page_;
  ModelPreview preview_{"SkinPreview"};
  /// The list request whose answer is awaited; an answer to an earlier one is dropped.
  std::uint64_t listTicket_ = 0;
  /// Whether the last list asked for did not come.
  bool listMissing_ = false;
  /// Whether a list of the chosen filter has come: the counter shows its pages.
  bool listCame_ = false;
  /// A filter or page was chosen while a list was on its way: that list is not shown, and the
  /// chosen one is asked for once it answers.
  bool askAgain_ = false;
  /// After a list or a purchase that got no answer: the list, asked for until one comes.
  api::WhenServiceBack listAgain_;
};

}  // namespace tovimar::lumiko
