#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/data/Sqlite.h"

namespace tovimar::local {

/// For a failure of the server's own disk or database, which ends the request with a 500.
template <typename T>
T OrThrow(Result<T> result) {
  if (!result) throw std::runtime_error(result.Message());
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

/// The platform's database. A failure is thrown, as by OrThrow.
class Store {
 public:
  static Result<std::shared_ptr<Store>> Open(const std::filesystem::path& file);
  /// With another service's tables, which `prepare` makes or brings up to date.
  static Result<std::shared_ptr<Store>> Open(const std::filesystem::path& file,
                                             Result<> (*prepare)(sqlite::Database&));
  explicit Store(sqlite::Database database) : database_(std::move(database)) {}

  List Rows(std::string_view sql, Args parameters = {});
  /// The first row, and its first column; nil when there is none.
  Value Row(std::string_view sql, Args parameters = {});
  Value Cell(std::string_view sql, Args parameters = {});
  bool Has(std::string_view sql, Args parameters = {}) { return !Row(sql, parameters).IsNil(); }
  /// Gives the number of rows changed.
  std::int64_t Run(std::string_view sql, Args parameters = {});
  /// Gives the new row's id.
  std::int64_t Insert(std::string_view sql, Args parameters);
  /// Undoes `work`'s changes when it throws.
  void Atomically(const std::function<void()>& work);

 private:
  sqlite::Database database_;
};

/// The current state's store.
Store& Db();

/// A column that holds a record as JSON; empty for any other content.
Record JsonColumn(const Value& column);

}  // namespace tovimar::local
