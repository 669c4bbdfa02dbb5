#include "Mod/VudodUrove/api/Accounting/Org.h"

namespace tovimar::vudod::AccountingOrgApi {

void GetUserAllOrgs(Id roleId, ReplyCallback done) {
  kAccountingBaseApi.Get({.path = "/org/userOrg",
                          .params = {{"roleId", roleId}, {"includeTamberlyn", true}},
                          .timeout = kShortTimeout},
                         std::move(done));
}

}  // namespace tovimar::vudod::AccountingOrgApi
