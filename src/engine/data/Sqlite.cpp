#include "engine/data/Sqlite.h"

#include <string>

#include <sqlite3.h>

#include "engine/core/ScopeExit.h"
#include "engine/core/Text.h"
#include "engine/fs/Files.h"

namespace tovimar::sqlite {
namespace {

constexpr int kBusyMilliseconds = 5000;

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

int Bind(sqlite3_stmt* statement, int position, const Value& value) {
  switch (value.GetType()) {
    case Value::Type::Nil:
      return sqlite3_bind_null(statement, position);
    case Value::Type::Bool:
      return sqlite3_bind_int(statement, position, value.IsTruthy());
    case Value::Type::Integer:
      return sqlite3_bind_int64(statement, position, *value.AsInteger());
    case Value::Type::Real:
      return sqlite3_bind_double(statement, position, *value.AsNumber());
    case Value::Type::String:
      return sqlite3_bind_text64(statement, position, value.AsString()->data(),
                                 value.AsString()->size(), SQLITE_STATIC, SQLITE_UTF8);
    default:
      return SQLITE_MISMATCH;
  }
}

Value Column(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
      return {};
    case SQLITE_INTEGER:
      return sqlite3_column_int64(statement, column);
    case SQLITE_FLOAT:
      return sqlite3_column_double(statement, column);
    default: {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
      return std::string_view(bytes, sqlite3_column_bytes(statement, column));
    }
  }
}

}  // namespace

class Database::Connection {
 public:
  static Result<Database> Open(const std::string& name) {
    auto connection = std::make_unique<Connection>();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    sqlite3*& handle = connection->handle_;
    // Reading the schema is what finds out that a file is no database.
    if (sqlite3_open_v2(name.c_str(), &handle, flags, nullptr) != SQLITE_OK ||
        sqlite3_busy_timeout(handle, kBusyMilliseconds) != SQLITE_OK ||
        !connection->RunScript("PRAGMA foreign_keys = ON; SELECT count(*) FROM sqlite_master")) {
      return Fail("cannot open the database {}: {}", name, sqlite3_errmsg(handle));
    }
    return Database(std::move(connection));
  }

  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    idle_.clear();
    sqlite3_close(handle_);
  }

  sqlite3* Handle() const { return handle_; }

  Result<> RunScript(std::string_view sql) {
    const int status = sqlite3_exec(handle_, std::string(sql).c_str(), nullptr, nullptr, nullptr);
    if (status != SQLITE_OK) return LastError();
    return {};
  }

  Result<> Run(std::string_view sql, Args parameters,
               const std::function<void(sqlite3_stmt*)>& onRow) {
    auto taken = Take(sql);
    if (!taken) return taken.GetError();
    sqlite3_stmt* statement = taken->get();
    const ScopeExit giveBack([&] {
      sqlite3_reset(statement);
      sqlite3_clear_bindings(statement);
      idle_.try_emplace(std::string(sql), std::move(*taken));
    });

    const int count = sqlite3_bind_parameter_count(statement);
    if (std::cmp_not_equal(count, parameters.size())) {
      return Fail("the statement takes {} parameters, not {}", count, parameters.size());
    }
    for (int i = 0; i < count; ++i) {
      const int status = Bind(statement, i + 1, parameters[i]);
      if (status != SQLITE_OK) return Fail("parameter {}: {}", i + 1, sqlite3_errstr(status));
    }
    int status = sqlite3_step(statement);
    for (; status == SQLITE_ROW; status = sqlite3_step(statement)) onRow(statement);
    if (status != SQLITE_DONE) return LastError();
    return {};
  }

 private:
  Error LastError() const { return Fail("database error: {}", sqlite3_errmsg(handle_)); }

  /// A statement leaves the cache while it runs, so a row's visitor may run the same text.
  Result<Statement> Take(std::string_view sql) {
    if (const auto idle = idle_.find(sql); idle != idle_.end()) {
      return std::move(idle_.extract(idle).mapped());
    }
    sqlite3_stmt* prepared = nullptr;
    const char* rest = nullptr;
    if (sqlite3_prepare_v2(handle_, sql.data(), static_cast<int>(sql.size()), &prepared, &rest) !=
        SQLITE_OK) {
      return LastError();
    }
    Statement statement(prepared, sqlite3_finalize);
    if (!statement || !text::Trim({rest, sql.data() + sql.size()}).empty()) {
      return Fail("the text must be exactly one statement");
    }
    return statement;
  }

  sqlite3* handle_ = nullptr;
  StringMap<Statement> idle_;
};

Database::Database(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}
Database::Database(Database&& other) noexcept = default;
Database& Database::operator=(Database&& other) noexcept = default;
Database::~Database() = default;

Result<Database> Database::Open(const std::filesystem::path& path) {
  const fs::Path file = fs::Resolve(path);
  if (const auto made = fs::CreateFolder(file.parent_path()); !made) return made.GetError();
  return Connection::Open(file.string());
}

Result<Database> Database::OpenInMemory() { return Connection::Open(":memory:"); }

Result<> Database::RunScript(std::string_view sql) { return connection_->RunScript(sql); }

Result<std::int64_t> Database::Execute(std::string_view sql, Args parameters) {
  const auto ran = connection_->Run(sql, parameters, [](sqlite3_stmt*) {});
  if (!ran) return ran.GetError();
  return sqlite3_changes64(connection_->Handle());
}

Result<List> Database::Query(std::string_view sql, Args parameters) {
  List rows;
  const auto ran = connection_->Run(sql, parameters, [&](sqlite3_stmt* statement) {
    Record row;
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      row.Set(sqlite3_column_name(statement, column), Column(statement, column));
    }
    rows.emplace_back(std::move(row));
  });
  if (!ran) return ran.GetError();
  return rows;
}

Result<Value> Database::QueryRow(std::string_view sql, Args parameters) {
  const auto rows = Query(sql, parameters);
  if (!rows) return rows.GetError();
  return rows->empty() ? Value() : rows->front();
}

Result<> Database::ForEachRow(std::string_view sql, Args parameters,
                              const std::function<void(Args)>& visit) {
  List columns;
  return connection_->Run(sql, parameters, [&](sqlite3_stmt* statement) {
    columns.clear();
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      columns.push_back(Column(statement, column));
    }
    visit(columns);
  });
}

std::int64_t Database::LastInsertId() const {
  return sqlite3_last_insert_rowid(connection_->Handle());
}

Result<> Database::Transaction(const std::function<Result<>()>& work) {
  const bool outermost = sqlite3_get_autocommit(connection_->Handle()) != 0;
  if (auto begun = RunScript(outermost ? "BEGIN IMMEDIATE" : "SAVEPOINT nested"); !begun)
    return begun;

  bool kept = false;
  const ScopeExit undo([&] {
    // It fails only when the database has rolled back by itself.
    if (!kept)
      static_cast<void>(RunScript(outermost ? "ROLLBACK" : "ROLLBACK TO nested; RELEASE nested"));
  });
  Result<> outcome = work();
  if (outcome) outcome = RunScript(outermost ? "COMMIT" : "RELEASE nested");
  kept = static_cast<bool>(outcome);
  return outcome;
}

}  // namespace tovimar::sqlite
