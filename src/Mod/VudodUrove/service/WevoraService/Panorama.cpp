/*
 * Sends the panorama's faces one after another. For each face UploadNext asks for an upload token,
 * OnUploadToken reads the image and sends it, and OnUploaded stores the address and starts the
 * next round. The size of `fileArray_` is both the count of finished faces and the index of the
 * current one, so addresses must be appended in order and only after success. A run lasts from
 * Upload to Finish, and a filled `done_` marks it.
 */
#include "Mod/VudodUrove/service/WevoraService/Panorama.h"

#include "Mod/VudodUrove/api/Qiniu/Root.h"
#include "Mod/VudodUrove/api/Storage/Panoramas.h"
#include "Mod/VudodUrove/helper/Folders.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/core/Log.h"
#include "engine/fs/Files.h"

namespace tovimar::vudod {
namespace {

ProjectId EnteredProject() { return Use<Store>().GetOr(keys::kCurrentEnterWorld).wvProjectId; }

}  // namespace

std::string WevoraServicePanorama::GetBasePath() {
  return Utils::GetRootFolderFullPath() + "Screen Shots/";
}

bool WevoraServicePanorama::GenerateMiniProgramCode(
    Callback<const std::optional<std::string>&> done) {
  if (EnteredProject() == 0) return false;
  WevoraServiceProject::GenerateMiniProgramCode(EnteredProject(), std::move(done));
  return true;
}

bool WevoraServicePanorama::Upload(Done done) {
  // A second run would share `fileArray_` with the first and upset its index, so it is refused
  // while `done_` is filled.
  if (done_ || EnteredProject() == 0) return false;
  done_.emplace(std::move(done));
  UploadNext();
  return true;
}

void WevoraServicePanorama::UploadNext() {
  if (fileArray_.size() == kFaceCount) return Finish(true);
  // The project is looked up again for each face, because the world may have been left since the
  // last reply; the run then ends without a result.
  if (EnteredProject() == 0) return Finish(false);
  StoragePanoramasApi::UploadToken(
      EnteredProject(), std::to_string(fileArray_.size()),
      lifetime_.Bind([this](const Reply& reply) { OnUploadToken(reply); }));
}

void WevoraServicePanorama::OnUploadToken(const Reply& reply) {
  const Value& grant = reply.data["data"];
  if (!reply.Ok() || !grant.IsRecord()) return Finish(false);
  // With two addresses stored, the third face is due and "2.jpg" is read. The token request used
  // the same number, as the array doesn't change in between.
  auto image = fs::ReadFile(fmt::format("{}{}.jpg", GetBasePath(), fileArray_.size()));
  if (!image) {
    log::Warn("VudodUrove", "{}", image.Message());
    return Finish(false);
  }
  const std::string key = grant["key"].TextOr();
  QiniuRootApi::Upload(grant["token"].TextOr(), key, key, *std::move(image),
                       lifetime_.Bind([this](const Reply& answer) { OnUploaded(answer); }));
}

void WevoraServicePanorama::OnUploaded(const Reply& reply) {
  const std::string* url = reply.data["data"]["url"].AsString();
  if (!reply.Ok() || !url) return Finish(false);
  fileArray_.push_back(*url);
  UploadNext();
}

// Needs a run under way, since it takes the callback out of `done_`. Both members are cleared
// before the callback is called, so that it can start another upload at once, beginning again with
// face 0. After a failure the addresses gathered so far are dropped.
void WevoraServicePanorama::Finish(bool success) {
  const Done done = std::move(*done_);
  done_.reset();
  auto urls = std::exchange(fileArray_, {});
  done(success ? std::optional(std::move(urls)) : std::nullopt);
}

}  // namespace tovimar::vudod
