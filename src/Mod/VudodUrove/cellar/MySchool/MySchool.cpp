#include "Mod/VudodUrove/cellar/MySchool/MySchool.h"

#include "Mod/VudodUrove/cellar/Common/Account/Pages.h"
#include "Mod/VudodUrove/cellar/MySchool/SchoolFinder.h"
#include "Mod/VudodUrove/cellar/MySchool/SchoolRows.h"
#include "Mod/VudodUrove/helper/Utils.h"
#include "Mod/VudodUrove/service/WevoraService/Session.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/gui/Screen.h"

namespace tovimar::vudod::MySchool {
namespace {

using Service = WevoraServiceSchoolAndOrg;

constexpr char kResultUrl[] = "Mod/VudodUrove/cellar/Theme/MySchool/JoinSchoolResult.html";
constexpr char kResultPageName[] = "Mod.VudodUrove.JoinSchoolResult";

void LoadOrganisations(host::Page& page) {
  const MessageId box = Use<MsgBox>().Show(L("请稍候..."), {.zOrder = 6});
  const Callback<const List&> show = page.WhileOpen().Bind([&page](const List& organisations) {
    const auto isSchool = [](const Value& row) { return row["type"] == Service::kSchoolOrgType; };
    page.SetValues({{"allData", GroupOrganisations(organisations)},
                    {"hasJoined", !organisations.empty()},
                    {"hasSchoolJoined", std::ranges::any_of(organisations, isSchool)}});
  });
  Use<Service>().GetUserAllOrgs([box, show](const List& organisations) {
    Use<MsgBox>().Close(box);
    show(organisations);
  });
}

void ChangeSchool(Id schoolId, const Callback<>& joined) {
  Use<Service>().ChangeSchool(schoolId, [joined, box = Use<MsgBox>().Wait()](bool succeeded) {
    Use<MsgBox>().Close(box);
    if (!succeeded) return static_cast<void>(account::ShowFailure(L("加入学校失败，请稍后再试")));
    account::ShowSuccess(L("加入学校成功"));
    joined();
  });
}

bool RecordSchool(const SchoolFinder& finder, std::string_view name, const Callback<>& recorded) {
  if (finder.CurrentRegion() == 0) return account::ShowFailure(L("请选择学校所在的地区"));
  if (!finder.Kind()) return account::ShowFailure(L("请选择学校类型"));
  if (name.empty()) return account::ShowFailure(L("学校名称不能为空"));
  Use<Service>().SchoolRegister(*finder.Kind(), finder.CurrentRegion(), name,
                                [recorded](const Reply& reply) {
                                  if (!reply.Ok())
                                    return account::ShowRefusal(L("登记失败，错误信息："), reply);
                                  account::ShowSuccess(L("登记成功，请等待审核"));
                                  recorded();
                                });
  return true;
}

/// What both join pages do; `result` is the page that lists what was found.
SchoolFinder& OfferJoining(host::Page& page, host::Page& result, Callback<> joinSchoolCallback) {
  const Callback<> joined = account::CloseThen(page, std::move(joinSchoolCallback));
  result.SetValue("schoolList", List());
  result.On("join", [joined](Args args) {
    if (const auto schoolId = args[0].ToInteger()) ChangeSchool(*schoolId, joined);
  });
  page.On("record", [joined] { ShowRecordSchool(joined); });
  page.SetDefaultButton("search");
  return SchoolFinder::AttachTo(page, result.WhileOpen().Bind([&result](const List& schools) {
    result.SetValues({{"schoolList", schools}, {"searched", true}});
  }));
}

std::string_view PathForRole(const UserType& user) {
  if (user.orgAdmin) return "/admin/packages";
  if (user.teacher) return "/teacher/teach";
  return user.student || user.freeStudent ? "/student" : "";
}

}  // namespace

std::shared_ptr<host::Page> Show(Callback<> callback) {
  host::Page& page = account::Open({"Theme/MySchool/MySchool.html", kPageName, 600, 380});
  page.On("close", account::CloseThen(page, std::move(callback)));
  page.On("teaching_plans", [](Args args) { OpenTeachingPlanCenter(args[0].TextOr()); });
  page.On("join_school",
          [&page] { ShowJoinSchool(page.WhileOpen().Bind([&page] { LoadOrganisations(page); })); });
  LoadOrganisations(page);
  return page.shared_from_this();
}

void ShowJoinSchool(Callback<> joinSchoolCallback) {
  const auto page = Utils::ShowPage({.url = "(ws)MySchool/JoinSchool.html",
                                     .name = kJoinPageName,
                                     .zOrder = 1,
                                     .designSize = gui::Size{1280, 720}});
  const auto result = page->ShowSubPage("result", kResultUrl);
  Utils::KeepInStore(result, "Mod.VudodUrove.JoinSchool.Result");
  SchoolFinder& finder = OfferJoining(*page, *result, joinSchoolCallback);
  finder.GetProvinces([&finder] { finder.PresetFromUser(); });

  page->WhileOpen().Keep(Use<gui::Screen>().sizeChanged.Connect(
      [joinSchoolCallback] { ShowJoinSchool(joinSchoolCallback); }));
}

void ShowJoinSchoolAfterRegister(Callback<> joinSchoolCallback) {
  host::Page& page = account::Open({"Theme/MySchool/JoinSchoolAfterRegister.html",
                                    kJoinAfterRegisterPageName, 600, 420, 1, false});
  const auto result = Utils::ShowWindow({.url = kResultUrl,
                                         .name = kResultPageName,
                                         .width = 442,
                                         .height = 100,
                                         .y = 20,
                                         .allowDrag = false,
                                         .zOrder = 2,
                                         .ifOpen = host::IfOpen::Replace});
  page.WhileOpen().Keep(page.closed.Connect([] { host::ClosePage(kResultPageName); }));
  OfferJoining(page, *result, std::move(joinSchoolCallback)).GetProvinces();
}

void ShowRecordSchool(Callback<> recorded) {
  // Above the join pages, which lead here.
  host::Page& page =
      account::Open({"Theme/MySchool/RecordSchool.html", kRecordPageName, 600, 300, 3});
  SchoolFinder& finder = SchoolFinder::AttachTo(page);
  page.SetDefaultButton("submit");
  page.On("submit", [&page, &finder, done = account::CloseThen(page, std::move(recorded))] {
    RecordSchool(finder, text::Trim(page.GetText("school_name")), done);
  });
  finder.GetProvinces();
}

void OpenTeachingPlanCenter(std::string_view orgUrl) {
  if (orgUrl.empty()) return;
  Use<WevoraServiceSession>().RefreshUserLevels([org = Utils::EncodeURIComponent(orgUrl)] {
    const std::string_view path = PathForRole(Use<Store>().GetOr(keys::kUserType));
    if (!path.empty()) Utils::OpenWevoraUrlByToken(fmt::format("/org/{}{}", org, path));
  });
}

}  // namespace tovimar::vudod::MySchool
