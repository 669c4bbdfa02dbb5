/*
 * Connects an exporter to the host's export dialog through two filters, and copies the selected
 * blocks into the form that exporters use.
 */
#include "common/export/Exporter.h"

#include "host/core/GameLogic.h"
#include "host/view/SelectionManager.h"

namespace tovimar::common {

void RegisterExporter(Lifetime& owner, Exporter exporter) {
  host::Filters& filters = host::GameLogic::GetFilters();
  // Built before the second filter takes the exporter by move, which would leave these strings
  // unusable.
  const Value entry =
      Record{{"id", exporter.id}, {"title", exporter.title}, {"desc", exporter.desc}};
  owner.Keep(filters.AddFilter("GetExporters", [entry](Args arguments) {
    Value exporters = arguments[0];
    exporters.Push(entry);
    return exporters;
  }));
  owner.Keep(filters.AddFilter("select_exporter", [exporter = std::move(exporter)](Args arguments) {
    // Another exporter's id passes through unchanged for the filters after this one; an empty
    // value marks the choice as handled.
    if (arguments[0] != exporter.id) return arguments[0];
    exporter.onChosen();
    return Value();
  }));
}

std::vector<BlockRow> GetSelectedBlocks() {
  std::vector<BlockRow> rows;
  for (host::BlockRow& row : Use<host::SelectionManager>().GetSelectedBlocks()) {
    rows.push_back({row.pos, row.block.id, row.block.data, std::move(row.entityData)});
  }
  return rows;
}

}  // namespace tovimar::common
