#include "Mod/VudodUrove/api/Storage/Panoramas.h"

namespace tovimar::vudod::StoragePanoramasApi {

void UploadToken(ProjectId projectId, std::string_view filename, ReplyCallback done) {
  kStorageBaseApi.Post({.path = "/panoramas/uploadToken",
                        .params = {{"projectId", projectId}, {"filename", filename}}},
                       std::move(done));
}

}  // namespace tovimar::vudod::StoragePanoramasApi
