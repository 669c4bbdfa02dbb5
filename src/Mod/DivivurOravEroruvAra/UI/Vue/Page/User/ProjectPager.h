#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "Mod/DivivurOravEroruvAra/UI/Vue/Scope.h"
#include "engine/core/Lifetime.h"
#include "host/online/WevoraApi.h"

namespace tovimar::ruz::ui {

/// Fills the user page's `ProjectList`, one page at each call. Answers that come after it has ended
/// are dropped.
class ProjectPager {
 public:
  enum class Source { Works, Favorites };

  /// The `objectType` of a project.
  static constexpr int kProjectObject = 5;

  ProjectPager(std::weak_ptr<Scope> data, Source source)
      : data_(std::move(data)), source_(source) {}

  /// Does nothing while a page is under way, after the last, and before the user is known.
  void NextPage();
  /// In the list of the page's `data`, from 1.
  static std::optional<std::int64_t> FindProject(Scope& data, const Value& id);

 private:
  void OnPage(const host::wevora::Answer& answer, const Value& userId);
  void AddWorks(Scope& data, List projects);
  void AddPage(const List& projects, const List& favoriteIds);
  void Finish(bool finished);

  std::weak_ptr<Scope> data_;
  const Source source_;
  int page_ = 1;
  std::optional<std::int64_t> total_;
  bool finished_ = false;
  bool requesting_ = false;
  Lifetime lifetime_;
};

}  // namespace tovimar::ruz::ui
