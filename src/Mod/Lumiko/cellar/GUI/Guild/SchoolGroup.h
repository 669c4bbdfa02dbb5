#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "engine/gui/Color.h"

namespace tovimar::lumiko {

/// The user's group on the service's "/schools" resource, seen through one of its two faces: the
/// family (`Guild`), which publishes itself to the head display and the chat, and the school
/// community (`Schoolyard`), which also keeps the area tree. Both run this one core; what differs
/// is the face's `Kind`. The page files read the fields by these names. Everything is memory only
/// and forgotten when the signed-in user changes; the area tree is kept in local data too.
class SchoolGroup {
 public:
  enum class Kind { Family, School };

  /// The question box: what it asks and what a confirmation runs.
  struct BoxMsg {
    std::string title;
    std::string content;
    std::optional<AdaptWindow> page;
    std::function<void()> func;
  };

  /// Where a paged list of the service stands.
  struct Paging {
    std::int64_t current_page = 0;
    std::int64_t last_page = 0;

    bool HasMore() const { return current_page < last_page; }
    static Paging Of(const Value& pages);
  };

  explicit SchoolGroup(Kind kind) : kind_(kind) {}

  std::string GetImagePath(std::string_view index) const;
  void ClearData();
  /// Only the school face fetches the tree; the family's does nothing.
  void GetAreasTree();
  /// Below 10000 the number, from 10000 "n.nw+" cut down to one decimal, without ".0".
  static std::string DigitalProcessing(const Value& vitality);
  static Value TimeProcessing(const Value& time_statu) { return time_statu; }
  /// Province, city and district names, or nothing unless all three are found; codes are numbers.
  std::optional<std::array<std::string, 3>> GetNameByCode(const Value& province_code,
                                                          const Value& city_code,
                                                          const Value& district_code) const;

  /// Looks the user's group up; the family also publishes it.
  void GetMyInfo(std::optional<AdaptWindow> page = std::nullopt);
  void GetSearchSchoolResult(const Value& params, std::optional<AdaptWindow> page = std::nullopt);
  void GetSelectLocation(std::string_view name);
  void SortMembers(const Value& data);
  void GetMembers(const Value& current_page, std::optional<AdaptWindow> page = std::nullopt);
  void GetTrends(const Value& current_page, std::optional<AdaptWindow> page = std::nullopt);

  void ShowPage();
  AdaptWindow ShowJoinPage();
  void JoinPageSpecialClose();
  void Join(const Value& id, const std::string& name);
  void Exit();
  /// Family only: the name everyone sees, and the chat's team id.
  void UpdateUserGuild(const std::string& name);
  void ShowSelectPage(std::string_view name, std::optional<int> zorder = std::nullopt);
  void ShowPopupBox(BoxMsg data);
  void ShowRegisterPage();
  void CloseRegisterPage();
  void Register(const Value& params);
  /// Family only.
  void ShowMemberPopPage(const Value& memberInfo, std::optional<AdaptWindow> page);
  void CloseMemberPopPage();
  void KickOut(const Value& params);

  /// The offline text of a "%Y-%m-%d %H:%M:%S" time; `recent` is what less than a minute shows.
  static std::string OfflineText(const Value& time, std::string_view none, std::string_view recent);

  static constexpr std::string_view kTabs[] = {"首页", "成员", "动态"};
  std::int64_t tabs_select_index = 1;
  bool joined_schoolyard = false;
  bool had_registration = false;
  bool is_creator = false;
  std::int64_t member_limit = 0;
  /// None until the first lookup has answered; 0 without a group.
  std::optional<std::int64_t> id;
  std::string schoolyard_name;
  std::string schoolyard_avatar;
  std::string schoolyard_address;
  std::string number_of_people = "0";
  std::string schoolyard_level;
  std::string schoolyard_vitality;
  std::string schoolyard_total_vitality;
  std::string week_rank;
  std::string total_rank;
  std::string school_level_progress = "0";
  /// None before a family was first seen.
  std::optional<std::int64_t> week_colour_level;
  List members_table;
  Paging members_pages;
  List trends_table;
  Paging trends_table_pages;
  List search_result;
  Paging search_result_pages;
  bool get_search_result = false;
  std::string search_content;
  Record selected_province;
  Record selected_city;
  Record selected_area;
  Record selected_school;
  /// Nil while no tree is held.
  Value AreasTreeData;
  std::string last_select_kind;
  List select_page_show_table;
  List select_page_table_province;
  List select_page_table_city;
  List select_page_table_area;
  BoxMsg box_msg;
  Value select_member;

  /// Forgets the group, the lists and the choices when another user has signed in, and the
  /// requests on their way when anyone has signed in since they went.
  void FollowUser();

 protected:
  bool IsFamily() const { return kind_ == Kind::Family; }

