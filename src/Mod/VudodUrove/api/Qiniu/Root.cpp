#include "Mod/VudodUrove/api/Qiniu/Root.h"

namespace tovimar::vudod::QiniuRootApi {

void Upload(std::string token, std::string key, const std::string& filename, std::string content,
            ReplyCallback done) {
  const HttpRequest::Field fields[] = {{"file", std::move(content), filename},
                                       {"x:filename", filename},
                                       {"token", std::move(token)},
                                       {"key", std::move(key)}};
  HttpRequest::PostFields(kQiniuBaseApi.GetApi() + "/", fields, {}, std::move(done));
}

}  // namespace tovimar::vudod::QiniuRootApi
