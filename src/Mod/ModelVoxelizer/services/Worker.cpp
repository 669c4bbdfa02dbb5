/*
 * Runs one worker's share of a job: the polygons are parsed, voxelized and written as text rows,
 * which go back to the state named in the request. Progress messages leave during the voxelizing,
 * and one processed message closes the job, with either rows or an error.
 */
#include "Mod/ModelVoxelizer/services/Worker.h"

#include "Mod/ModelVoxelizer/bmax/VectorValue.h"
#include "Mod/ModelVoxelizer/services/ModelVoxelizer.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"

namespace tovimar::voxelizer {
namespace {

Result<std::string> Voxelize(const ProcessingMessage& message) {
  const auto polygons = ParsePolygons(message.polygons);
  if (!polygons) return Fail("the polygons cannot be read: {}", polygons.Message());
  // The box belongs to the whole input, not to this share; a corner that cannot be read becomes
  // the origin.
  const math::Box aabb{ReadVector(message.aabb["m_Min"]).value_or(math::Vec3{}),
                       ReadVector(message.aabb["m_Max"]).value_or(math::Vec3{})};
  const auto rows = ModelVoxelizer::BuildBMaxModelBlocks(
      *polygons, aabb, message.blockLength,
      [&](int percent) { Send(message.workingMainThread, ProgressMessage{percent}); });
  log::Info("ModelVoxelizer", "processing blocks:{}", rows.size());
  return common::WriteRows(rows);
}

}  // namespace

void Send(std::string_view state, std::string_view type, const Value& fields) {
  Record body{{"type", type}};
  body.Merge(fields.Fields());
  Runtime::Current().Deliver(state, kServiceFile, {std::move(body)});
}

void Processing(const ProcessingMessage& message) {
  // The thread id is echoed so that the receiver can tell which worker has answered.
  ProcessedMessage answer{.threadId = message.threadId};
  if (auto blocks = Voxelize(message)) {
    answer.blocks = Value(*std::move(blocks));
  } else {
    answer.error = blocks.Message();
  }
  Send(message.workingMainThread, answer);
}

}  // namespace tovimar::voxelizer
