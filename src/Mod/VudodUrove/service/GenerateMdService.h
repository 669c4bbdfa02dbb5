#pragma once

#include <optional>
#include <string>

#include "Mod/VudodUrove/service/GitService/DataSource.h"
#include "engine/core/Callback.h"

/// The pages of a user's site, in the repository that their DataSourceInfo names. Each page is
/// written whole. An operation returns false, and never calls back, without the settings or with a
/// data source that is neither "gitlab" nor "github"; otherwise it calls back however it went.
namespace tovimar::vudod::GenerateMdService {

struct Setting {
  DataSourceInfo dataSourceInfo;
  /// With `username` and `_id`.
  Record userinfo;
};

/// From the store's "user/dataSourceInfo" and "user/userinfo"; absent unless both are there.
std::optional<Setting> GetSetting();

struct WorldInfo {
  /// The page's file name, without ".md".
  std::string worldsName;
  std::string name;
  std::string download;
  std::string preview;
  std::string modDate;
  std::string revision;
  std::string filesTotals;
  /// The page's present text.
  std::string readme;
};

bool GenIndexMD(Callback<> done = {});
bool GenWorldMD(const WorldInfo& world, Callback<> done = {});
/// Removes the page "world_<name>.md".
bool DeleteWorldMD(const std::string& name, Callback<> done = {});

}  // namespace tovimar::vudod::GenerateMdService