 private:
  struct Pages;
  const Pages& Files() const;
  /// Whether a group record of the service is of the other face's kind.
  bool OtherKind(const Value& group) const;
  void TakeSchool(const Value& payload, const std::optional<AdaptWindow>& page);
  void OnRegistered(const Value& payload);
  void OnRegisterRefused(const Value& body);
  void OnLeft();
  /// Looks the group up and shows it on the page, also when it has gone; `answered` runs once an
  /// answer came.
  void LookUpAgain(std::function<void()> answered = {});
  /// After a change whose answer was lost: the group, and with `wallet` the wallet, as the
  /// service holds them once it answers.
  void LookUpWhenBack(bool wallet = false);
  /// While the main page says that what it shows did not come, asks for it until it comes.
  void AskWhileMissing();
  /// The school face: the own school's name over the head as the lookup's `school` gives it.
  void FollowSchoolName(const Value& school);
  /// The user information of the own player with `schoolName` set, through the "ruz" filter.
  static bool PublishName(const std::string& name, std::optional<std::int64_t> level);
  void Fill(host::Page& page) const;
  AdaptWindow Open(std::optional<AdaptWindow>& slot, std::string url, int zorder, std::string name,
                   const ShowRecord* place = nullptr);
  void Bind(const std::shared_ptr<host::Page>& page);
  Record SearchParams(const host::Page& page) const;
  void ResetGroup();
  /// A page of members asked for again, only for those not listed yet; the paging stays.
  void CatchUpMembers(std::int64_t number, std::optional<AdaptWindow> page);
  /// Shows a list that has come on the page that asked for it or, when that one has closed while
  /// the list was on its way, on the group's page open now.
  void ShowList(const std::optional<AdaptWindow>& page) const;

  Kind kind_;
  bool membersLoading_ = false;
  bool trendsLoading_ = false;
  /// Counts the first pages asked for: each starts the list anew, and a page asked for before it
  /// belongs to the list that was emptied, so its answer asks for the first page in its place.
  std::uint64_t membersListing_ = 0;
  std::uint64_t trendsListing_ = 0;
  /// How many members the last page said the group has.
  std::optional<std::int64_t> membersTotal_;
  /// The same for searches, with the query of the search shown.
  std::uint64_t searchListing_ = 0;
  Value searched_;
  bool joining_ = false;
  bool registering_ = false;
  /// The last lookup of the user's group did not come: without a group held, none is known.
  bool lookupFailed_ = false;
  /// A lookup is on its way: the page asks again by itself only once it is in.
  bool lookingUp_ = false;
  /// The last page of members or news did not come while none was held.
  bool membersMissing_ = false;
  bool trendsMissing_ = false;
  std::optional<std::int64_t> owner_;
  /// The token of the sign-in that the busy marks, and the lists on their way, belong to.
  std::string session_;
  /// The hint colour of edit boxes before the registration set its own.
  std::optional<gui::Color> placeholderBefore_;
  std::optional<AdaptWindow> main_ui;
  std::optional<AdaptWindow> join_ui;
  std::optional<AdaptWindow> joinBack_ui;
  std::optional<AdaptWindow> select_ui;
  std::optional<AdaptWindow> box_ui;
  std::optional<AdaptWindow> register_ui;
  std::optional<AdaptWindow> registerBack_ui;
  std::optional<AdaptWindow> member_ui;
  std::optional<AdaptWindow> memberPage_;
  api::WhenServiceBack afterLost_;
  /// While the main page says that the group, its members or its news did not come.
  api::AskWhileOpen listsAgain_;
  std::shared_ptr<int> alive_ = std::make_shared<int>();
};

/// The family face: `Use<Guild>()`.
class Guild : public SchoolGroup {
 public:
  Guild() : SchoolGroup(Kind::Family) {}
  void GetMyGuildInfo(std::optional<AdaptWindow> page = std::nullopt) {
    GetMyInfo(std::move(page));
  }
  void JoinGuild(const Value& id, const std::string& name) { Join(id, name); }
  /// The name is not read: the family left is the one held.
  void ExitGuild(const Value& /*name*/ = {}) { Exit(); }
  void RegisterGuild(const Value& params) { Register(params); }
  /// Its operations under their names, and the chat's family id, for as long as `owner` lives.
  static void Init(Lifetime& owner);
};

/// The school face: `Use<Schoolyard>()`.
class Schoolyard : public SchoolGroup {
 public:
  static constexpr char kAreasKey[] = "Schoolyard.areaskey";
  Schoolyard() : SchoolGroup(Kind::School) {}
  void GetMySchoolyardInfo(std::optional<AdaptWindow> page = std::nullopt) {
    GetMyInfo(std::move(page));
  }
  void JoinSchoolyard(const Value& id, const std::string& name) { Join(id, name); }
  void ExitSchoolyard(const Value& /*name*/ = {}) { Exit(); }
  void RegisterSchoolyard(const Value& params) { Register(params); }
};

}  // namespace tovimar::lumiko
