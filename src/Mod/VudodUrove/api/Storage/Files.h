#pragma once

#include "Mod/VudodUrove/api/BaseApi.h"

namespace tovimar::vudod::StorageFilesApi {

/// Leave to upload one file under one key.
struct UploadPermit {
  std::string token;
  std::string key;
};

/// Makes a new key for a file of that kind and asks for its token. A 200 without a token is an
/// `error` too. Refuses a name without an extension.
void Token(std::string_view filename, Callback<const UploadPermit&> success,
           ReplyCallback error = {});

/// The answer's `data` lists the stored files: `key`, `downloadUrl`.
void List(const std::optional<std::string>& key, ReplyCallback done = {});

}  // namespace tovimar::vudod::StorageFilesApi
