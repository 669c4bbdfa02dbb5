#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/core/Value.h"

namespace tovimar::sqlite {

/// One connection, for one thread at a time.
///
/// Data goes in through "?" parameters only. A boolean is stored as 0 or 1, and a string as text
/// with all its bytes, so write `CAST(? AS BLOB)` where the stored type matters. A row is a record
/// by column name, without its NULL columns. Statements are prepared once and kept.
class Database {
 public:
  /// Makes the file and its folders when they are missing. The path is taken as by fs::Resolve.
  static Result<Database> Open(const std::filesystem::path& path);
  static Result<Database> OpenInMemory();

  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  ~Database();

  /// Several statements without parameters, such as a schema.
  Result<> RunScript(std::string_view sql);
  /// Gives the number of rows that the statement changed.
  Result<std::int64_t> Execute(std::string_view sql, Args parameters = {});
  Result<List> Query(std::string_view sql, Args parameters = {});
  /// The first row; nil when there is none.
  Result<Value> QueryRow(std::string_view sql, Args parameters = {});
  /// For large results: `visit` sees each row's columns by position, and may use the database.
  Result<> ForEachRow(std::string_view sql, Args parameters,
                      const std::function<void(Args columns)>& visit);
  std::int64_t LastInsertId() const;

  /// Keeps all of `work`'s changes, or none when it fails or throws. Transactions may nest.
  Result<> Transaction(const std::function<Result<>()>& work);

 private:
  class Connection;

  explicit Database(std::unique_ptr<Connection> connection);

  std::unique_ptr<Connection> connection_;
};

}  // namespace tovimar::sqlite
