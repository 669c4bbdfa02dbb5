#include "Mod/VudodUrove/api/Wevora/Applies.h"

#include "engine/core/Fields.h"

namespace tovimar::vudod::WevoraAppliesApi {
namespace {

constexpr int kAccepted = 1;
constexpr int kRefused = 2;

}  // namespace

void Applies(Id objectId, ObjectType objectType, ApplyType applyType, ReplyCallback done) {
  kWevoraBaseApi.Get({.path = "/applies",
                      .params = {{"objectId", objectId},
                                 {"objectType", ToValue(objectType)},
                                 {"applyType", ToValue(applyType)}}},
                     std::move(done));
}

void AppliesId(Id id, bool isAllow, ReplyCallback done) {
  kWevoraBaseApi.Put({.path = fmt::format("/applies/{}", id),
                      .params = {{"state", isAllow ? kAccepted : kRefused}}},
                     std::move(done));
}

void PostApplies(Id objectId, ObjectType objectType, ApplyType applyType, UserId applyId,
                 std::string_view legend, ReplyCallback done) {
  kWevoraBaseApi.Post({.path = "/applies",
                       .params = {{"objectId", objectId},
                                  {"objectType", ToValue(objectType)},
                                  {"applyType", ToValue(applyType)},
                                  {"applyId", applyId},
                                  {"legend", legend}}},
                      std::move(done));
}

}  // namespace tovimar::vudod::WevoraAppliesApi
