#pragma once

#include <string>

#include "engine/fs/Files.h"
#include "engine/fs/Zip.h"
#include "host/world/CreateNewWorld.h"
#include "tests/support/lumiko/LumikoLocal.h"

// What the journeys of the sign-in and the account share: the main hall and the two screens.

namespace tovimar::test {

/// A screen that a journey is walked and photographed on.
struct Screen {
  const char* size;
  double width;
  double height;
};

inline const auto kLumikoScreens =
    testing::Values(Screen{"1920x1080", 1920, 1080}, Screen{"1024x768", 1024, 768});

inline std::string ScreenName(const testing::TestParamInfo<Screen>& info) {
  return std::string("s") + info.param.size;
}

/// The main hall, project 1, as the service's entry course.
inline void PublishHall(LumikoLocal& lumiko) {
  const std::string folder = *host::CreateNewWorld::CreateWorld({.worldname = "hall"});
  zip::Writer archive;
  ASSERT_TRUE(archive.AddTree(fs::Resolve(folder), "hall/"));
  ASSERT_TRUE(fs::CreateFolder(lumiko.Folder() / "assets"));
  ASSERT_TRUE(archive.Save(lumiko.Folder() / "assets" / "hall.zip"));
  lumiko->Sql(
      "INSERT INTO worlds(wevoraProjectId, name, world, courseEntry) VALUES (1, '大厅', ?, 1)",
      {lumiko.Url("/assets/hall.zip")});
}

}  // namespace tovimar::test
