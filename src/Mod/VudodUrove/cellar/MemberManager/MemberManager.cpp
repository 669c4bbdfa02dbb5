#include "Mod/VudodUrove/cellar/MemberManager/MemberManager.h"

#include "Mod/VudodUrove/cellar/LoginModal/LoginModal.h"
#include "Mod/VudodUrove/helper/Dates.h"
#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/helper/Windows.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "Mod/VudodUrove/service/WevoraService/Verification.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/runtime/Time.h"
#include "host/core/Translation.h"
#include "host/ui/MessageBox.h"
#include "host/ui/PageManager.h"

namespace tovimar::vudod {
namespace {

constexpr char kNamesField[] = "edit_member_list";
constexpr int kPending = 0;

std::string DateOf(const Value& time) {
  return FormatTime("%Y/%m/%d", ToLocalTime(Utils::UnifiedTimestampFormat(time.TextOr())));
}

void SetPageValue(std::string_view name, Value value) {
  if (const auto page = host::FindPage(MemberManager::kPageName))
    page->SetValue(name, std::move(value));
}

/// Shows a row for each record of an answer that `makeRow` does not give nil for.
ReplyCallback ShowRows(std::string_view listName, Value (*makeRow)(const Value&)) {
  return [listName, makeRow](const Reply& reply) {
    if (!reply.data.IsList()) return;
    List rows;
    for (const Value& record : reply.data.Items()) {
      if (Value row = makeRow(record); !row.IsNil()) rows.push_back(std::move(row));
    }
    SetPageValue(listName, std::move(rows));
  };
}

Value ApplyRow(const Value& apply) {
  const Value& applicant = apply["object"]["username"];
  if (!applicant.IsString() || apply["state"] != kPending) return {};
  return Record{{"username", applicant},
                {"message", apply["legend"].TextOr()},
                {"date", DateOf(apply["updatedAt"])},
                {"id", apply["id"]}};
}

Value MemberRow(const Value& member) {
  if (member["username"] == Use<Store>().GetOr(keys::kUsername)) return {};
  return Record{{"username", member["username"]},
                {"id", member["id"]},
                {"date", DateOf(member["createdAt"])}};
}

void OnBatchAdded(const Reply& reply) {
  if (!reply.Ok()) return NoticeFailure(L("批量添加用户失败"));
  NoticeSuccess(L("批量添加用户成功"));
  SetPageValue(kNamesField, "");
  MemberManager::GetMembers();
}

void ShowApplyForm() {
  const auto world = GetEnteredWorld();
  if (world && world->user.id && world->user.id == Use<Store>().Get(keys::kUserId)) {
    host::ShowMessageBox({.text = L("此项属于你，无需申请")});
    return;
  }
  const auto page = Utils::ShowWindow({.url = "(ws)MemberManager/Apply.html",
                                       .name = MemberManager::kApplyPageName,
                                       .width = 400,
                                       .height = 260});
  if (!page) return;
  page->Focus("message");
  page->On("apply", [page] { MemberManager::Apply(page->GetText("message")); });
}

}  // namespace

void MemberManager::Show() {
  const auto page = Utils::ShowWindow(
      {.url = "(ws)MemberManager", .name = kPageName, .width = 500, .height = 320});
  if (!page) return;
  page->SetValue("sel", 1);
  page->On("handle_apply",
           [](Args args) { HandleApply(args[0].AsInteger().value_or(0), args[1].IsTruthy()); });
  page->On("remove_user", [](Args args) { RemoveUser(args[0].AsInteger().value_or(0)); });
  page->On("add_users", [this, page] {
    AddUsers(text::Words(text::ReplaceAll(page->GetText(kNamesField), "，", ","), " ,;\t\r\n"));
  });
  GetApplyList();
  GetMembers();
}

void MemberManager::GetApplyList() {
  if (const ProjectId projectId = GetEnteredProjectId()) {
    WevoraServiceProject::GetApplyList(projectId, ShowRows("applyList", ApplyRow));
  }
}

void MemberManager::GetMembers() {
  if (const ProjectId projectId = GetEnteredProjectId()) {
    WevoraServiceProject::GetMembers(projectId, ShowRows("memberList", MemberRow));
  }
}

void MemberManager::HandleApply(Id applyId, bool isAllow) {
  WevoraServiceProject::HandleApply(applyId, isAllow, [](const Reply& reply) {
    if (reply.Ok()) NoticeSuccess(L("操作成功"));
    GetApplyList();
    GetMembers();
  });
}

void MemberManager::RemoveUser(Id memberId) {
  WevoraServiceProject::RemoveUserFromMember(memberId, [](const Reply& reply) {
    if (reply.Ok() || reply.status == 204) NoticeSuccess(L("删除成功"));
    GetMembers();
  });
}

bool MemberManager::AddUsers(std::vector<std::string> usernames) {
  const ProjectId projectId = GetEnteredProjectId();
  if (projectId == 0 || usernames.empty() || std::exchange(checkingBatch_, true)) return false;
  CheckNextName({projectId, std::move(usernames)});
  return true;
}

void MemberManager::CheckNextName(Batch batch) {
  if (batch.userIds.size() == batch.usernames.size()) {
    checkingBatch_ = false;
    WevoraServiceProject::AddMembers(batch.projectId, batch.userIds, OnBatchAdded);
    return;
  }

  const std::string name = batch.usernames[batch.userIds.size()];
  auto onUser = lifetime_.Bind([this, batch, name](const std::optional<Record>& user) mutable {
    const auto userId = user ? (*user)["id"].AsInteger() : std::nullopt;
    if (!userId) {
      checkingBatch_ = false;
      return NoticeFailure(L("用户名{}不存在，请查证", name));
    }
    batch.userIds.push_back(*userId);
    CheckNextName(std::move(batch));
  });
  // The check never answers for an empty name.
  name.empty() ? onUser(std::nullopt) : Verification::CheckUsernameExist(name, onUser);
}

void MemberManager::ShowApply() {
  Use<LoginModal>().CheckSignedIn(L("请先登录!"), AfterLogin::WhenSignedIn(ShowApplyForm));
}

void MemberManager::Apply(std::string_view message) {
  WevoraServiceProject::Apply(GetEnteredProjectId(), message, [](const Reply& reply) {
    if (!reply.Ok()) return NoticeFailure(L("申请失败"));
    NoticeSuccess(L("申请成功，等待项目创建者处理"));
    host::ClosePage(kApplyPageName);
  });
}

}  // namespace tovimar::vudod
