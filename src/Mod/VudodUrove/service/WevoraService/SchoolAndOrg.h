#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Mod/VudodUrove/service/Reply.h"
#include "Mod/VudodUrove/store/Ids.h"

namespace tovimar::vudod {

/// The user's school and organisations, and the search for a school:
/// `Use<WevoraServiceSchoolAndOrg>()`. Records are passed on as the platform gave them.
class WevoraServiceSchoolAndOrg {
 public:
  enum class RegionKind { Province, City, Area };
  /// The `type` of an organisation that is a school.
  static constexpr int kSchoolOrgType = 4;

  // These always answer; a failure gives an empty record or list.
  void GetUserAllSchools(Callback<const Record&> done);
  void GetUserAllOrgs(Callback<const List&> done);
  void GetMyAllOrgsAndSchools(Callback<const Record&, const List&> done);

  /// Provinces have no parent. Answers at once when the regions were fetched before, and never
  /// when the fetch fails.
  void GetSchoolRegion(RegionKind kind, std::optional<Id> parentId, Callback<const List&> done);

  // These answer with the schools found, and never on failure.
  void SearchSchool(std::optional<Id> regionId, const std::optional<std::string>& kind,
                    Callback<const List&> done);
  void SearchSchoolByName(const std::string& name, std::optional<Id> regionId,
                          const std::optional<std::string>& kind, Callback<const List&> done);
  void SearchSchoolBySchoolId(Id schoolId, Callback<const List&> done);

  /// With a callback it also refreshes the host's copy of the user's school.
  void ChangeSchool(Id schoolId, Callback<bool> done = {});
  void SchoolRegister(std::string_view kind, Id regionId, std::string_view name,
                      ReplyCallback done = {});
  void GetMyClassList(Id schoolId, ReplyCallback done);

 private:
  /// The first answer of the run.
  std::optional<Value> regions_;
};

}  // namespace tovimar::vudod
