#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

/// Everything that the mod registers with the host's filters, as tables. A handler only converts
/// between the filter's values and a typed operation, and gives nil unless it returns something.
namespace tovimar::vudod::Filters {

/// Installs every table for as long as `owner` lives.
void Init(Lifetime& owner);

struct Row {
  template <typename F>
  Row(std::string_view filter, F function)
      : name(filter), handler(MakeFunction(std::move(function))) {}

  std::string_view name;
  Value handler;
};

using Table = std::vector<Row>;

/// Applied by the host at fixed points of its flow, to replace a page or to report an event.
Table HostHooks();
/// Short names under which the host and other mods read the mod's state or start a service.
Table QueryFilters();
/// Services under "area.module.operation".
Table PublishedFilters();
/// The files and tags of local worlds, their comparison and their upload.
Table SyncFilters();
/// The world list, and sharing a world.
Table WorldListFilters();
/// Entering and leaving a project's world, and its menu.
Table ProjectFilters();

}  // namespace tovimar::vudod::Filters
