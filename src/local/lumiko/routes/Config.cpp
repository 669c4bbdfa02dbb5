#include "engine/data/Json.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Store.h"

// The basic configuration is whatever the table `config` holds; nothing sets it but the database.

namespace tovimar::local::lumiko::routes {
namespace {

Reply BasicConfig(const Call&) {
  Record members;
  for (const Value& row : Db().Rows("SELECT name, value FROM config ORDER BY name")) {
    members.Set(row["name"].TextOr(), json::Decode(row["value"].TextOr()).ValueOr({}));
  }
  return Answer(members);
}

}  // namespace

void AddConfig(Router& router) { router.Add(kApi, {{"GET", "/config/basic", BasicConfig}}); }

}  // namespace tovimar::local::lumiko::routes
