#include "Mod/ModelVoxelizer/services/VoxelizeFile.h"

#include "engine/core/Log.h"
#include "engine/data/Encoding.h"
#include "engine/fs/Files.h"
#include "engine/runtime/State.h"
#include "host/ui/MessageBox.h"

namespace tovimar::voxelizer {
namespace {

Result<std::size_t> Save(const VoxelizeResult& result, bool isBase64, const fs::Path& output) {
  if (result.error) return Error{*result.error};
  if (result.blockCount == 0) return Fail("the input has no surface to make blocks of");
  const std::string& text = result.content ? *result.content : result.previewStlContent;
  const auto written =
      isBase64 ? fs::WriteFile(output, base64::Decode(text).value()) : fs::WriteFile(output, text);
  if (!written) return written.GetError();
  return result.blockCount;
}

}  // namespace

void VoxelizeToFile(VoxelizeRequest request, const fs::Path& output,
                    Callback<const Result<std::size_t>&> onFinished) {
  const auto save = [output, onFinished, isBase64 = request.base64](const VoxelizeResult& result) {
    onFinished(Save(result, isBase64, output));
  };
  const auto started = Use<ModelVoxelizerService>().Start(std::move(request), save);
  if (!started) onFinished(started.GetError());
}

void Test(const fs::Path& input, const fs::Path& output, VoxelizeRequest request) {
  const auto text = fs::ReadFile(input);
  if (!text) return;
  request.buffer = request.base64 ? base64::Encode(*text) : *text;
  VoxelizeToFile(std::move(request), output, [](const Result<std::size_t>& saved) {
    if (!saved) log::Error("ModelVoxelizer", "{}", saved.Message());
    host::ShowMessageBox({.text = "finished"});
  });
}

}  // namespace tovimar::voxelizer
