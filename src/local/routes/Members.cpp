#include "engine/core/Fields.h"
#include "local/routes/Routes.h"
#include "local/state/Projects.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local::routes {
namespace {

enum class ApplyState { Waiting, Accepted, Refused };

Project ProjectOf(const Call& call) {
  Require(call.Integer("objectType") == Project::kObjectType, Reason::BadArguments,
          "参数错误：objectType");
  return Project::WithId(call.Integer("objectId"));
}

Reply ListMembers(const Call& call) {
  return Ok(Db().Rows(
      "SELECT m.id, projectId AS objectId, userId AS memberId, userId, username, nickname, "
      "m.createdAt "
      "FROM members m JOIN users u ON u.id = userId WHERE projectId = ? ORDER BY m.id",
      {ProjectOf(call).id}));
}

Reply AddSeveral(const Call& call) {
  const User user = call.Caller();
  const Project project = ProjectOf(call);
  project.RequireOwner(user);
  std::vector<User> added;
  for (const Value& id : call["memberIds"].Items()) {
    added.push_back(accounts::WithId(id.ToInteger().value_or(0)));
  }
  Require(!added.empty(), Reason::BadArguments, "参数错误：memberIds");
  for (const User& member : added) project.AddMember(member.id);
  return Done();
}

/// The owner may remove anybody else, and a member may leave.
Reply RemoveMember(const Call& call) {
  const User user = call.Caller();
  const Value member = Db().Row("SELECT * FROM members WHERE id = ?", {call.Integer("id")});
  Require(!member.IsNil(), Reason::NotFound, "成员不存在");
  const Project project = Project::WithId(*member["projectId"].AsInteger());
  if (member["userId"] != user.id) project.RequireOwner(user);
  Require(member["userId"] != project.ownerId, Reason::NotAllowed, "不能移除项目的创建者");
  Db().Run("DELETE FROM members WHERE id = ?", {member["id"]});
  Db().Run("DELETE FROM locks WHERE projectId = ? AND userId = ?", {project.id, member["userId"]});
  return Done();
}

/// Members see every request, others only their own.
Reply ListApplies(const Call& call) {
  const User user = call.Caller();
  const Project project = ProjectOf(call);
  List applies = Db().Rows(
      "SELECT id, projectId AS objectId, userId AS applyId, legend, state, updatedAt FROM applies "
      "WHERE projectId = ? AND (? OR userId = ?) ORDER BY id",
      {project.id, project.HasMember(user), user.id});
  for (Value& apply : applies)
    apply.Set("object", ToValue(accounts::WithId(*apply["applyId"].AsInteger())));
  return Ok(applies);
}

/// Asking again replaces the earlier request.
Reply Apply(const Call& call) {
  const User user = call.Caller();
  const Project project = ProjectOf(call);
  Require(call.Integer("applyId") == user.id, Reason::NotAllowed, "只能为自己提交申请");
  Require(!project.HasMember(user), Reason::Taken, "您已经是该项目的成员");
  return Ok(Db().Row(
      "REPLACE INTO applies(projectId, userId, legend, state, updatedAt) VALUES(?, ?, ?, ?, ?) "
      "RETURNING id, legend, state, updatedAt",
      {project.id, user.id, call["legend"].TextOr(), ToValue(ApplyState::Waiting),
       Here().Timestamp()}));
}

Reply Decide(const Call& call) {
  const User user = call.Caller();
  const Value apply = Db().Row("SELECT * FROM applies WHERE id = ?", {call.Integer("id")});
  Require(!apply.IsNil(), Reason::NotFound, "申请不存在");
  const Project project = Project::WithId(*apply["projectId"].AsInteger());
  project.RequireOwner(user);
  const auto state = FromValue<ApplyState>(call["state"]);
  Require(state == ApplyState::Accepted || state == ApplyState::Refused, Reason::BadArguments,
          "参数错误：state");

  Db().Run("UPDATE applies SET state = ?, updatedAt = ? WHERE id = ?",
           {ToValue(state), Here().Timestamp(), apply["id"]});
  if (state == ApplyState::Accepted) project.AddMember(*apply["userId"].AsInteger());
  return Done();
}

}  // namespace

void AddMembers(Router& router) {
  router.Add(kCoreApi, {
                           {"GET", "/members", ListMembers},
                           {"POST", "/members/bulk", AddSeveral},
                           {"DELETE", "/members/{id}", RemoveMember},
                           {"GET", "/applies", ListApplies},
                           {"POST", "/applies", Apply},
                           {"PUT", "/applies/{id}", Decide},
                       });
}

}  // namespace tovimar::local::routes
