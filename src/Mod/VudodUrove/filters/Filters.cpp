/*
 * Registers each row of the tables as a host filter and gives the registration to `owner`, which
 * decides how long it stays.
 */
#include "Mod/VudodUrove/filters/Filters.h"

#include "engine/runtime/State.h"
#include "host/core/Filters.h"

namespace tovimar::vudod::Filters {

void Init(Lifetime& owner) {
  for (const Table& table : {PublishedFilters(), HostHooks(), QueryFilters(), SyncFilters(),
                             WorldListFilters(), ProjectFilters()}) {
    for (const Row& row : table) owner.Keep(Use<host::Filters>().AddFilter(row.name, row.handler));
  }
}

}  // namespace tovimar::vudod::Filters
