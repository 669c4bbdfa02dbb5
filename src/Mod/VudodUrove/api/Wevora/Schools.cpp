/*
 * Searches schools by name, region, type or id, and lists a school's classes. Both searches use
 * the same path and differ only in their parameters.
 */
#include "Mod/VudodUrove/api/Wevora/Schools.h"

#include "Mod/VudodUrove/helper/Texts.h"

namespace tovimar::vudod::WevoraSchoolsApi {
namespace {

// Encodes a text criterion for the query string. An absent one becomes an empty `Value`, which
// keeps it distinct from an empty text.
Value Encoded(const std::optional<std::string>& text) {
  return text ? Value(Utils::EncodeURIComponent(*text)) : Value();
}

}  // namespace

void GetList(const Query& query, ReplyCallback done) {
  kWevoraBaseApi.Get({.path = "/schools",
                      .params = {{"name", Encoded(query.name)},
                                 {"regionId", query.regionId},
                                 {"type", Encoded(query.type)}}},
                     std::move(done));
}

void GetSchoolById(Id id, ReplyCallback done) {
  kWevoraBaseApi.Get({.path = "/schools", .params = {{"id", id}}}, std::move(done));
}

void Classes(Id schoolId, ReplyCallback done) {
  kWevoraBaseApi.Get({.path = fmt::format("/schools/{}/classes", schoolId)}, std::move(done));
}

}  // namespace tovimar::vudod::WevoraSchoolsApi
