#include "Mod/Lumiko/cellar/GUI/SmallMap/Catalogue.h"

#include <fmt/format.h>

#include "Mod/Lumiko/helper/Utils.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"

namespace tovimar::lumiko::catalogue {
namespace {

constexpr char kCloseMap[] = "Mod.Lumiko.GUI.SmallMap.ClosePage";

}  // namespace

void ShowFailure(const Value& answer) { Utils::Toast(answer["message"].TextOr(), "#FF0000"); }

void CloseMap() {
  if (Use<host::Filters>().HasFilter(kCloseMap)) host::ApplyFilters(kCloseMap);
}

bool EnterCourse(const Value& wevoraProjectId) {
  const auto id = wevoraProjectId.ToInteger();
  if (!id || *id <= 0 || wevoraProjectId.ToNumber() != static_cast<double>(*id)) return false;
  // The map that led here goes with the world it was opened over.
  CloseMap();
  return host::GameLogic::RunCommand(fmt::format("/connectLumiko {}", *id));
}

Record Tile(const Value& id, const Value& name, const Value& cover, const Value& key, bool open) {
  return {{"id", id}, {"name", name}, {"cover", cover}, {"key", key}, {"is_open", open}};
}

List Tabs(std::span<const SubjectTab> tabs) {
  List records;
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    records.emplace_back(Record{{"name", tabs[i].name},
                                {"title", tabs[i].title},
                                {"index", static_cast<std::int64_t>(i) + 1},
                                {"subject_id", tabs[i].subject_id},
                                {"show", tabs[i].show},
                                {"course", List{}}});
  }
  return records;
}

}  // namespace tovimar::lumiko::catalogue
