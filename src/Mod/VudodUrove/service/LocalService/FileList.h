#pragma once

#include "common/worldfiles/FileList.h"

namespace tovimar::vudod {

using common::FileList;
using common::LocalFile;

namespace LocalService {

using common::ContentOf;
using common::GitBlobId;
using common::kMaxFilesNum;
using common::ListOptions;
using common::LoadFiles;

}  // namespace LocalService
}  // namespace tovimar::vudod
