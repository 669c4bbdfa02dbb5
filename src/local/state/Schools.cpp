#include "local/state/Schools.h"

#include "local/state/Store.h"

namespace tovimar::local::schools {
namespace {

Value FindRegion(const Value& id) { return Db().Row("SELECT * FROM regions WHERE id = ?", {id}); }

}  // namespace

Value Find(const Value& id) {
  Value school = Db().Row("SELECT * FROM schools WHERE id = ?", {id});
  if (school.IsNil()) return school;

  Value area = FindRegion(school["regionId"]);
  Record region = area.Fields();
  for (const auto& [level, name] : {std::pair(4, "county"), std::pair(3, "city"),
                                    std::pair(2, "state"), std::pair(1, "country")}) {
    if (area["level"] != level) continue;
    region.Set(name, area);
    area = FindRegion(area["parentId"]);
  }
  school.Set("region", std::move(region));
  return school;
}

}  // namespace tovimar::local::schools
