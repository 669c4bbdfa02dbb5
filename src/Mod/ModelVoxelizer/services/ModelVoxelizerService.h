#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/models/Mesh.h"
#include "common/models/blocks/BlockFile.h"
#include "engine/core/Callback.h"
#include "engine/core/Value.h"

namespace tovimar {
struct Message;
}

namespace tovimar::voxelizer {

struct ProcessedMessage;

enum class InputFormat { Stl, ColorStl, BMax, Csg };
/// The block model, or the preview alone.
enum class OutputFormat { Stl, BMax };

/// "stl", "colorstl", "bmax" or "csg"; "stl" or "bmax".
std::string_view Name(InputFormat format);
std::string_view Name(OutputFormat format);

struct VoxelizeRequest {
  /// Text, or for Csg the meshes.
  std::variant<std::string, std::vector<common::Mesh>> buffer;
  /// For the input text and the output texts.
  bool base64 = false;
  /// The number of cells along the longest side, at most 256.
  int blockLength = 1;
  InputFormat inputFormat = InputFormat::Stl;
  OutputFormat outputFormat = OutputFormat::Stl;
  /// Gets the worker's progress in percent.
  Callback<int> onProgress;
};

struct VoxelizeResult {
  /// ASCII STL with Z up.
  std::string previewStlContent;
  /// For "bmax": the block-model file, and its surface.
  std::optional<std::string> content;
  std::optional<common::Mesh> meshContent;
  std::size_t blockCount = 0;
  /// Why a worker brought no blocks.
  std::optional<std::string> error;
};

/// What a worker gave back: its rows in table notation, or why it has none.
struct WorkerAnswer {
  Value blocks;
  std::optional<std::string> error;
};

/// Turns a mesh into blocks in worker states, one job at a time: `Use<ModelVoxelizerService>()`.
/// The caller's state only keeps the job: reading the input, voxelizing and building the result
/// run elsewhere, so its frames go on while a large model is converted.
class ModelVoxelizerService {
 public:
  ModelVoxelizerService();

  /// The callback comes later, in this state, and may start the next job. It never comes for a
  /// request that is refused: while a job runs, or for meshes with a text format or text with the
  /// meshes' one. Input that cannot be read is found later: the result then carries the error.
  /// The callback may take the result's texts; what it leaves is freed in the job's own state.
  Result<> Start(VoxelizeRequest request, Callback<VoxelizeResult&> callback);
  bool IsRunning() const { return job_.has_value(); }

  /// The number of workers that share a job.
  std::size_t maxThread = 1;

 private:
  struct Job {
    std::uint64_t id = 0;
    VoxelizeRequest request;
    Callback<VoxelizeResult&> callback;
    /// The workers that have yet to answer.
    std::set<int> workingThreadList;
    /// In the order they came.
    std::vector<WorkerAnswer> answers;
  };

  static void OnMessage(const Message& message);
  void Processed(ProcessedMessage answer);
  void Finished(std::uint64_t id, VoxelizeResult& result, std::size_t lastCount);

  std::optional<Job> job_;
  std::uint64_t lastJob_ = 0;
};

}  // namespace tovimar::voxelizer
