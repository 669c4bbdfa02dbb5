#include "Mod/VudodUrove/cellar/MySchool/SchoolRows.h"

#include <algorithm>

#include "Mod/VudodUrove/service/WevoraService/SchoolAndOrg.h"
#include "host/core/Translation.h"

namespace tovimar::vudod::MySchool {
namespace {

constexpr int kUnderReview = 0;

void AppendGroup(List& rows, std::string title, const List& members) {
  if (members.empty()) return;
  rows.push_back(Record{{"element_type", kHeaderRow}, {"title", std::move(title)}});
  rows.insert(rows.end(), members.begin(), members.end());
}

std::string ShownName(const Value& school, bool sameName) {
  std::string name = school["name"].TextOr();
  if (school["status"] == kUnderReview) name += L("（审核中）");
  if (const Value& region = school["region"]; sameName && region.IsRecord()) {
    name += fmt::format("（{}{}{}）", region["state"]["name"].TextOr(),
                        region["city"]["name"].TextOr(), region["county"]["name"].TextOr());
  }
  return school["id"].IsNil() ? name : school["id"].ToString() + ' ' + name;
}

}  // namespace

List GroupOrganisations(const List& organisations) {
  List schools;
  List institutes;
  for (const Value& organisation : organisations) {
    Record row = organisation.Fields();
    row.Merge({{"element_type", kOrganisationRow}, {"fullname", row["fullname"].TextOr()}});
    const bool isSchool = row["type"] == WevoraServiceSchoolAndOrg::kSchoolOrgType;
    if (isSchool) {
      const std::string id = row["schoolId"].IsNil() ? "" : row["schoolId"].ToString();
      row.Merge({{"originName", row["name"]}, {"name", id + ' ' + row["name"].TextOr()}});
    }
    (isSchool ? schools : institutes).push_back(std::move(row));
  }
  List rows;
  AppendGroup(rows, L("我的学校"), schools);
  AppendGroup(rows, L("我的机构"), institutes);
  return rows;
}

List DecorateSchools(const List& schools) {
  List rows;
  for (const Value& school : schools) {
    const bool sameName = std::ranges::any_of(schools, [&](const Value& other) {
      return other["name"] == school["name"] && other["id"] != school["id"];
    });
    const std::string name = school["name"].IsNil() ? "" : ShownName(school, sameName);
    Record row = school.Fields();
    row.Merge({{"sameName", sameName},
               {"originName", school["name"]},
               {"name", name},
               {"text", name},
               {"value", school["id"]}});
    rows.push_back(std::move(row));
  }
  return rows;
}

List RegionOptions(const List& regions, const std::string& placeholder) {
  List options;
  for (const Value& region : regions) {
    options.push_back(Record{{"label", region["name"]}, {"value", region["id"].ToString()}});
  }
  options.push_back(Record{{"label", placeholder}, {"value", "0"}});
  return options;
}

}  // namespace tovimar::vudod::MySchool
