/*
 * Publishes session, git, school, message box, API and session database functions under dotted
 * filter names. Each handler turns loosely typed positional arguments into the types that a
 * service expects, and wraps script functions as callbacks. Handlers differ in what they do with
 * bad input: some return without calling anything, others put a default in its place and go on.
 * The table at the end is the one place where names and handlers meet.
 */
#include "Mod/VudodUrove/api/Wevora/DragonBoat.h"
#include "Mod/VudodUrove/api/Wevora/Projects.h"
#include "Mod/VudodUrove/cellar/Certificate/Certificate.h"
#include "Mod/VudodUrove/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/VudodUrove/cellar/MySchool/MySchool.h"
#include "Mod/VudodUrove/filters/Adapters.h"
#include "Mod/VudodUrove/filters/Filters.h"
#include "Mod/VudodUrove/service/GitService.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "Mod/VudodUrove/service/WevoraService/Session.h"
#include "Mod/VudodUrove/service/WevoraService/World.h"
#include "Mod/VudodUrove/store/Store.h"

namespace tovimar::vudod::Filters {
namespace {

/// For a name that is taken, and whose offered value must not come back as if it were an answer.
void AnswerNothing() {}

// Gives three different answers: the place when it is known, "" when there is a user token but no
// place, and false when there is no token either. Callers can thus tell a signed-in user without a
// place from one who is not signed in.
Value GetUserWhere() {
  const auto& session = Use<WevoraServiceSession>();
  if (const auto where = session.GetUserWhere()) return ToValue(*where);
  return session.GetCurrentUserToken() ? Value("") : Value(false);
}

void ShowMessage(Args args) {
  // A default-constructed MessageOptions supplies the value for a number or an anchor that is
  // absent or does not convert, so the defaults stay defined in one place.
  const MessageOptions usual;
  Use<MsgBox>().Show(args[0].TextOr(),
                     {.timeout = std::chrono::milliseconds(
                          FromValue<int>(args[1]).value_or(usual.timeout.count())),
                      .overtimeMsg = args[2].ToText(),
                      .width = FromValue<int>(args[3]).value_or(usual.width),
                      .height = FromValue<int>(args[4]).value_or(usual.height),
                      .zOrder = FromValue<int>(args[5]).value_or(usual.zOrder),
                      .align = gui::ParseAnchor(args[6].TextOr()).value_or(usual.align),
                      .isTopLevel = args[7] == true});
}

void GetContentWithRaw(Args args) {
  // The path in args[2] and the first argument are required. When either is not a string the
  // handler returns without a word to the callback.
  if (!args[0].IsString() || !args[2].IsString()) return;
  // Success calls back with the content and 200, failure with a single false. The test is on the
  // optional, so an empty file still counts as content.
  const auto answer = [callback = args[4]](const std::optional<std::string>& content) {
    content ? callback.Call({*content, 200}) : callback.Call({false});
  };
  // The second argument stays optional, so its absence reaches the service. The last flag must
  // equal true.
  GitService::GetContentWithRaw({args[0].TextOr(), args[1].ToText()}, args[2].TextOr(),
                                args[3].TextOr(), answer, args[5] == true);
}

void IsProjectReadOnly(Args args) {
  if (!args[1].IsFunction()) return;
  // An id that cannot be read as an integer becomes 0, and the question is still put to the
  // service.
  WevoraServiceProject::IsProjectReadOnly(args[0].ToInteger().value_or(0), Forward(args[1]));
}

void SetWorldInstanceByPid(Args args) {
  // Here the callback is not required, unlike in IsProjectReadOnly: the instance is set whether or
  // not there is someone to tell. An unreadable id is passed as 0.
  WevoraServiceWorld::SetWorldInstanceByPid(args[0].AsInteger().value_or(0), Forward(args[1]));
}

void QueryProject(Args args) {
  // Both names must be strings before a query is sent. Otherwise neither of the reply functions in
  // args[2] and args[3] is called.
  if (!args[0].IsString() || !args[1].IsString()) return;
  WevoraProjectsApi::QueryByWorldNameAndUsername(args[0].TextOr(), args[1].TextOr(),
                                                 ToReplyCallback(args[2], args[3]));
}

/// For an endpoint that takes one number.
auto WithNumber(void (*endpoint)(std::int64_t, ReplyCallback)) {
  // WithNumber runs while the table is built and leaves a handler bound to one endpoint. The
  // endpoints wrapped this way therefore share one argument order: the number, then two reply
  // functions. Without an integer no request is made and no reply function is called.
  return [endpoint](Args args) {
    if (const auto number = args[0].AsInteger())
      endpoint(*number, ToReplyCallback(args[1], args[2]));
  };
}

Value GetSessionByUsername(Args args) {
  const auto session = SessionsData::GetSessionByUsername(args[0].TextOr());
  // An unknown user gives false, not an empty Value.
  return session ? ToValue(*session) : false;
}

// Success answers with an empty Value, so a caller has to look for false to notice a failure. An
// argument that does not convert is handed on as a default Session.
Value SaveSession(Args args) {
  const bool saved = SessionsData::SaveSession(FromValue<Session>(args[0]).value_or(Session()));
  return saved ? Value() : false;
}

}  // namespace

Table PublishedFilters() {
  return {
      {"service.session.is_real_name", [] { return Use<Store>().Get(keys::kIsVerified); }},
      {"service.session.get_user_where", GetUserWhere},
      {"service.session.add_rice", AnswerNothing},
      {"service.session.reduce_rice", AnswerNothing},
      {"service.session.get_rice", AnswerNothing},

      {"service.git_service.get_content_with_raw", GetContentWithRaw},
      {"service.wevora_service_project.is_project_read_only", IsProjectReadOnly},
      {"service.wevora_service_world.set_world_instance_by_pid", SetWorldInstanceByPid},

      {"cellar.my_school.select_school",
       [](Args args) { MySchool::ShowJoinSchool(Forward(args[0])); }},
      {"cellar.my_school.after_selected_school",
       [](Args args) { return Value(MySchool::Show(Forward(args[0]))); }},
      {"cellar.certificate.show_certificate_notice_page",
       [](Args args) { Use<Certificate>().ShowCertificateNoticePage(Forward(args[0])); }},

      {"cellar.common.msg_box.show", ShowMessage},
      {"cellar.common.msg_box.close", [](Args args) { Use<MsgBox>().Close(args[0].AsInteger()); }},

      {"api.wevora.projects.query_by_world_name_and_username", QueryProject},
      {"api.wevora.dragon_boat.rice", WithNumber(WevoraDragonBoatApi::Rice)},
      {"api.wevora.dragon_boat.process",
       [](Args args) { WevoraDragonBoatApi::Process(ToReplyCallback(args[0], args[1])); }},
      {"api.wevora.dragon_boat.gifts", WithNumber(WevoraDragonBoatApi::Gifts)},

      {"database.sessions_data.get_session_by_username", GetSessionByUsername},
      {"database.sessions_data.save_session", SaveSession},
      {"database.sessions_data.get_user_rice", AnswerNothing},
      {"database.sessions_data.set_user_rice", AnswerNothing},
  };
}

}  // namespace tovimar::vudod::Filters
