/*
 * Sends membership requests for an object to the platform and hands each reply to the caller's
 * callback. Listing and adding name the object by id and type together, while deletion needs just
 * the membership's own id.
 */
#include "Mod/VudodUrove/api/Wevora/Members.h"

#include "engine/core/Fields.h"

namespace tovimar::vudod::WevoraMembersApi {

void Members(Id objectId, ObjectType objectType, std::optional<Id> groupId, ReplyCallback done) {
  kWevoraBaseApi.Get({.path = "/members",
                      .params = {{"objectId", objectId},
                                 {"objectType", ToValue(objectType)},
                                 {"groupId", groupId}}},
                     std::move(done));
}

void DeleteMembersId(Id id, ReplyCallback done) {
  kWevoraBaseApi.Delete({.path = fmt::format("/members/{}", id)}, std::move(done));
}

void Bulk(Id objectId, ObjectType objectType, const std::vector<UserId>& memberIds,
          ReplyCallback done) {
  // With no users to add, this returns before the request is built, so `done` never runs and a
  // caller must not wait for it.
  if (memberIds.empty()) return;
  kWevoraBaseApi.Post({.path = "/members/bulk",
                       .params = {{"objectId", objectId},
                                  {"objectType", ToValue(objectType)},
                                  {"memberIds", ToValue(memberIds)}}},
                      std::move(done));
}

}  // namespace tovimar::vudod::WevoraMembersApi
