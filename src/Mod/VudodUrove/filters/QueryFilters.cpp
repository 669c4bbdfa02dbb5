/*
 * Answers filters that ask about the user, the selected world, single files, regions and service
 * addresses, and starts sign-in, sign-out and uploads. Quick questions are answered through the
 * return value, often straight from the Store. Handlers that wait for a service return nothing and
 * forward a script function instead, so their callers must take the result there. The table at the
 * end also holds the short handlers as lambdas.
 */
#include "Mod/VudodUrove/api/Qiniu/Root.h"
#include "Mod/VudodUrove/api/Socket/SocketApi.h"
#include "Mod/VudodUrove/cellar/Certificate/Certificate.h"
#include "Mod/VudodUrove/cellar/LoginModal/LoginModal.h"
#include "Mod/VudodUrove/cellar/UserConsole/UserInfo.h"
#include "Mod/VudodUrove/filters/Adapters.h"
#include "Mod/VudodUrove/filters/Filters.h"
#include "Mod/VudodUrove/helper/Windows.h"
#include "Mod/VudodUrove/service/EventTracking.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/SchoolAndOrg.h"
#include "Mod/VudodUrove/service/WevoraService/Session.h"
#include "Mod/VudodUrove/service/WevoraService/World.h"
#include "Mod/VudodUrove/store/Store.h"
#include "host/core/Filters.h"

namespace tovimar::vudod::Filters {
namespace {

void SendUserBehavior(Args args) {
  // An event type that does not convert is dropped silently, before anything is sent.
  if (const auto type = FromValue<EventTrackingService::EventType>(args[0])) {
    Use<EventTrackingService>().Send(*type, args[1].TextOr(), FromValue<Record>(args[2]));
  }
}

void UploadFile(Args args) {
  // The same function fills both slots of the reply callback, where other endpoints take two
  // separate ones.
  QiniuRootApi::Upload(args[0].TextOr(), args[1].TextOr(), args[2].TextOr(), args[3].TextOr(),
                       ToReplyCallback(args[4], args[4]));
}

void GetMyOrgsAndSchools(Args args) {
  if (!args[0].IsFunction()) return;
  Use<WevoraServiceSchoolAndOrg>().GetMyAllOrgsAndSchools(Forward(args[0]));
}

// Picks the region kind by name, so "city" with a number asks for City with that number. The
// number stays optional and its absence reaches the service. An unknown name matches no entry, and
// then the callback is not called.
void GetSchoolRegion(Args args) {
  using enum WevoraServiceSchoolAndOrg::RegionKind;
  if (!args[2].IsFunction()) return;
  for (const auto& [name, kind] :
       {std::pair{"province", Province}, {"city", City}, {"area", Area}}) {
    // The three names differ, so at most one pass gets beyond this line and the callback is
    // forwarded once at most.
    if (args[0] != name) continue;
    Use<WevoraServiceSchoolAndOrg>().GetSchoolRegion(kind, args[1].ToInteger(), Forward(args[2]));
  }
}

void GetWorldByProjectId(Args args) {
  if (!args[1].IsFunction()) return;
  // An id that is not an integer becomes 0 and the lookup still goes out, so the callback is not
  // left waiting by this handler.
  WevoraServiceWorld::GetWorldByProjectId(args[0].AsInteger().value_or(0), Forward(args[1]));
}

void GetSingleFileByCommitId(Args args) {
  // The commit id stays optional, which keeps an absent one apart from an empty text. The project
  // id falls back to 0 and the path to the default text.
  WevoraServiceWorld::GetSingleFileByCommitId(args[0].AsInteger().value_or(0), args[1].ToText(),
                                              args[2].TextOr(), ForwardOrFalse(args[3]),
                                              args[4].IsTruthy());
}

// Takes the same arguments as GetSingleFileByCommitId but without the commit id, so the callback
// and the flag each stand one position earlier.
void GetSingleFile(Args args) {
  WevoraServiceWorld::GetSingleFile(args[0].AsInteger().value_or(0), args[1].TextOr(),
                                    ForwardOrFalse(args[2]), args[3].IsTruthy());
}

Value GetFromStore(Args args) {
  // Only a string can be a key. For other arguments the answer is false and the Store is not
  // asked.
  const std::string* key = args[0].AsString();
  return key ? Use<Store>().Get(*key) : false;
}

void CheckSignedIn(Args args) {
  Use<LoginModal>().CheckSignedIn(args[0].ToText(), AfterLogin::FromValue(args[1]));
}

void Logout(Args args) {
  // The text must be exactly "KICKOUT" to select KickOut. Another text, or no argument, gives a
  // normal logout.
  Use<WevoraServiceSession>().Logout(
      args[0] == "KICKOUT" ? LogoutMode::KickOut : LogoutMode::Normal, Forward(args[1]));
}

}  // namespace

// Two names lead to Logout, so a change to it reaches the callers of both. The official worlds
// entry applies a further filter with the same arguments and does not return that filter's result.
Table QueryFilters() {
  return {
      {"user_behavior", SendUserBehavior},
      {"is_signed_in", WevoraService::IsSignedIn},
      {"get_user_type", [] { return ToValue(Use<Store>().Get(keys::kUserType)); }},
      {"get_user_id", [] { return Use<Store>().GetOr(keys::kUserId); }},
      {"get_world_by_project_id", GetWorldByProjectId},
      {"get_wevora_url", WevoraService::GetWevoraUrl},
      {"open_wevora_url", [](Args args) { Utils::OpenWevoraUrlByToken(args[0].TextOr()); }},
      {"qiniu_upload_file", UploadFile},
      {"current_world", [] { return ToValue(Use<Store>().Get(keys::kCurrentWorld)); }},
      {"show_offical_worlds_page",
       [](Args args) { host::ApplyFilters("cellar.explorer.show", args); }},
      {"get_my_orgs_and_schools", GetMyOrgsAndSchools},
      {"get_school_region", GetSchoolRegion},
      {"store_set", [](Args args) { Use<Store>().Set(args[0].TextOr(), args[1]); }},
      {"store_get", GetFromStore},
      {"check_signed_in", CheckSignedIn},
      {"show_login_page", [] { Use<LoginModal>().Init(); }},
      {"login_with_token", [](Args args) { Use<UserInfo>().LoginWithToken(Forward(args[0])); }},
      {"show_certificate", [](Args args) { Use<Certificate>().Init(Forward(args[0])); }},
      {"logout", Logout},
      {"service.session.logout", Logout},
      {"get_single_file", GetSingleFile},
      {"get_single_file_by_commit_id", GetSingleFileByCommitId},
      {"get_socket_url", SocketBaseApi::GetApi},
      {"get_core_api_url", WevoraService::GetCoreApi},
  };
}

}  // namespace tovimar::vudod::Filters
