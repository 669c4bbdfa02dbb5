#pragma once

#include "Mod/ModelVoxelizer/services/ModelVoxelizerService.h"

namespace tovimar::voxelizer {

inline constexpr int kDefaultFileBlockLength = 16;

/// Runs a job and writes its block model, or else its preview, to a file. `onFinished` gets the
/// number of blocks; without any, the file is left as it was.
void VoxelizeToFile(VoxelizeRequest request, const fs::Path& output,
                    Callback<const Result<std::size_t>&> onFinished);

/// For trying the service from inside the application: voxelizes the text of one file into another
/// and says in a message box that it has finished. The request's buffer is not read.
void Test(const fs::Path& input, const fs::Path& output,
          VoxelizeRequest request = {.blockLength = kDefaultFileBlockLength});

}  // namespace tovimar::voxelizer
