#include "local/state/Store.h"

#include "engine/data/Json.h"
#include "engine/fs/Files.h"
#include "engine/runtime/State.h"
#include "local/state/Refusal.h"
#include "local/state/Schema.h"

namespace tovimar::local {
namespace {

/// The database holds no lists or records, so one among the parameters is an argument of a request
/// that came with the wrong type: the caller's fault, whichever route read it.
Args Scalars(Args parameters) {
  for (const Value& parameter : parameters) {
    if (parameter.IsList() || parameter.IsRecord()) throw Refusal(Reason::BadArguments, "参数错误");
  }
  return parameters;
}

}  // namespace

Result<std::shared_ptr<Store>> Store::Open(const std::filesystem::path& file) {
  return Open(file, PrepareSchema);
}

Result<std::shared_ptr<Store>> Store::Open(const std::filesystem::path& file,
                                           Result<> (*prepare)(sqlite::Database&)) {
  // It holds the signing key, so only its owner may read it.
  if (!fs::Exists(file)) {
    const auto made =
        fs::WriteFile(file, "", {.ownerOnly = true, .replace = false, .durable = false});
    if (!made) return made.GetError();
  }
  auto database = sqlite::Database::Open(file);
  if (!database) return database.GetError();
  if (const auto prepared = prepare(*database); !prepared) return prepared.GetError();
  return std::make_shared<Store>(std::move(*database));
}

List Store::Rows(std::string_view sql, Args parameters) {
  return OrThrow(database_.Query(sql, Scalars(parameters)));
}

Value Store::Row(std::string_view sql, Args parameters) {
  return OrThrow(database_.QueryRow(sql, Scalars(parameters)));
}

Value Store::Cell(std::string_view sql, Args parameters) {
  const Value row = Row(sql, parameters);
  return row.Fields().empty() ? Value() : row.Fields().begin()->second;
}

std::int64_t Store::Run(std::string_view sql, Args parameters) {
  return OrThrow(database_.Execute(sql, Scalars(parameters)));
}

std::int64_t Store::Insert(std::string_view sql, Args parameters) {
  Run(sql, parameters);
  return database_.LastInsertId();
}

void Store::Atomically(const std::function<void()>& work) {
  OrThrow(database_.Transaction([&] {
    work();
    return Result<>();
  }));
}

Store& Db() { return Use<Store>(); }

Record JsonColumn(const Value& column) {
  return json::Decode(column.TextOr()).ValueOr({}).Fields();
}

}  // namespace tovimar::local
