#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "engine/runtime/Timer.h"

namespace tovimar::lumiko {

/// An icon of the home-social top bar or an entry of the welcome-back page, in design pixels.
struct HomeSocialIcon {
  std::string name;
  /// The sprite's name in the home-social atlas.
  std::string sprite;
  double left = 0, top = 0, width = 0, height = 0;
  bool bShow = false;
  bool show_counts = false;
  std::int64_t counts = 0;
  bool is_attention = false;
  bool is_like = false;
};

/// The home's name and points, as the avatar bar shows them.
struct HomeSocialAvatar {
  std::string name;
  std::int64_t user_houses_point = 0;
};

/// The social layer of home worlds: `Use<HomeSocial>()`. It holds what the HUD's home bars show
/// (the home's name, points and counters, whether the user follows or liked it), records visits,
/// follows and likes, reports a home, tells the service when the owner leaves his home and shows
/// what came meanwhile, lists follows and visitors, and opens the home's dialogs.
class HomeSocial {
 public:
  static constexpr char kPages[] = "Mod/Lumiko/cellar/GUI/Home/HomeSocial/";
  static constexpr char kHelpSeenKey[] = "homeSocialHelpPage";

  /// Once: connects the world events and the HUD's entries.
  void StaticInit(Lifetime& owner);
  void OnWorldUnloaded();
  void OnWorldloaded();

  /// 1 the homes the user follows, 2 his visitors; `page` is refreshed with the answer.
  void GetResultList(std::int64_t index, const std::shared_ptr<host::Page>& page = {});
  void GetMyAttentionList(const std::shared_ptr<host::Page>& page = {});
  void GetMyVisitList(const std::shared_ptr<host::Page>& page = {});
  void GetOthersHomesocialInfo(std::int64_t user_house_id);
  void GetMyHomesocialInfo();
  void HomeSocialZoonInit();
  void SetAvatarInfo(const Value& data);
  void AddAccessRecord(std::int64_t user_house_id);

  void ClickAttention(const std::shared_ptr<host::Page>& page = {});
  void ClickLike(const std::shared_ptr<host::Page>& page = {});
  void GiveAttention(const std::shared_ptr<host::Page>& page = {});
  void CancelAttention(const std::shared_ptr<host::Page>& page = {});
  void TakeLike(const std::shared_ptr<host::Page>& page = {});
  void CancelLike(const std::shared_ptr<host::Page>& page = {});
  void SendInform(const Value& params);
  void LeaveMyHome();
  void ShowWelcomeBackPage();
  void RandomVisit();
  void ShowPayVisitPage(const Value& user_house_id, std::string content = {});
  void PayVisitTurnTo(const Value& user_house_id);
  /// {content, timer_limit (seconds), need_click}; any field, or the whole, may be absent.
  void ShowHomesocialTips(const Value& data_table = {});

  // The home's dialogs.
  void ShowMyHomeSocial();
  void ShowInformPage();
  void CloseInformPage();
  void ShowSendPresentPage();
  void ShowHomesocialSharePage();
  void ShareHomesocial(bool is_new_cover);
  void ShowSaveHomePage() { OpenSaveDialog("Homesocial_save.html"); }
  void ShowSaveHomePageAPP() { OpenSaveDialog("Homesocial_save_app.html"); }
  void CloseSaveHomePage();
  void ShowHelpPage(bool first);

  /// Fills the HUD's home bars that are open from this state.
  void RefreshHud();

  static constexpr int timer_limit = 2;
  List ResultList;
  /// The list of the tab last chosen did not come: the panel says so instead of showing the other
  /// tab's list, or none.
  bool resultMissing = false;
  std::optional<std::int64_t> in_whos_house;
  Value homesocial_info;
  Value my_homesocial_info;
  std::vector<HomeSocialIcon> homesocial_zoon;
  std::optional<HomeSocialAvatar> avatar_table;
  std::vector<HomeSocialIcon> welcomeback_table;
  std::int64_t leave_duration = 0;
  bool had_increased = false;
  bool had_home_cover = false;
  std::string home_cover_url;
  Value home_cover_id;
  /// The screenshot taken when a dialog opened in a home without a cover; empty when it failed.
  std::string MyHomeShotcutPath;

 private:
  /// The visitor counter that the answer to this stay's visit gave, which a home record asked
  /// for before it cannot lower.
  std::optional<std::int64_t> recordedVisits_;
  /// The follow and the like that the service has answered during this visit, each with the
  /// home's counter as its answer gave it: the home's record may be older than either.
  struct Toggled {
    bool on = false;
    std::int64_t counts = 0;
  };
  std::optional<Toggled> toggledAttention_, toggledLike_;

  /// The list asked for last; an answer to another is not the tab on show.
  std::string_view asked_;
  /// While the open panel says that the list of its tab did not come.
  api::AskWhileOpen listAgain_;
  struct Busy {
    bool attentionList = false, visitList = false, randomVisit = false, attention = false,
         unattention = false, like = false, unlike = false;
  };
  /// One of the two toggles: a follow or a like, on or off.
  struct Toggle;

  /// The busy flags of the presses of the session signed in now: a sign-in starts with none, as
  /// the answers to the presses of the one before clear nothing.
  Busy& Presses();
  void RunToggle(const Toggle& toggle, const std::shared_ptr<host::Page>& page);
  void FetchList(const char* path, bool Busy::*flag, const std::shared_ptr<host::Page>& page);
  void OnHomeRecord(const Value& data, bool own);
  /// A cover record with an address and an id becomes the home's cover; false leaves it as it is.
  bool TakeCover(const Value& cover);
  void ForgetCover();
  void OpenSaveDialog(const char* file);
  void OpenBackdrop();
  void ShowShortcuts(bool shown);
  static void RefreshPage(const std::shared_ptr<host::Page>& page);
  AdaptWindow Open(std::string file, double width, double height, int zorder,
                   const std::string& query = {});
  static void CloseKept(std::optional<AdaptWindow>& window);
  void FillList(host::Page& page) const;

  Busy busy_;
  /// The token of the session whose presses busy_ holds.
  std::string busyFor_;
  /// How many times the own home's news has been asked for: only the last answer is told.
  std::uint64_t welcomeAsked_ = 0;
  /// The user whose own home is loaded: its leave is his, and goes nowhere once he signed out.
  std::string homeOwner_;
  Timer tipTimer_;
  bool had_static_init_ = false;
  std::optional<AdaptWindow> tip_, payVisit_, welcomeBack_, myHome_, EmptyBG, inform_, present_,
      share_, save_, help_;
};

/// A list entry completed for the pages: its date and time apart, and a name for a house that
/// has none.
Value CompleteListEntry(Value entry);
/// The welcome-back entries of an answer, and whether any of them shows.
std::vector<HomeSocialIcon> WelcomeBackEntries(const Value& answer, bool* increased);

}  // namespace tovimar::lumiko
