#include "Mod/Lumiko/cellar/GUI/Guild/SchoolGroup.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <regex>

#include <fmt/format.h>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/Common/UserPopUpManager.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "Mod/Lumiko/config/Config.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Url.h"
#include "engine/data/Utf8.h"
#include "engine/runtime/Time.h"
#include "host/core/Filters.h"
#include "host/core/LocalData.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"
#include "host/ui/EditBoxStyle.h"

namespace tovimar::lumiko {
namespace {

/// Whether `table` lists a row of that field's value already: a row added at the head of the
/// service's list since the last page pushes one of it onto the next page, and a press repeated
/// before the answer asks for the same page twice.
bool Listed(const List& table, const Value& row, std::string_view field) {
  const Value& key = row[field];
  return !key.IsNil() &&
         std::ranges::any_of(table, [&](const Value& each) { return each[field] == key; });
}

constexpr char kTag[] = "SchoolGroup";
constexpr char kBacking[] = "Mod/Lumiko/cellar/GUI/Profile/EditNameEmptyPage.html";
constexpr char kDefaultAvatar[] = "/img/default_avatar/0714/20180714163534.png";
constexpr char kRegisterPlaceholder[] = "#a35229";
/// How often a group whose change got no answer is looked up while the service stays away.
constexpr std::chrono::seconds kLookUpEvery{30};

/// The empty page under a pop-up with text input: it takes the presses beside the pop-up, which
/// dims the screen itself.
const ShowRecord& Backing() {
  static const ShowRecord backing = [] {
    ShowRecord record = ShowRecord::FullCanvas({}, 0, {});
    record.backdrop = true;
    return record;
  }();
  return backing;
}

void Toast(std::string_view text, const char* color) { Utils::Toast(std::string(text), color); }
void Green(std::string_view text) { Toast(text, host::kNoticeGreen); }
void Red(std::string_view text) { Toast(text, host::kNoticeRed); }

/// How a request that did not succeed ended.
struct Failure {
  /// The body of the answer; nil when none came.
  Value body;
  int status = 0;

