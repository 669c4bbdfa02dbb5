#include "Mod/STLExporter/Upload.h"

#include "common/http/PlatformUrl.h"
#include "engine/core/Log.h"
#include "engine/data/Url.h"
#include "engine/fs/Files.h"
#include "engine/net/HttpClient.h"
#include "host/core/GameLogic.h"
#include "host/core/Shell.h"

namespace tovimar::stl {
namespace {

void ShowLabel(std::string text, std::string color) {
  host::GameLogic::AddBBS({"UploadSTL", std::move(text), 5s, std::move(color)});
}

void ShowFailure() { ShowLabel(L("上传stl文件失败."), host::kNoticeRed); }

void OnReply(const std::string& uploadPage, const net::HttpResponse& response) {
  const Value reply = response.Data();
  log::Info("STLExporter", "upload answered {} {}: {}", response.status, response.error,
            reply.ToString());
  const auto fileId = reply["data"]["file_id"].ToText();
  if (!fileId) return ShowFailure();
  Use<host::Shell>().OpenUrl(uploadPage + "?fileId=" + url::Encode(*fileId));
}

}  // namespace

void Upload(const std::string& filename) {
  auto content = fs::ReadFile(filename);
  if (!content) return;

  const std::string site = GetEnvironment().Setting("stl_share_url", common::PlatformUrl());
  const std::string uploadPage = site + "/client/upload3D";
  net::HttpRequest request{.method = "POST",
                           .url = site + "/api/file/upload3DFile",
                           .headers = {{"Referer", uploadPage}, {"Expect", ""}}};
  const net::FormPart file{.name = "file",
                           .content = *std::move(content),
                           .filename = filename,
                           .headers = {{"Content-Type", "text/stl"}}};
  if (!request.SetMultipart({&file, 1})) return ShowFailure();

  ShowLabel(L("上传中,请稍等......"), host::kNoticeGreen);
  net::Fetch(std::move(request), std::bind_front(OnReply, uploadPage));
}

}  // namespace tovimar::stl
