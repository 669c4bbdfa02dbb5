/*
 * Lets users upload files in two steps and serves them back. A signed-in request first gets a
 * ticket for one key; Upload then takes a form with that ticket, the key and the content, and
 * relies on the ticket instead of a signed-in caller. The content goes to disk and a row goes to
 * the `files` table, which ListFiles and Download consult to learn what exists.
 */
#include "engine/data/Digest.h"
#include "engine/data/Url.h"
#include "engine/fs/Files.h"
#include "local/routes/Routes.h"
#include "local/state/Projects.h"
#include "local/state/Site.h"
#include "local/state/Store.h"
#include "local/state/Tickets.h"

namespace tovimar::local::routes {
namespace {

constexpr std::string_view kPurpose = "upload";
constexpr std::chrono::seconds kTokenLife = std::chrono::hours(1);

// The name on disk is a digest of the key, so the key's own text never becomes part of the path.
fs::Path FileOf(const std::string& key) { return "storage/" + digest::Sha256(key); }

std::string UrlOf(const std::string& key) { return Here().Url("/storage/" + url::Encode(key)); }

/// A ticket lives no longer than the sign-in that asked for it: it names the session's token.
Reply AllowUpload(const Call& call, const User& user, const std::string& key) {
  const std::string token = tickets::Issue(
      kPurpose,
      {{"userId", user.id}, {"key", key}, {"session", tickets::Fingerprint(call.Token())}},
      kTokenLife);
  return Ok(Record{{"data", Record{{"token", token}, {"key", key}}}});
}

/// A user's keys begin with the user's id.
Reply FileToken(const Call& call) {
  const User user = call.Caller();
  const std::string key = call.Text("key");
  // The dash belongs to the prefix: user 12 may use "12-a.png" but not "123-a.png".
  Require(key.starts_with(fmt::format("{}-", user.id)), Reason::NotAllowed, "无权使用该文件名");
  return AllowUpload(call, user, key);
}

Reply PanoramaToken(const Call& call) {
  const User user = call.Caller();
  const Project project = Project::WithId(call.Integer("projectId"));
  project.RequireOwner(user);
  // For project 7 and filename 2 the key is "panorama-7-2-", a random part and ".jpg". The random
  // part gives each request a key of its own, and FileToken cannot give out such a key, since it
  // wants a number in front.
  return AllowUpload(call, user,
                     fmt::format("panorama-{}-{}-{}.jpg", project.id, call.Integer("filename"),
                                 secure::RandomToken(8)));
}

Reply Upload(const Call& call) {
  const auto parts =
      net::ParseMultipart(call.Request().Header("Content-Type"), call.Request().body);
  Require(bool(parts), Reason::BadArguments, "表单格式错误");
  Record form;
  for (const net::FormPart& part : *parts) form.Set(part.name, part.content);

  const auto claims = tickets::Read(kPurpose, form["token"].TextOr());
  // `claims` is tested first because the rest dereferences it. The key must be the one the ticket
  // was issued for, and the session's row must still exist and be unexpired, so a ticket can end
  // before its hour is over.
  Require(claims && (*claims)["key"] == form["key"] &&
              Db().Has("SELECT 1 FROM tokens WHERE digest = ? AND userId = ? AND expiresAt > ?",
                       {(*claims)["session"], (*claims)["userId"], Here().Seconds()}),
          Reason::NotSignedIn, "上传凭证无效");
  const std::string* content = form["file"].AsString();
  Require(content != nullptr, Reason::BadArguments, "参数错误：file");

  const std::string key = form["key"].TextOr();
  // The file is written before its row, so a failed write throws and leaves no new row behind.
  OrThrow(fs::WriteFile(FileOf(key), *content));
  Db().Run("REPLACE INTO files VALUES(?, ?, ?, ?)",
           {key, (*claims)["userId"], form["x:filename"], content->size()});
  return Ok(Record{{"data", Record{{"key", key}, {"url", UrlOf(key)}}}});
}

Reply ListFiles(const Call& call) {
  // Without a `key` the parameter is NULL, coalesce yields the column itself, and all of the
  // caller's files match.
  List files =
      Db().Rows("SELECT key, filename, size FROM files WHERE userId = ? AND key = coalesce(?, key)",
                {call.Caller().id, call["key"].ToText()});
  for (Value& file : files) file.Set("downloadUrl", UrlOf(file["key"].TextOr()));
  return Ok(Record{{"data", files}});
}

/// Never as a type that a browser would run.
Reply Download(const Call& call) {
  const std::string key = call.Text("key");
  Require(Db().Has("SELECT 1 FROM files WHERE key = ?", {key}), Reason::NotFound, "文件不存在");
  std::string_view type = "application/octet-stream";
  // The endings are compared exactly: "a.JPG" and "a.jpeg" keep the general type.
  if (key.ends_with(".jpg")) type = "image/jpeg";
  if (key.ends_with(".png")) type = "image/png";
  return Reply::Text(200, OrThrow(fs::ReadFile(FileOf(key))), type);
}

}  // namespace

void AddStorage(Router& router) {
  router.Add("/ts-storage", {
                                {"GET", "/files/{key}/token", FileToken},
                                {"POST", "/files/list", ListFiles},
                                {"POST", "/panoramas/uploadToken", PanoramaToken},
                            });
  router.Add("", {{"POST", "/", Upload}, {"GET", "/storage/{key}", Download}});
}

}  // namespace tovimar::local::routes
