#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/models/Mesh.h"
#include "common/models/blocks/BlockFile.h"
#include "engine/core/Callback.h"

namespace tovimar {
struct Message;
}

namespace tovimar::voxelizer {

struct PolygonList;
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

/// Turns a mesh into blocks in a worker state, one job at a time: `Use<ModelVoxelizerService>()`.
class ModelVoxelizerService {
 public:
  ModelVoxelizerService();

  /// The callback comes later, in this state, and may start the next job. It never comes for a
  /// request that is refused: while a job runs, or for input that is not of its format.
  Result<> Start(VoxelizeRequest request, Callback<const VoxelizeResult&> callback);
  bool IsRunning() const { return job_.has_value(); }

  /// The number of workers that share a job.
  std::size_t maxThread = 1;

 private:
  struct Job {
    VoxelizeRequest request;
    Callback<const VoxelizeResult&> callback;
    /// The workers that have yet to answer.
    std::set<int> workingThreadList;
    std::vector<common::BlockRow> blocks;
    std::optional<std::string> error;
  };

  static void OnMessage(const Message& message);
  void Dispatch(const PolygonList& input);
  void Processed(const ProcessedMessage& answer);

  std::optional<Job> job_;
};

}  // namespace tovimar::voxelizer