  /// No answer came, or the server failed: the work may have been done all the same.
  bool Lost() const { return status == 0 || status >= 500; }
};

/// A list of the sign-in before is dropped; when none has been asked for since (her sign-in was
/// renewed under a page still open, say), it is asked for again, or her tab would stay empty.
void AskAgainIfNoneGoes(bool loading, const std::function<void()>& ask) {
  if (!loading) ask();
}

/// Answered asynchronously; `onAnswer` gets a success's body, `onFailure` any other outcome.
/// Both are dropped when their owner has gone, and when another user has signed in meanwhile: the
/// answer speaks of the user who asked.
void Ask(const std::weak_ptr<int>& alive, api::RequestConfig config,
         std::function<void(const Value& body)> onAnswer,
         std::function<void(const Failure& failure)> onFailure = {}) {
  const std::string url = config.url;
  const auto asker = Use<host::UserRecord>().id;
  const auto judge = [alive, url, asker, onAnswer, onFailure](const api::Response& response) {
    if (alive.expired()) return;
    if (Use<host::UserRecord>().id != asker) return log::Info(kTag, "{} was for another user", url);
    if (response.Confirmed()) return onAnswer(response.data);
    log::Warn(kTag, "{} failed: {}", url, response.status);
    if (onFailure) onFailure({.body = response.data, .status = response.status});
  };
  Use<api::BaseRequest>().Request(std::move(config)).Done(judge, [judge](const api::Rejection& r) {
    judge(r.response);
  });
}

void RefreshNow(const std::optional<AdaptWindow>& page) {
  if (page) page->Refresh(0ms);
}

std::optional<std::int64_t> Number(const Value& value) { return value.AsInteger(); }

/// The school record of a lookup: none when absent or null; for the school face also when empty.
bool HasSchool(const Value& school, bool emptyMeansNone) {
  if (school.IsNil()) return false;
  if (!emptyMeansNone) return true;
  if (school.IsRecord()) return !school.Fields().empty();
  return !(school.IsList() && school.Items().empty());
}

std::string Rank(const Value& rank) {
  return rank.ToInteger() == 0 ? host::L("未上榜") : rank.TextOr();
}

}  // namespace

struct SchoolGroup::Pages {
  std::string_view atlas;
  std::string_view main;
  std::string_view join;
  std::string_view select;
  std::string_view member;
  std::string_view registration;
  std::string_view box;
  ShowRecord registerPlace;
  std::string_view word;
};

const SchoolGroup::Pages& SchoolGroup::Files() const {
  static const Pages kFamily{
      .atlas = "guild",  // guildImageData
      .main = "Mod/Lumiko/cellar/GUI/Guild/Guild.html",
      .join = "Mod/Lumiko/cellar/GUI/Guild/Popup/JoinGuild.html",
      .select = "Mod/Lumiko/cellar/GUI/Guild/Popup/SelectLocation.html",
      .member = "Mod/Lumiko/cellar/GUI/Guild/Popup/GuildMemberPopView.html",
      .registration = "Mod/Lumiko/cellar/GUI/Guild/Popup/GuildRegisterPage.html",
      .box = "Mod/Lumiko/cellar/GUI/Guild/Popup/GuildPopupBox.html",
      .registerPlace = ShowRecord::FullCanvas("", 24, "GuildRegister"),
      .word = "家族"};
  static const Pages kSchool{
      .atlas = "schoolyard",  // schoolyardImageData
      .main = "Mod/Lumiko/cellar/GUI/Schoolyard/Schoolyard.html",
      .join = "Mod/Lumiko/cellar/GUI/Schoolyard/Popup/JoinSchoolyard.html",
      .select = "Mod/Lumiko/cellar/GUI/Schoolyard/Popup/SelectLocation.html",
      .member = "",
      .registration = "Mod/Lumiko/cellar/GUI/Schoolyard/Popup/SchoolyardRegisterPage.html",
      .box = "Mod/Lumiko/cellar/GUI/Schoolyard/Popup/SchoolyardPopupBox.html",
      .registerPlace = {.alignment = "_ct",
                        .left = -585,
                        .top = -374,
                        .width = 1171,
                        .height = 748,
                        .zorder = 24,
                        .name = "SchoolyardRegister"},
      .word = "学校"};
  return IsFamily() ? kFamily : kSchool;
}

void SchoolGroup::FollowUser() {
  if (const std::string session = Store::LumikoToken(); session != session_) {
    session_ = session;
    // A request of the sign-in before whose answer came to no one, once its child had signed
    // out, would hold its mark for good: her list, join or registration would never go again.
    // A list of it that comes after all is dropped: it would free the mark of one asked for since
    // and, found older than that one, have the list asked for again, answer after answer.
    membersLoading_ = trendsLoading_ = joining_ = registering_ = lookingUp_ = false;
  }
  const auto user = Use<host::UserRecord>().id;
  if (user == owner_) return;
  owner_ = user;
  afterLost_.Stop();
  listsAgain_.Stop();
  ResetGroup();
  id.reset();
  week_colour_level.reset();
  had_registration = false;
  membersLoading_ = trendsLoading_ = joining_ = registering_ = lookupFailed_ = false;
  membersMissing_ = trendsMissing_ = false;
  ClearData();
  search_content.clear();
}

void SchoolGroup::ResetGroup() {
  joined_schoolyard = false;
  is_creator = false;
  member_limit = 0;
  schoolyard_name.clear();
  schoolyard_address.clear();
  number_of_people = "0";
  schoolyard_level.clear();
  schoolyard_vitality.clear();
  schoolyard_total_vitality.clear();
  week_rank.clear();
  total_rank.clear();
  school_level_progress = "0";
  members_table.clear();
  members_pages = {};
  trends_table.clear();
  trends_table_pages = {};
}

SchoolGroup::Paging SchoolGroup::Paging::Of(const Value& pages) {
  return {.current_page = pages["current_page"].ToInteger().value_or(0),
          .last_page = pages["last_page"].ToInteger().value_or(0)};
}

std::string SchoolGroup::GetImagePath(std::string_view index) const {
  return atlas::GetIconUrl(Files().atlas, index);
}

void SchoolGroup::ClearData() {
  search_result.clear();
  search_result_pages = {};
  // A search still on its way fills no list emptied since.
  ++searchListing_;
  selected_province = {};
  selected_city = {};
  selected_area = {};
  selected_school = {};
}

void SchoolGroup::GetAreasTree() {
  if (IsFamily()) return;
  Ask(alive_, {.url = "/areas"}, [this](const Value& body) {
    AreasTreeData = body["data"];
    Use<host::LocalData>().SaveLocalData(Schoolyard::kAreasKey, AreasTreeData);
    // A chooser of provinces that opened before the tree came shows it now.
    if (select_ui && last_select_kind == "province") {
      GetSelectLocation("province");
      RefreshNow(select_ui);
    }
  });
}

std::string SchoolGroup::DigitalProcessing(const Value& vitality) {
  const double value = vitality.ToNumber().value_or(0);
  if (value < 10000) return Value(static_cast<std::int64_t>(value)).ToString();
  // Tenths of ten thousands, cut down, in integers.
  const auto tenths = static_cast<std::int64_t>(value) / 1000;
  if (tenths % 10 == 0) return fmt::format("{}w+", tenths / 10);
  return fmt::format("{}.{}w+", tenths / 10, tenths % 10);
}

std::optional<std::array<std::string, 3>> SchoolGroup::GetNameByCode(
    const Value& province_code, const Value& city_code, const Value& district_code) const {
  const auto province = Number(province_code);
  const auto city = Number(city_code);
  const auto district = Number(district_code);
  if (!province || !city || !district) return std::nullopt;
  const auto find = [](const Value& list, std::int64_t code) -> const Value* {
    for (const Value& entry : list.Items()) {
      if (entry["code"].AsInteger() == code) return &entry;
    }
    return nullptr;
  };
  const Value* p = find(AreasTreeData, *province);
  const Value* c = p ? find((*p)["children"], *city) : nullptr;
  const Value* d = c ? find((*c)["children"], *district) : nullptr;
  if (!d) return std::nullopt;
  return std::array{(*p)["name"].TextOr(), (*c)["name"].TextOr(), (*d)["name"].TextOr()};
}

void SchoolGroup::GetMyInfo(std::optional<AdaptWindow> page) {
  FollowUser();
  lookingUp_ = true;
  Ask(
      alive_, {.url = "/schools/mime"},
      [this, page](const Value& body) {
        lookingUp_ = false;
        const bool retried = std::exchange(lookupFailed_, false);
        TakeSchool(body["data"], page);
        // A tab chosen while the group was unknown loads its list now that the group is known.
        if (!retried || !joined_schoolyard) return;
        if (tabs_select_index == 2 && members_table.empty()) GetMembers(1, page);
        if (tabs_select_index == 3 && trends_table.empty()) GetTrends(1, page);
      },
      [this, page](const Failure& failure) {
        lookingUp_ = false;
        lookupFailed_ = true;
        if (failure.Lost()) AskWhileMissing();
        RefreshNow(page);
      });
}

void SchoolGroup::AskWhileMissing() {
  // The main page that says what did not come brings it once the service is back.
  listsAgain_.Start(
      [this] {
        return main_ui && main_ui->IsVisible() &&
               (lookupFailed_ || (tabs_select_index == 2 && membersMissing_) ||
                (tabs_select_index == 3 && trendsMissing_));
      },
      [this] {
        if (lookupFailed_) {
          if (!lookingUp_) GetMyInfo(main_ui);
          return;
        }
        if (tabs_select_index == 2) return GetMembers(1, main_ui);
        GetTrends(1, main_ui);
      });
}

bool SchoolGroup::OtherKind(const Value& group) const {
  // The service keeps families and schools alike: a family has category 0, a school 1 or 2.
  const std::optional<std::int64_t> category = group["category"].ToInteger();
  return category.has_value() && (*category == 0) != IsFamily();
}

void SchoolGroup::TakeSchool(const Value& payload, const std::optional<AdaptWindow>& page) {
  Value registration = payload["school_registration"];
  // A registration of the other kind, such as a school submitted from the school pages, is none
  // of this face's: it would refuse a family without a word.
  if (OtherKind(registration)) registration = Value();
  if (registration.IsNil()) {
    had_registration = false;
  } else if (registration != Value(false)) {
    had_registration = true;
  }
  const Value& school = payload["school"];
  // The other kind's membership is none of these pages', which would offer to leave it.
  if (OtherKind(school) || !HasSchool(school, !IsFamily())) {
    joined_schoolyard = false;
    if (IsFamily()) {
      is_creator = false;
      schoolyard_name.clear();
      member_limit = 0;
      id = 0;
      UpdateUserGuild("");
    }
    // A page opened again after the group was left or lost elsewhere showed it until now.
    return RefreshNow(page);
  }
  if (IsFamily()) {
    is_creator = payload["is_creator"].IsTruthy() && payload["is_creator"] != Value(0);
    member_limit = payload["member_limit"].ToInteger().value_or(0);
  }
  joined_schoolyard = true;
  schoolyard_avatar = config::AssetServer() + kDefaultAvatar;
  if (IsFamily()) id = school["id"].ToInteger().value_or(0);
  schoolyard_name = school["name"].TextOr();
  schoolyard_address = IsFamily() ? "" : school["district"]["full_name"].TextOr(host::L("未知"));
  number_of_people = school["members_count"].TextOr("0");
  schoolyard_level = school["level"].IsNil() ? "？？？" : school["level"].TextOr();
  schoolyard_vitality = DigitalProcessing(school["weekly_activity"]);
  schoolyard_total_vitality = DigitalProcessing(school["total_activity"]);
  week_rank = Rank(school["week_rank"]);
  total_rank = Rank(school["total_rank"]);
  school_level_progress = school["level_progress"].TextOr("0");
  if (IsFamily()) {
    week_colour_level = school["week_colour_level"].ToInteger().value_or(0);
    UpdateUserGuild(schoolyard_name + (is_creator ? "·首领" : "·成员"));
  }
  RefreshNow(page);
}

bool SchoolGroup::PublishName(const std::string& name, std::optional<std::int64_t> level) {
  auto room = CommonFunc::CurrentRoom();
  if (!room || !room->own || !room->own->playerInfo) return false;
  const Value& held = (*room->own->playerInfo)["userinfo"];
  Record userinfo = held.IsRecord() ? held.Fields() : Record{};
  const bool changed =
      userinfo["schoolName"] != Value(name) || (level && userinfo["schoolLevel"] != Value(*level));
  if (!changed) return true;
  userinfo.Set("schoolName", name);
  if (level) userinfo.Set("schoolLevel", *level);
  host::ApplyFilters("ruz", {Record{{"action", "UpdateUserInfo"}, {"userinfo", userinfo}}});
  return true;
}

void SchoolGroup::UpdateUserGuild(const std::string& name) {
  host::UserRecord& user = Use<host::UserRecord>();
  user.schoolName = name;
  user.schoolLevel = week_colour_level.value_or(0);
  if (!PublishName(name, user.schoolLevel)) return;
  Use<NewLumikoChatChannel>().UpdateInfo();
}

void SchoolGroup::GetSearchSchoolResult(const Value& params, std::optional<AdaptWindow> page) {
  FollowUser();
  std::string path = "/schools?per_page=50";
  for (const auto& [field, name] :
       {std::pair{"search_province", "&province_code="}, std::pair{"search_city", "&city_code="},
        std::pair{"search_area", "&district_code="}, std::pair{"search_school", "&category="},
        std::pair{"search_name", "&keyword="}}) {
    const Value& value = params[field];
    if (value.IsNil()) continue;
    path += name + url::Encode(value.TextOr());
  }
  const Value& current = params["current_page"];
  const bool further = !current.IsNil() && current.TextOr() != "1";
  // Each first page is a new search: the pages of one made before are of schools no longer
  // sought, and the further pages go on with the search shown, whatever is typed since.
  if (!further) {
    ++searchListing_;
    searched_ = params;
  }
  const std::uint64_t listing = searchListing_;
  path += "&page=" + (current.IsNil() ? std::string("1") : url::Encode(current.TextOr()));
  Ask(
      alive_, {.url = std::move(path)},
      [this, page, further, listing](const Value& body) {
        get_search_result = false;
        if (listing != searchListing_) return;
        // The service finds families and schools alike: the other kind's are not this face's to
        // join.
        List rows;
        for (const Value& row : body["data"].Items()) {
          if (!OtherKind(row)) rows.push_back(row);
        }
        if (rows.empty() && further) {
          // Schools gone since the first page leave a later one empty: those found stay.
          search_result_pages = Paging::Of(body["pages"]);
          return RefreshNow(page);
        }
        if (rows.empty()) {
          Red(IsFamily() ? host::L("未搜索到该家族，请输入更精确的搜索内容，或手动筛选！")
                         : host::L("未搜索到该学校，请输入更精确的搜索内容，或手动筛选！"));
          search_result.clear();
          search_result_pages = {};
          return RefreshNow(page);
        }
        for (Value row : rows) {
          if (Listed(search_result, row, "id")) continue;
          row.Set("contents_num",
                  static_cast<std::int64_t>(utf8::Length(row["full_name"].TextOr())));
          search_result.push_back(std::move(row));
        }
        search_result_pages = Paging::Of(body["pages"]);
        RefreshNow(page);
      },
      [this](const Failure&) { get_search_result = false; });
}

void SchoolGroup::GetSelectLocation(std::string_view name) {
  if (name.empty()) return;
  last_select_kind = name;
  const auto childrenOf = [](const List& list, const Record& chosen) {
    const Value& code = chosen["code"];
    if (code.IsNil()) return List{};
    for (const Value& entry : list) {
      if (entry["code"] == code) return entry["children"].Items();
    }
    return List{};
  };
  if (name == "school") {
    select_page_show_table = {Record{{"category", 1}, {"name", host::L("小学")}},
                              Record{{"category", 2}, {"name", host::L("中学")}}};
  } else if (name == "province") {
    select_page_table_province = AreasTreeData.Items();
    select_page_show_table = select_page_table_province;
  } else if (name == "city") {
    select_page_table_city = childrenOf(select_page_table_province, selected_province);
    select_page_show_table = select_page_table_city;
  } else if (name == "area") {
    select_page_table_area = childrenOf(select_page_table_city, selected_city);
    select_page_show_table = select_page_table_area;
  } else {
    select_page_show_table.clear();
  }
}

std::string SchoolGroup::OfflineText(const Value& time, std::string_view none,
                                     std::string_view recent) {
  static const std::regex kTime(R"((\d+)-(\d+)-(\d+)\s+(\d+):(\d+):(\d+))");
  const std::string text = time.TextOr();
  std::smatch match;
  if (text.empty() || !std::regex_search(text, match, kTime)) return std::string(none);
  std::tm local{};
  local.tm_year = static_cast<int>(text::ParseInteger(match[1].str()).value_or(0)) - 1900;
  local.tm_mon = static_cast<int>(text::ParseInteger(match[2].str()).value_or(1)) - 1;
  local.tm_mday = static_cast<int>(text::ParseInteger(match[3].str()).value_or(1));
  local.tm_hour = static_cast<int>(text::ParseInteger(match[4].str()).value_or(0));
  local.tm_min = static_cast<int>(text::ParseInteger(match[5].str()).value_or(0));
  local.tm_sec = static_cast<int>(text::ParseInteger(match[6].str()).value_or(0));
  local.tm_isdst = -1;
  // Whole units, cut down: these times round down where the friend list's round up.
  const std::int64_t seconds = std::max<std::int64_t>(0, UnixTime() - FromLocalTime(local));
  const std::int64_t days = seconds / 86400;
  const std::int64_t hours = seconds / 3600;
  const std::int64_t minutes = seconds / 60;
  if (days >= 365) return host::L("{}年前", days / 365);
  if (days >= 31) return host::L("{}月前", days / 30);
  if (days >= 1) return host::L("{}天前", days);
  if (hours >= 1) return host::L("{}小时前", hours);
  if (minutes >= 1) return host::L("{}分钟前", minutes);
  return std::string(recent);
}

void SchoolGroup::SortMembers(const Value& data) {
  const auto own = Use<host::UserRecord>().id;
  for (Value row : data.Items()) {
    if (Listed(members_table, row, "user_id")) continue;
    const Value& user = row["user"];
    const auto level = user["self_level"]["current_level"].ToInteger().value_or(0);
    const bool online = user["is_online"] == Value(true);
    const bool mine = own && row["user_id"].ToInteger() == own;
    if (IsFamily()) {
      row.Set("level", fmt::format("等级:{}", std::max<std::int64_t>(level, 1)));
      row.Set("online_statu",
              online ? host::L("在线")
                     : OfflineText(user["last_login_at"], host::L("离线"), host::L("离线")));
    } else {
      row.Set("level", fmt::format("Lv.{}", level));
      row.Set("online_statu",
              online ? host::L("在线")
                     : OfflineText(user["last_offline_at"], host::L("离线"), host::L("离线")));
    }
    row.Set("is_myself", mine);
    if (mine) row.Set("online_statu", host::L("在线"));
    if (mine && !IsFamily()) {
      members_table.insert(members_table.begin(), std::move(row));
    } else {
      members_table.push_back(std::move(row));
    }
  }
  if (!IsFamily()) return;
  const auto group = [](const Value& row) {
    const Value& online = row["user"]["is_online"];
    return online == Value(true) ? 0 : online.IsNil() ? 1 : 2;
  };
  std::ranges::stable_sort(members_table, [&group](const Value& a, const Value& b) {
    if (group(a) != group(b)) return group(a) < group(b);
    return a["user"]["last_login_at"].TextOr() > b["user"]["last_login_at"].TextOr();
  });
}

void SchoolGroup::ShowList(const std::optional<AdaptWindow>& page) const {
  RefreshNow(page && page->IsVisible() ? page : main_ui);
}

void SchoolGroup::GetMembers(const Value& current_page, std::optional<AdaptWindow> page) {
  FollowUser();
  const std::string number = current_page.IsNil() ? "1" : current_page.TextOr("1");
  if (number == "1") ++membersListing_;
  if (membersLoading_) return;
  membersLoading_ = true;
  const std::uint64_t listing = membersListing_;
  const std::string session = session_;
  Ask(
      alive_, {.url = "/schools/members?per_page=15&page=" + url::Encode(number)},
      [this, page, listing, session, number, further = number != "1"](const Value& body) {
        if (session != session_)
          return AskAgainIfNoneGoes(membersLoading_,
                                    [this, number, page] { GetMembers(Value(number), page); });
        membersLoading_ = false;
        if (listing != membersListing_) return GetMembers(1, page);
        membersMissing_ = false;
        members_pages = Paging::Of(body["pages"]);
        const auto total = body["pages"]["total"].ToInteger();
        const bool shrunk = further && total && membersTotal_ && *total < *membersTotal_;
        membersTotal_ = total;
        SortMembers(body["data"]);
        ShowList(page);
        // Members gone since the last page moved those after them up: the first of this page
        // stood on the one before, which is asked for again for them.
        if (shrunk) CatchUpMembers(members_pages.current_page - 1, page);
      },
      [this, page, listing, session, number](const Failure& failure) {
        if (session != session_)
          return AskAgainIfNoneGoes(membersLoading_,
                                    [this, number, page] { GetMembers(Value(number), page); });
        membersLoading_ = false;
        if (listing != membersListing_) return GetMembers(1, page);
        membersMissing_ = members_table.empty();
        if (membersMissing_ && failure.Lost()) AskWhileMissing();
        ShowList(page);
      });
}

void SchoolGroup::CatchUpMembers(std::int64_t number, std::optional<AdaptWindow> page) {
  if (number < 1 || membersLoading_) return;
  membersLoading_ = true;
  const std::uint64_t listing = membersListing_;
  const auto settle = [this, page, listing, session = session_] {
    if (session != session_) return;
    membersLoading_ = false;
    if (listing != membersListing_) GetMembers(1, page);
  };
  Ask(
      alive_, {.url = fmt::format("/schools/members?per_page=15&page={}", number)},
      [this, page, listing, settle, session = session_](const Value& body) {
        if (listing == membersListing_ && session == session_) {
          SortMembers(body["data"]);
          ShowList(page);
        }
        settle();
      },
      [settle](const Failure&) { settle(); });
}

void SchoolGroup::GetTrends(const Value& current_page, std::optional<AdaptWindow> page) {
  FollowUser();
  const std::string number = current_page.IsNil() ? "1" : current_page.TextOr("1");
  if (number == "1") ++trendsListing_;
  if (trendsLoading_) return;
  trendsLoading_ = true;
  const std::uint64_t listing = trendsListing_;
  const std::string session = session_;
  Ask(
      alive_, {.url = "/schools/dynamics?page=" + url::Encode(number)},
      [this, page, listing, session, number](const Value& body) {
        if (session != session_)
          return AskAgainIfNoneGoes(trendsLoading_,
                                    [this, number, page] { GetTrends(Value(number), page); });
        trendsLoading_ = false;
        if (listing != trendsListing_) return GetTrends(1, page);
        trends_table_pages = Paging::Of(body["pages"]);
        for (Value row : body["data"].Items()) {
          if (Listed(trends_table, row, "id")) continue;
          const Value& behavior = row["behavior"];
          row.Set("happened_at", OfflineText(behavior["happened_at"], "", host::L("1分钟前")));
          row.Set("action_text", behavior["action_text"]);
          row.Set("nickname", row["user"]["nickname"]);
          trends_table.push_back(std::move(row));
        }
        trendsMissing_ = false;
        ShowList(page);
      },
      [this, page, listing, session, number](const Failure& failure) {
        if (session != session_)
          return AskAgainIfNoneGoes(trendsLoading_,
                                    [this, number, page] { GetTrends(Value(number), page); });
        trendsLoading_ = false;
        if (listing != trendsListing_) return GetTrends(1, page);
        trendsMissing_ = trends_table.empty();
        if (trendsMissing_ && failure.Lost()) AskWhileMissing();
        ShowList(page);
      });
}

AdaptWindow SchoolGroup::Open(std::optional<AdaptWindow>& slot, std::string url, int zorder,
                              std::string name, const ShowRecord* place) {
  if (slot) std::exchange(slot, std::nullopt)->CloseWindow();
  ShowRecord record = place ? *place : ShowRecord::FullCanvas({}, zorder, {});
  record.url = std::move(url);
  record.zorder = zorder;
  record.name = std::move(name);
  slot = AdaptWindow::QuickWindow(record);
  if (const auto page = slot->GetPage()) Bind(page);
  return *slot;
}

void SchoolGroup::ShowPage() {
  FollowUser();
  tabs_select_index = 1;
  const AdaptWindow window =
      Open(main_ui, std::string(Files().main), 19, IsFamily() ? "Guild" : "Schoolyard");
  if (const auto page = window.GetPage())
    page->On("close", [this] {
      if (main_ui) std::exchange(main_ui, std::nullopt)->CloseWindow();
    });
  GetMyInfo(main_ui);
}

AdaptWindow SchoolGroup::ShowJoinPage() {
  FollowUser();
  Open(joinBack_ui, kBacking, 21, "JoinBacking", &Backing());
  const ShowRecord place{
      .alignment = "_ct", .left = -656, .top = -416, .width = 1312, .height = 832};
  AdaptWindow window = Open(join_ui, std::string(Files().join), 22,
                            IsFamily() ? "JoinGuild" : "JoinSchoolyard", &place);
  if (const auto page = window.GetPage()) page->On("close", [this] { JoinPageSpecialClose(); });
  if (!IsFamily() && AreasTreeData.IsNil()) GetAreasTree();
  return window;
}

void SchoolGroup::JoinPageSpecialClose() {
  if (join_ui) std::exchange(join_ui, std::nullopt)->CloseWindow();
  if (joinBack_ui) std::exchange(joinBack_ui, std::nullopt)->CloseWindow();
  search_content.clear();
}

void SchoolGroup::Join(const Value& schoolId, const std::string& name) {
  FollowUser();
  if (joining_) return;
  joining_ = true;
  Ask(
      alive_,
      {.method = "POST",
       .url = "/schools/join",
       .data = Record{{"school_id", schoolId.ToInteger().value_or(0)}}},
      [this, name](const Value&) {
        joining_ = false;
        JoinPageSpecialClose();
        ClearData();
        GetMyInfo(main_ui);
        Green(host::L("恭喜您！成功加入{}！", name));
        if (IsFamily()) return;
        Use<host::UserRecord>().schoolName = name;
        PublishName(name, std::nullopt);
      },
      [this](const Failure& failure) {
        joining_ = false;
        // The join may have been made: the page shows the group once the service answers.
        if (failure.Lost()) return LookUpWhenBack();
        const auto message = failure.body["message"].ToText();
        if (!message) return;
        if (IsFamily()) return Green(*message);
        // A school's refusal, such as of a pupil in a family, is told as the service words it.
        Red(*message);
      });
}

void SchoolGroup::Exit() {
  FollowUser();
  if (IsFamily() && is_creator) return Green(host::L("创建者不能退出"));
  Ask(
      alive_, {.method = "DELETE", .url = "/schools/exit"}, [this](const Value&) { OnLeft(); },
      [this](const Failure& failure) {
        if (failure.Lost()) return LookUpWhenBack();
        // Removed by the creator since the page opened, say: the page shows what the service
        // holds.
        if (const auto message = failure.body["message"].ToText()) Red(*message);
        LookUpAgain();
      });
}

void SchoolGroup::OnLeft() {
  Green(host::L("你已退出{}！", schoolyard_name));
  members_table.clear();
  trends_table.clear();
  joined_schoolyard = false;
  if (!IsFamily()) {
    Use<host::UserRecord>().schoolName.reset();
    PublishName("", std::nullopt);
  } else {
    id = 0;
    member_limit = 0;
    UpdateUserGuild("");
    is_creator = false;
    schoolyard_name.clear();
  }
  // The page that was left would go on showing the group and its exit button.
  RefreshNow(main_ui);
}

void SchoolGroup::LookUpAgain(std::function<void()> answered) {
  // A refused look-up is an answer too: one that waits for the service to come back would
  // otherwise ask again at each answer, its own refusal among them.
  const auto refused = [answered](const Failure& failure) {
    if (!failure.Lost() && answered) answered();
  };
  Ask(
      alive_, {.url = "/schools/mime"},
      [this, answered](const Value& body) {
        lookupFailed_ = false;
        TakeSchool(body["data"], main_ui);
        if (!IsFamily()) FollowSchoolName(body["data"]["school"]);
        if (!joined_schoolyard) {
          members_table.clear();
          trends_table.clear();
        } else {
          // A join or a registration that was made after all has done its pop-up's work.
          CloseRegisterPage();
          JoinPageSpecialClose();
        }
        if (joined_schoolyard && tabs_select_index == 2) {
          members_table.clear();
          GetMembers(1, main_ui);
        }
        // Also when the group has gone, which the lookup alone leaves unshown.
        RefreshNow(main_ui);
        if (answered) answered();
      },
      refused);
}

void SchoolGroup::FollowSchoolName(const Value& school) {
  // A join or a leave whose answer was lost: the name over the head follows what the service
  // holds, as after an answered one. A family's line is the family face's.
  if (joined_schoolyard) {
    Use<host::UserRecord>().schoolName = schoolyard_name;
    PublishName(schoolyard_name, std::nullopt);
  } else if (!HasSchool(school, true)) {
    Use<host::UserRecord>().schoolName.reset();
    PublishName("", std::nullopt);
  }
}

void SchoolGroup::LookUpWhenBack(bool wallet) {
  if (wallet) CommonFunc::GetServerMoneyWhenBack();
  afterLost_.Start(
      [this] {
        // Its child has signed out since: her group is for her next look-up to show.
        if (Use<host::UserRecord>().id != owner_) return afterLost_.Stop();
        LookUpAgain([this] { afterLost_.Stop(); });
      },
      kLookUpEvery);
}

void SchoolGroup::ShowSelectPage(std::string_view name, std::optional<int> zorder) {
  GetSelectLocation(name);
  Open(select_ui, std::string(Files().select), zorder.value_or(23), "SelectLocation");
  if (!IsFamily() && AreasTreeData.IsNil() && name == "province") GetAreasTree();
}

void SchoolGroup::ShowPopupBox(BoxMsg data) {
  if (data.title.empty()) data.title = host::L("提示");
  if (data.content.empty()) data.content = host::L("请选择是否继续");
  box_msg = std::move(data);
  const AdaptWindow window = Open(box_ui, std::string(Files().box), 25, "GroupPopupBox");
  const auto page = window.GetPage();
  if (!page) return;
  const auto close = [this] {
    if (box_ui) std::exchange(box_ui, std::nullopt)->CloseWindow();
    // A box that is answered no ends the registration that asked it.
    registering_ = false;
  };
  page->On("close", close);
  page->On("box_cancel", close);
  page->On("box_confirm", [this, close] {
    const auto func = box_msg.func;
    close();
    if (func) func();
  });
}

void SchoolGroup::ShowRegisterPage() {
  FollowUser();
  // Every edit box drawn while the registration is open has the registration's hint colour.
  host::EditBoxStyle& editBoxes = Use<host::EditBoxStyle>();
  if (!placeholderBefore_) placeholderBefore_ = editBoxes.placeholder;
  editBoxes.SetPlaceholderColour(kRegisterPlaceholder);
  if (!IsFamily()) Open(registerBack_ui, kBacking, 23, "RegisterBacking", &Backing());
  const Pages& files = Files();
  const AdaptWindow window = Open(register_ui, std::string(files.registration), 24,
                                  files.registerPlace.name, &files.registerPlace);
  if (const auto page = window.GetPage()) page->On("close", [this] { CloseRegisterPage(); });
  if (!IsFamily() && AreasTreeData.IsNil()) GetAreasTree();
}

void SchoolGroup::CloseRegisterPage() {
  if (placeholderBefore_)
    Use<host::EditBoxStyle>().placeholder = *std::exchange(placeholderBefore_, {});
  if (register_ui) std::exchange(register_ui, std::nullopt)->CloseWindow();
  if (registerBack_ui) std::exchange(registerBack_ui, std::nullopt)->CloseWindow();
  search_content.clear();
}

void SchoolGroup::Register(const Value& params) {
  FollowUser();
  const auto given = [&params](std::string_view field) {
    const Value& value = params[field];
    return !value.IsNil() && !value.TextOr().empty();
  };
  if (IsFamily()) {
    if (!given("register_name")) return Red(host::L("家族名称不能为空"));
  } else {
    for (const auto& [field, text] :
         {std::pair{"search_province", "省份不能为空"}, std::pair{"search_city", "城市不能为空"},
          std::pair{"search_area", "地区不能为空"}, std::pair{"search_school", "学校类型不能为空"},
          std::pair{"register_name", "学校名称不能为空"}}) {
      if (!given(field)) return Red(host::L(text));
    }
  }
  if (registering_) return;
  // One a face takes is enough; a press that would change nothing says so.
  if (had_registration) {
    return Red(IsFamily() ? host::L("你已经创建过家族了")
                          : host::L("你已经提交过学校信息，我们会尽快回复您！"));
  }
  registering_ = true;
  const auto code = [&params](std::string_view field) {
    return params[field].ToInteger().value_or(0);
  };
  Ask(
      alive_,
      {.method = "POST",
       .url = "/schools/registration",
       .data = Record{{"province_code", code("search_province")},
                      {"city_code", code("search_city")},
                      {"district_code", code("search_area")},
                      {"category", code("search_school")},
                      {"name", params["register_name"].TextOr()}}},
      [this](const Value& body) { OnRegistered(body["data"]); },
      [this](const Failure& failure) {
        if (!failure.Lost()) return OnRegisterRefused(failure.body);
        registering_ = false;
        // The family may have been made, and paid for: the page and the wallet show what the
        // service holds once it answers.
        LookUpWhenBack(IsFamily());
      });
}

void SchoolGroup::OnRegistered(const Value& payload) {
  CloseRegisterPage();
  ClearData();
  if (!IsFamily()) {
    if (join_ui) join_ui->Refresh(0ms);
    Green(host::L("学校信息提交成功，我们会尽快回复您！"));
    registering_ = false;
    had_registration = true;
    return;
  }
  JoinPageSpecialClose();
  Green(host::L("家族创建成功！"));
  registering_ = false;
  had_registration = true;
  GetMyInfo(main_ui);
  // The service has taken the cost: its wallet is the one shown.
  CommonFunc::TakeServerMoney(payload);
}

void SchoolGroup::OnRegisterRefused(const Value& body) {
  const std::string exists = IsFamily() ? "家族已存在" : "学校已存在";
  const Value& school = body["school"];
  // Only a group of this face's kind is offered to join.
  if (body["message"] == Value(exists) && school.IsRecord() && !OtherKind(school)) {
    const Value schoolId = school["id"];
    const std::string name = school["name"].TextOr();
    return ShowPopupBox({.title = host::L(IsFamily() ? "加入家族" : "加入学校"),
                         .content = IsFamily()
                                        ? host::L("你提交的家族已存在，是否加入家族：{}", name)
                                        : host::L("你提交的学校已存在，是否加入学校：{}", name),
                         .page = main_ui,
                         .func = [this, schoolId, name] {
                           registering_ = false;
                           CloseRegisterPage();
                           Join(schoolId, name);
                         }});
  }
  registering_ = false;
  if (const auto message = body["message"].ToText()) Red(*message);
  // Refused for a group made or joined meanwhile, say on another device: the page shows it.
  LookUpAgain();
}

void SchoolGroup::ShowMemberPopPage(const Value& memberInfo, std::optional<AdaptWindow> page) {
  if (!IsFamily()) return;
  select_member = memberInfo;
  memberPage_ = std::move(page);
  Open(member_ui, std::string(Files().member), 23, "GuildMemberPop");
  if (const auto shown = member_ui->GetPage()) shown->On("close", [this] { CloseMemberPopPage(); });
}

void SchoolGroup::CloseMemberPopPage() {
  if (member_ui) std::exchange(member_ui, std::nullopt)->CloseWindow();
}

void SchoolGroup::KickOut(const Value& params) {
  if (!IsFamily()) return;
  Ask(
      alive_,
      {.method = "POST",
       .url = "/schools/kick-out",
       .data = Record{{"school_member_id", params["id"]}}},
      [this](const Value&) {
        Green(host::L("踢出成员成功！"));
        members_table.clear();
        GetMembers(1, memberPage_);
        // The home tab counts the members, one fewer now.
        GetMyInfo(main_ui);
      },
      [this](const Failure& failure) {
        if (failure.Lost()) return LookUpWhenBack();
        // One who has left since the list came, say: the list shows who is still there.
        if (const auto message = failure.body["message"].ToText()) Red(*message);
        members_table.clear();
        GetMembers(1, memberPage_);
      });
}

namespace {

/// A member row as the pages draw it.
Record MemberRow(const Value& row) {
  return {{"id", row["id"]},
          {"user_id", row["user_id"]},
          {"nickname", row["user"]["nickname"].TextOr(row["user_id"].TextOr())},
          {"level", row["level"]},
          {"online_statu", row["online_statu"]},
          {"online", row["online_statu"] == Value(host::L("在线"))},
          {"is_myself", row["is_myself"].IsTruthy()},
          {"is_leader", row["is_creator"].IsTruthy()}};
}

List Numbered(const List& rows) {
  List numbered;
  std::int64_t position = 0;
  for (Value row : rows) {
    row.Set("position", ++position);
    numbered.push_back(std::move(row));
  }
  return numbered;
}

}  // namespace

Record SchoolGroup::SearchParams(const host::Page& page) const {
  Record params;
  const auto code = [&params](std::string_view field, const Record& chosen, std::string_view key) {
    if (!chosen[key].IsNil()) params.Set(field, chosen[key]);
  };
  code("search_province", selected_province, "code");
  code("search_city", selected_city, "code");
  code("search_area", selected_area, "code");
  code("search_school", selected_school, "category");
  const std::string typed = page.GetText("search_content");
  if (!typed.empty()) params.Set("search_name", typed);
  return params;
}

void SchoolGroup::Bind(const std::shared_ptr<host::Page>& page) {
  const std::weak_ptr<host::Page> weak = page;
  page->On("tab", [this](Args arguments) {
    tabs_select_index = arguments[0].ToInteger().value_or(1);
    // Which group the user is in is asked again first when the last lookup did not come.
    if (lookupFailed_) {
      members_table.clear();
      trends_table.clear();
      GetMyInfo(main_ui);
      return RefreshNow(main_ui);
    }
    if (tabs_select_index == 2) {
      members_table.clear();
      // Without one of this kind, the members and news would be the other kind's.
      if (joined_schoolyard) GetMembers(1, main_ui);
    } else if (tabs_select_index == 3) {
      trends_table.clear();
      if (joined_schoolyard) GetTrends(1, main_ui);
    }
    RefreshNow(main_ui);
  });
  page->On("more_members", [this] {
    if (members_pages.HasMore()) {
      GetMembers(members_pages.current_page + 1, main_ui);
    }
  });
  page->On("more_trends", [this] {
    if (trends_table_pages.HasMore()) {
      GetTrends(trends_table_pages.current_page + 1, main_ui);
    }
  });
  page->On("show_join", [this] { ShowJoinPage(); });
  page->On("show_register", [this] { ShowRegisterPage(); });
  page->On("exit_group", [this] {
    ShowPopupBox({.title = host::L("退出{}", Files().word),
                  .content = host::L("确定要退出{}吗？", schoolyard_name),
                  .page = main_ui,
                  .func = [this] { Exit(); }});
  });
  page->On("search", [this, weak] {
    const auto shown = weak.lock();
    if (!shown) return;
    search_result.clear();
    search_result_pages = {};
    GetSearchSchoolResult(SearchParams(*shown), join_ui);
  });
  page->On("more_results", [this] {
    if (!search_result_pages.HasMore()) return;
    Value params = searched_;
    params.Set("current_page", search_result_pages.current_page + 1);
    GetSearchSchoolResult(params, join_ui);
  });
  // A page above the usual place of the chooser names the place that it needs.
  page->On("select", [this](Args arguments) {
    const auto zorder = arguments[1].ToInteger();
    ShowSelectPage(arguments[0].TextOr(),
                   zorder ? std::optional<int>(static_cast<int>(*zorder)) : std::nullopt);
  });
  page->On("choose", [this](Args arguments) {
    const auto position = arguments[0].ToInteger().value_or(0);
    if (position < 1 || static_cast<std::size_t>(position) > select_page_show_table.size()) return;
    const Value& row = select_page_show_table[static_cast<std::size_t>(position) - 1];
    if (last_select_kind == "school") selected_school = row.Fields();
    if (last_select_kind == "province") {
      selected_province = row.Fields();
      selected_city = {};
      selected_area = {};
    }
    if (last_select_kind == "city") {
      selected_city = row.Fields();
      selected_area = {};
    }
    if (last_select_kind == "area") selected_area = row.Fields();
    if (select_ui) std::exchange(select_ui, std::nullopt)->CloseWindow();
    RefreshNow(join_ui);
    RefreshNow(register_ui);
  });
  page->On("close_select", [this] {
    if (select_ui) std::exchange(select_ui, std::nullopt)->CloseWindow();
  });
  page->On("join", [this](Args arguments) { Join(arguments[0], arguments[1].TextOr()); });
  page->On("register", [this, weak] {
    const auto shown = weak.lock();
    if (!shown) return;
    Record params = SearchParams(*shown);
    params.Erase("search_name");
    const std::string name = shown->GetText("register_name");
    if (!name.empty()) params.Set("register_name", name);
    // A family costs vouchers: the child says yes to the price first. What would be refused
    // before any request is refused without the question.
    if (!IsFamily() || name.empty() || registering_ || had_registration) return Register(params);
    Use<UserPopUpManager>().PopUpCreateGuild(
        name, [this, alive = std::weak_ptr<int>(alive_), params = Value(std::move(params))] {
          if (!alive.expired()) Register(params);
        });
  });
  page->On("open_member", [this](Args arguments) {
    for (const Value& row : members_table) {
      if (row["id"] == arguments[0]) return ShowMemberPopPage(row, main_ui);
    }
  });
  page->On("kick", [this] {
    const Value member = select_member;
    CloseMemberPopPage();
    KickOut(member);
  });
  page->OnRefresh([this, weak] {
    if (const auto shown = weak.lock()) Fill(*shown);
  });
}

void SchoolGroup::Fill(host::Page& page) const {
  List tabs;
  for (std::size_t i = 0; i < std::size(kTabs); ++i) {
    const auto index = static_cast<std::int64_t>(i + 1);
    tabs.emplace_back(Record{
        {"index", index}, {"name", host::L(kTabs[i])}, {"selected", index == tabs_select_index}});
  }
  List members;
  for (const Value& row : members_table) members.emplace_back(MemberRow(row));
  List trends;
  for (const Value& row : trends_table) {
    trends.emplace_back(Record{{"nickname", row["nickname"].TextOr()},
                               {"action_text", row["action_text"].TextOr()},
                               {"happened_at", row["happened_at"].TextOr()}});
  }
  List results;
  for (const Value& row : search_result) {
    results.emplace_back(Record{{"id", row["id"]},
                                {"full_name", row["full_name"].TextOr(row["name"].TextOr())},
                                {"members_count", row["members_count"].TextOr("0")},
                                {"address", row["district"]["full_name"].TextOr()}});
  }
  const auto chosen = [](const Record& record) { return record["name"].TextOr(); };
  page.SetValues(
      {{"word", host::L(std::string(Files().word))},
       {"groupTabs", std::move(tabs)},
       {"home_tab", tabs_select_index == 1},
       {"members_tab", tabs_select_index == 2},
       {"trends_tab", tabs_select_index == 3},
       {"joined", joined_schoolyard},
       {"missing", lookupFailed_ && !joined_schoolyard},
       {"creator", is_creator},
       {"family", IsFamily()},
       {"group_name", schoolyard_name},
       {"group_address", schoolyard_address},
       {"group_people", number_of_people},
       {"group_limit", member_limit},
       {"group_level", schoolyard_level},
       {"group_vitality", schoolyard_vitality},
       {"group_total_vitality", schoolyard_total_vitality},
       {"group_week_rank", week_rank},
       {"group_total_rank", total_rank},
       {"group_progress", school_level_progress},
       {"registered", had_registration},
       {"members_missing", membersMissing_},
       {"trends_missing", trendsMissing_},
       {"memberRows", std::move(members)},
       {"more_members_shown", members_pages.HasMore()},
       {"trendRows", std::move(trends)},
       {"more_trends_shown", trends_table_pages.HasMore()},
       {"resultRows", std::move(results)},
       {"more_results_shown", search_result_pages.HasMore()},
       {"no_results", search_result.empty()},
       {"selectRows", Numbered(select_page_show_table)},
       {"select_kind", last_select_kind},
       {"chosen_province", chosen(selected_province)},
       {"chosen_city", chosen(selected_city)},
       {"chosen_area", chosen(selected_area)},
       {"chosen_school", chosen(selected_school)},
       {"box_title", box_msg.title},
       {"box_content", box_msg.content},
       {"member", select_member.IsNil() ? Value(Record{}) : Value(MemberRow(select_member))}});
}

void Guild::Init(Lifetime& owner) {
  host::Filters& filters = Use<host::Filters>();
  owner.Keep(
      filters.AddFilter("Mod.Lumiko.Guild.GetMyGuildInfo", [] { Use<Guild>().GetMyInfo(); }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.Guild.ShowPage", [] { Use<Guild>().ShowPage(); }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.GUI.Guild.id", [] {
    Guild& guild = Use<Guild>();
    guild.FollowUser();
    return guild.id ? Value(*guild.id) : Value();
  }));
  owner.Keep(
      filters.AddFilter("Mod.Lumiko.HUD.ClickSchoolyard", [] { Use<Schoolyard>().ShowPage(); }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.Schoolyard.SetAreasTreeData", [](Args arguments) {
    Use<Schoolyard>().AreasTreeData = arguments[0];
  }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.Schoolyard.GetNameByCode", [](Args arguments) {
    const auto names = Use<Schoolyard>().GetNameByCode(arguments[0], arguments[1], arguments[2]);
    return names ? Value(List{(*names)[0], (*names)[1], (*names)[2]}) : Value();
  }));
}

}  // namespace tovimar::lumiko
