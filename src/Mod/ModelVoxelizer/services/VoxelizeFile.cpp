#include "Mod/ModelVoxelizer/services/VoxelizeFile.h"

#include "Mod/ModelVoxelizer/services/Worker.h"
#include "engine/core/Log.h"
#include "engine/data/Encoding.h"
#include "engine/fs/Files.h"
#include "engine/runtime/State.h"
#include "host/ui/MessageBox.h"

namespace tovimar::voxelizer {
namespace {

/// What goes to the file, taken from the result.
struct Output {
  std::string text;
  std::size_t blockCount = 0;
  std::optional<std::string> error;
};

Result<std::size_t> Save(const Output& output, bool isBase64, const fs::Path& path) {
  if (output.error) return Error{*output.error};
  if (output.blockCount == 0) return Fail("the input has no surface to make blocks of");
  const auto written = isBase64 ? fs::WriteFile(path, base64::Decode(output.text).value())
                                : fs::WriteFile(path, output.text);
  if (!written) return written.GetError();
  return output.blockCount;
}

}  // namespace

void VoxelizeToFile(VoxelizeRequest request, const fs::Path& output,
                    Callback<const Result<std::size_t>&> onFinished) {
  const auto save = [output, onFinished, isBase64 = request.base64](VoxelizeResult& result) {
    Output taken{.text = std::move(result.content ? *result.content : result.previewStlContent),
                 .blockCount = result.blockCount,
                 .error = result.error};
    // A large model takes a while to write and to wait for the disk, which the caller's frames
    // must not. The handler goes there and back, so that what it holds ends in this state.
    StartJobState(kJobState).Post([taken = std::move(taken), isBase64, output,
                                   onFinished = onFinished,
                                   caller = State::Current().GetMailbox()]() mutable {
      caller.Post([saved = Save(taken, isBase64, output), onFinished = std::move(onFinished)] {
        onFinished(saved);
      });
    });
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
