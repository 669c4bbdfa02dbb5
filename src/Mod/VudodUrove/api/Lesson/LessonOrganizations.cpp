#include "Mod/VudodUrove/api/Lesson/LessonOrganizations.h"

namespace tovimar::vudod::LessonOrganizationsApi {

void GetUserAllOrgs(ReplyCallback done) {
  kLessonBaseApi.Get({.path = "/lessonOrganizations/userOrgInfo"}, std::move(done));
}

}  // namespace tovimar::vudod::LessonOrganizationsApi
