#include "Mod/VudodUrove/service/WevoraService/SchoolAndOrg.h"

#include "Mod/VudodUrove/api/Accounting/Org.h"
#include "Mod/VudodUrove/api/Wevora/Regions.h"
#include "Mod/VudodUrove/api/Wevora/Schools.h"
#include "Mod/VudodUrove/api/Wevora/Users.h"
#include "Mod/VudodUrove/service/WevoraService/Session.h"
#include "Mod/VudodUrove/store/Store.h"
#include "host/online/WeVoraItemManager.h"

namespace tovimar::vudod {
namespace {

constexpr int kProvinceLevel = 2;
constexpr Id kAnyRole = 0;

ReplyCallback Rows(Callback<const List&> done) {
  return OnSuccess([done = std::move(done)](const Value& answer) {
    if (const List* rows = answer["rows"].AsList()) done(*rows);
  });
}

void RefreshHostSchool(Callback<> done) {
  auto& session = Use<WevoraServiceSession>();
  if (session.GetCurrentUserToken().value_or("").empty()) return done();
  session.Profile([done = std::move(done)](const Reply& profile) {
    if (profile.Ok()) Use<host::WeVoraItemManager>().school = profile.data["school"];
    done();
  });
}

}  // namespace

void WevoraServiceSchoolAndOrg::GetUserAllSchools(Callback<const Record&> done) {
  WevoraUsersApi::School([done = std::move(done)](const Reply& reply) {
    done(reply.Ok() ? reply.data.Fields() : Record());
  });
}

void WevoraServiceSchoolAndOrg::GetUserAllOrgs(Callback<const List&> done) {
  AccountingOrgApi::GetUserAllOrgs(kAnyRole, [done = std::move(done)](const Reply& reply) {
    done(reply.Ok() ? reply.data["data"].Items() : List());
  });
}

void WevoraServiceSchoolAndOrg::GetMyAllOrgsAndSchools(Callback<const Record&, const List&> done) {
  GetUserAllSchools([this, done = std::move(done)](const Record& school) {
    GetUserAllOrgs([school, done](const List& organisations) { done(school, organisations); });
  });
}

void WevoraServiceSchoolAndOrg::GetSchoolRegion(RegionKind kind, std::optional<Id> parentId,
                                                Callback<const List&> done) {
  if (!regions_) {
    return WevoraRegionsApi::GetList(OnSuccess([=, this](const Value& answer) {
      if (!regions_) regions_.emplace(answer);
      GetSchoolRegion(kind, parentId, done);
    }));
  }
  if (!regions_->IsList()) return;

  List found;
  std::ranges::copy_if(regions_->Items(), std::back_inserter(found), [&](const Value& region) {
    if (kind == RegionKind::Province) return region["level"].ToInteger() == kProvinceLevel;
    return parentId && region["parentId"].ToInteger() == parentId;
  });
  done(found);
}

void WevoraServiceSchoolAndOrg::SearchSchool(std::optional<Id> regionId,
                                             const std::optional<std::string>& kind,
                                             Callback<const List&> done) {
  WevoraSchoolsApi::GetList({.regionId = regionId, .type = kind}, Rows(std::move(done)));
}

void WevoraServiceSchoolAndOrg::SearchSchoolByName(const std::string& name,
                                                   std::optional<Id> regionId,
                                                   const std::optional<std::string>& kind,
                                                   Callback<const List&> done) {
  WevoraSchoolsApi::GetList({name, regionId, kind}, Rows(std::move(done)));
}

void WevoraServiceSchoolAndOrg::SearchSchoolBySchoolId(Id schoolId, Callback<const List&> done) {
  WevoraSchoolsApi::GetSchoolById(schoolId, Rows(std::move(done)));
}

void WevoraServiceSchoolAndOrg::ChangeSchool(Id schoolId, Callback<bool> done) {
  WevoraUsersApi::ChangeSchool(schoolId, [schoolId, done = std::move(done)](const Reply& reply) {
    if (!reply.Ok()) return done(false);
    Use<Store>().Set(keys::kHasJoinedSchool, true);
    SessionsData::SetAnyonymousInfo("lastSchoolId", schoolId);
    if (done) RefreshHostSchool([done] { done(true); });
  });
}

void WevoraServiceSchoolAndOrg::SchoolRegister(std::string_view kind, Id regionId,
                                               std::string_view name, ReplyCallback done) {
  WevoraUsersApi::SchoolRegister(kind, regionId, name, std::move(done));
}

void WevoraServiceSchoolAndOrg::GetMyClassList(Id schoolId, ReplyCallback done) {
  WevoraSchoolsApi::Classes(schoolId, std::move(done));
}

}  // namespace tovimar::vudod
