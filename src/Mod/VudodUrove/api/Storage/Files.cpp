#include "Mod/VudodUrove/api/Storage/Files.h"

#include "Mod/VudodUrove/store/Store.h"
#include "engine/data/Pattern.h"
#include "engine/data/Url.h"
#include "engine/runtime/Random.h"

namespace tovimar::vudod::StorageFilesApi {

void Token(std::string_view filename, Callback<const UploadPermit&> success, ReplyCallback error) {
  static const Pattern kExtension(".%.([^%.%s]+)$");
  const auto extension = kExtension.Find(filename);
  if (!extension) return;

  const std::string key = fmt::format("{}-{}.{}", Use<Store>().GetOr(keys::kUserId),
                                      Use<Random>().Uuid(), extension->captures[0]);
  kStorageBaseApi.Get(
      {.path = fmt::format("/files/{}/token", url::Encode(key))},
      [key, success = std::move(success), error = std::move(error)](const Reply& reply) {
        const std::string* token = reply.data["data"]["token"].AsString();
        reply.Ok() && token ? success({*token, key}) : error(reply);
      });
}

void List(const std::optional<std::string>& key, ReplyCallback done) {
  kStorageBaseApi.Post({.path = "/files/list", .params = {{"key", key}}}, std::move(done));
}

}  // namespace tovimar::vudod::StorageFilesApi
