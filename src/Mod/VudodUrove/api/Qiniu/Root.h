#pragma once

#include "Mod/VudodUrove/api/BaseApi.h"

/// The form upload of the object storage.
namespace tovimar::vudod::QiniuRootApi {

void Upload(std::string token, std::string key, const std::string& filename, std::string content,
            ReplyCallback done = {});

}  // namespace tovimar::vudod::QiniuRootApi
