#include "engine/data/Digest.h"
#include "engine/data/Url.h"
#include "engine/fs/Files.h"
#include "local/http/Html.h"
#include "local/routes/Routes.h"
#include "local/state/Store.h"

// Stands in for the site on which models are shared for 3D printing. A file's id is its digest.

namespace tovimar::local::routes {
namespace {

constexpr char kFolder[] = "prints";

fs::Path StoredFile(const Call& call) {
  const auto file = fs::Confine(kFolder, call.Text("fileId"));
  Require(file && fs::IsFile(*file), Reason::NotFound, "文件不存在");
  return *file;
}

Reply Upload(const Call& call) {
  const auto parts =
      net::ParseMultipart(call.Request().Header("Content-Type"), call.Request().body).ValueOr({});
  const auto file = std::ranges::find(parts, "file", &net::FormPart::name);
  Require(file != parts.end(), Reason::BadArguments, "参数错误：file");

  const std::string id = digest::Sha256(file->content);
  OrThrow(fs::WriteFile(fs::Path(kFolder) / id, file->content));
  return Ok(Record{{"data", Record{{"file_id", id}}}});
}

Reply ShowUpload(const Call& call) {
  const fs::FileInfo file = fs::Stat(StoredFile(call)).value_or(fs::FileInfo());
  return WebPage("3D打印",
                 fmt::format(R"(<p>已上传 {} 字节。<a href="/api/file/{}.stl">下载STL文件</a></p>)",
                             file.size, url::Encode(call.Text("fileId"))));
}

Reply Download(const Call& call) {
  return Reply::Text(200, OrThrow(fs::ReadFile(StoredFile(call))), "application/octet-stream");
}

}  // namespace

void AddPrintSite(Router& router) {
  router.Add("", {
                     {"POST", "/api/file/upload3DFile", Upload},
                     {"GET", "/api/file/{fileId}.stl", Download},
                     {"GET", "/client/upload3D", ShowUpload},
                 });
}

}  // namespace tovimar::local::routes
