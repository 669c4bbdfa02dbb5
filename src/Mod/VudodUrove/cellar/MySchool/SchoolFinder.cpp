#include "Mod/VudodUrove/cellar/MySchool/SchoolFinder.h"

#include <array>

#include "Mod/VudodUrove/cellar/Common/Account/Pages.h"
#include "Mod/VudodUrove/cellar/MySchool/SchoolRows.h"
#include "Mod/VudodUrove/database/SessionsData.h"
#include "Mod/VudodUrove/store/Store.h"

namespace tovimar::vudod::MySchool {
namespace {

using Service = WevoraServiceSchoolAndOrg;

struct Picker {
  Service::RegionKind kind;
  const char* field;
  const char* handler;
  const char* options;
  const char* placeholder;
};

constexpr std::size_t kProvince = 0;
constexpr std::size_t kCity = 1;
constexpr std::array<Picker, 3> kPickers{{
    {Service::RegionKind::Province, "province", "pick_province", "province_list_datasource", "省"},
    {Service::RegionKind::City, "city", "pick_city", "city_list_datasource", "市"},
    {Service::RegionKind::Area, "area", "pick_area", "area_list_datasource", "区（县、镇、街道）"},
}};
constexpr char kNothing[] = "0";

List KindOptions() {
  List kinds{Record{{"label", L("学校类型")}, {"value", kNothing}}};
  for (const char* kind : {"小学", "中学", "大学", "综合"}) {
    kinds.push_back(Record{{"label", L(kind)}, {"value", kind}});
  }
  return kinds;
}

}  // namespace

SchoolFinder& SchoolFinder::AttachTo(host::Page& page, Found found) {
  const auto owned = std::make_shared<SchoolFinder>(page, std::move(found));
  page.WhileOpen().Keep(Subscription([owned] {}));
  SchoolFinder& finder = *owned;

  for (std::size_t level = 0; level < kPickers.size(); ++level) {
    finder.Fill(level, {});
    page.On(kPickers.at(level).handler, [&finder, level] {
      finder.OnPicked(level);
      finder.GetSearchSchoolResult();
    });
  }
  page.SetValues({{"kinds", KindOptions()}, {"kind", kNothing}});
  page.On("pick_kind", [&finder] { finder.GetSearchSchoolResult(); });
  page.On("search",
          [&finder, &page] { finder.GetSearchSchoolResultByName(page.GetText("search_text")); });
  return finder;
}

void SchoolFinder::GetProvinces(Callback<> loaded) { Load(kProvince, std::move(loaded)); }

void SchoolFinder::PresetFromUser() {
  // With the provinces every region has arrived, so the further lists load at once.
  const Value info = Use<Store>().GetOr(keys::kRegion)["info"];
  if (!Pick(kProvince, info["state"]["id"].ToInteger()) ||
      !Pick(kCity, info["city"]["id"].ToInteger())) {
    return;
  }

  const Id lastSchoolId = SessionsData::GetAnonymousInfo()["lastSchoolId"].ToInteger().value_or(0);
  if (lastSchoolId == 0) return GetSearchSchoolResult();
  page_.SetValue("search_text", std::to_string(lastSchoolId));
  GetSearchSchoolResultByName(page_.GetText("search_text"));
}

Id SchoolFinder::Picked(std::size_t level) const {
  return text::ParseInteger(page_.GetText(kPickers.at(level).field)).value_or(0);
}

Id SchoolFinder::CurrentRegion() const {
  for (std::size_t level = kPickers.size(); level-- > 0;) {
    if (const Id region = Picked(level)) return region;
  }
  return 0;
}

std::optional<std::string> SchoolFinder::Kind() const {
  const std::string kind = page_.GetText("kind");
  return kind == kNothing ? std::nullopt : std::optional(kind);
}

void SchoolFinder::Fill(std::size_t level, const List& regions) {
  const Picker& picker = kPickers.at(level);
  page_.SetValue(picker.options, RegionOptions(regions, L(picker.placeholder)));
  page_.SetValue(picker.field, kNothing);
}

void SchoolFinder::Load(std::size_t level, Callback<> loaded) {
  const auto parent = level == kProvince ? std::nullopt : std::optional(Picked(level - 1));
  Use<Service>().GetSchoolRegion(
      kPickers.at(level).kind, parent,
      lifetime_.Bind([this, level, loaded = std::move(loaded),
                      answered = account::ExpectAnswer(page_)](const List& regions) {
        answered();
        Fill(level, regions);
        loaded();
      }));
}

void SchoolFinder::OnPicked(std::size_t level) {
  for (std::size_t below = level + 1; below < kPickers.size(); ++below) Fill(below, {});
  if (level + 1 < kPickers.size() && Picked(level) != 0) Load(level + 1);
}

bool SchoolFinder::Pick(std::size_t level, std::optional<Id> regionId) {
  if (!regionId) return false;
  const Picker& picker = kPickers.at(level);
  const std::string value = std::to_string(*regionId);
  const Value options = page_.GetValue(picker.options);
  const auto isIt = [&](const Value& option) { return option["value"] == value; };
  if (std::ranges::none_of(options.Items(), isIt)) return false;
  page_.SetValue(picker.field, value);
  OnPicked(level);
  return true;
}

SchoolFinder::Found SchoolFinder::AwaitSchools() {
  search_.Reset();
  const Found show =
      search_.Bind([this](const List& schools) { found_(DecorateSchools(schools)); });
  return [show, answered = account::ExpectAnswer(page_)](const List& schools) {
    answered();
    show(schools);
  };
}

void SchoolFinder::GetSearchSchoolResult() {
  if (!found_ || CurrentRegion() == 0) return;
  Use<Service>().SearchSchool(CurrentRegion(), Kind(), AwaitSchools());
}

void SchoolFinder::GetSearchSchoolResultByName(std::string_view text) {
  if (text.empty()) return AwaitSchools()({});
  const std::string name(text::Trim(text));
  if (const auto number = text::ParseInteger(name)) {
    return Use<Service>().SearchSchoolBySchoolId(*number, AwaitSchools());
  }
  Use<Service>().SearchSchoolByName(name, CurrentRegion(), Kind(), AwaitSchools());
}

}  // namespace tovimar::vudod::MySchool
