#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "Mod/VudodUrove/service/WevoraService/SchoolAndOrg.h"
#include "host/ui/Page.h"

namespace tovimar::vudod::MySchool {

/// Serves a page's pickers ("Pickers.html") and its search box. It lives as long as that is open.
class SchoolFinder {
 public:
  using Found = Callback<const List&>;

  /// `found` gets the decorated rows of each search. Without it, picking starts no search.
  static SchoolFinder& AttachTo(host::Page& page, Found found = {});
  SchoolFinder(host::Page& page, Found found) : page_(page), found_(std::move(found)) {}

  void GetProvinces(Callback<> loaded = {});
  /// Picks the user's province and city, and searches that or else the school joined last.
  void PresetFromUser();

  /// The narrowest region that is picked; 0 for none.
  Id CurrentRegion() const;
  std::optional<std::string> Kind() const;

  void GetSearchSchoolResult();
  /// By number if the text is one. An empty text empties the result.
  void GetSearchSchoolResultByName(std::string_view text);

 private:
  Id Picked(std::size_t level) const;
  /// Empties the pickers below that one and loads the next.
  void OnPicked(std::size_t level);
  void Fill(std::size_t level, const List& regions);
  void Load(std::size_t level, Callback<> loaded = {});
  /// False when the picker does not offer that region.
  bool Pick(std::size_t level, std::optional<Id> regionId);
  Found AwaitSchools();

  host::Page& page_;
  Found found_;
  /// A newer search drops the answer to an older one.
  Lifetime search_;
  Lifetime lifetime_;
};

}  // namespace tovimar::vudod::MySchool
