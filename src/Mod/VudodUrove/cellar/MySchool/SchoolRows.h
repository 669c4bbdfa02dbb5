#pragma once

#include <string>

#include "engine/core/Value.h"

/// From the platform's records to the rows that the school pages show.
namespace tovimar::vudod::MySchool {

/// The `element_type` of a row of GroupOrganisations.
inline constexpr int kHeaderRow = 1;
inline constexpr int kOrganisationRow = 2;

/// The schools and then the institutes, each under a header with a `title` if there are any.
List GroupOrganisations(const List& organisations);

/// Search results whose `name` and `text` read "id name（审核中）（region）". The region is there
/// only to tell schools of one name apart; `originName` keeps the name.
List DecorateSchools(const List& schools);

/// Options of a select, with the placeholder, whose value is "0", last.
List RegionOptions(const List& regions, const std::string& placeholder);

}  // namespace tovimar::vudod::MySchool
