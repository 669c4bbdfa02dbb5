#include "Mod/ModelVoxelizer/services/ModelVoxelizerService.h"

#include <algorithm>

#include "Mod/ModelVoxelizer/bmax/VectorValue.h"
#include "Mod/ModelVoxelizer/bmax/VertexWriter.h"
#include "Mod/ModelVoxelizer/services/Readers.h"
#include "Mod/ModelVoxelizer/services/Worker.h"
#include "common/models/blocks/BlockGrid.h"
#include "common/models/blocks/STLWriter.h"
#include "engine/core/Log.h"
#include "engine/data/Encoding.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Stopwatch.h"

namespace tovimar::voxelizer {
namespace {

constexpr std::string_view kTag = "ModelVoxelizer";

constexpr std::pair<InputFormat, std::string_view> kInputNames[] = {
    {InputFormat::Stl, "stl"},
    {InputFormat::ColorStl, "colorstl"},
    {InputFormat::BMax, "bmax"},
    {InputFormat::Csg, "csg"},
};

Result<PolygonList> ReadInput(const VoxelizeRequest& request) {
  const InputFormat format = request.inputFormat;
  if (const auto* meshes = std::get_if<std::vector<common::Mesh>>(&request.buffer)) {
    if (format == InputFormat::Csg) return LoadCsg(*meshes);
    return Fail("meshes cannot be read as \"{}\"", Name(format));
  }
  const auto& given = std::get<std::string>(request.buffer);
  const auto decoded = request.base64 ? base64::Decode(given) : std::nullopt;
  if (request.base64 && !decoded) return Fail("the input is not base64");
  const std::string& text = decoded ? *decoded : given;
  switch (format) {
    case InputFormat::Stl:
      return LoadStl(text);
    case InputFormat::ColorStl:
      return LoadColorStl(text);
    case InputFormat::BMax:
      return LoadBMax(text);
    case InputFormat::Csg:
      break;
  }
  return Fail("text cannot be read as \"{}\"", Name(format));
}

/// Of rows at one position the first stays.
void DropRepeats(std::vector<common::BlockRow>& rows) {
  common::CellIndex blocksMap(rows.size());
  std::erase_if(rows, [&](const common::BlockRow& row) {
    const bool isKnown = blocksMap.Find(row.pos).has_value();
    blocksMap.Set(row.pos, 0);
    return isKnown;
  });
}

void Timed(std::string_view stage, const std::function<void()>& work) {
  const Stopwatch stopwatch;
  work();
  log::Info(kTag, "{} finished in {:.3f} seconds", stage, stopwatch.Seconds());
}

VoxelizeResult BuildResult(std::span<const common::BlockRow> rows, const VoxelizeRequest& request) {
  const Stopwatch stopwatch;
  const common::BMaxModel model(rows);
  log::Info(kTag, "tesselating {} blocks used {:.3f} seconds", rows.size(), stopwatch.Seconds());

  VoxelizeResult result{.blockCount = rows.size()};
  Timed("getStlContent", [&] { result.previewStlContent = common::STLWriter::GetText(model); });
  if (request.outputFormat == OutputFormat::BMax) {
    Timed("getBMaxContent", [&] { result.content = common::ToPlainBlockFile(rows); });
    Timed("getMeshContent", [&] { result.meshContent = VertexWriter::ToMesh(model); });
  }
  if (request.base64) {
    Timed("base64 encoding", [&] {
      result.previewStlContent = base64::Encode(result.previewStlContent);
      if (result.content) result.content = base64::Encode(*result.content);
    });
  }
  return result;
}

}  // namespace

std::string_view Name(InputFormat format) {
  for (const auto& [each, name] : kInputNames) {
    if (each == format) return name;
  }
  return {};
}

std::string_view Name(OutputFormat format) { return format == OutputFormat::BMax ? "bmax" : "stl"; }

ModelVoxelizerService::ModelVoxelizerService() {
  Runtime::Current().RegisterFile(kServiceFile, OnMessage);
}

Result<> ModelVoxelizerService::Start(VoxelizeRequest request,
                                      Callback<const VoxelizeResult&> callback) {
  log::Info(kTag, "thread:{} block_length:{} input_format:{} output_format:{}",
            State::Current().Name(), request.blockLength, Name(request.inputFormat),
            Name(request.outputFormat));
  if (job_) {
    log::Warn(kTag, "ModelVoxelizerService can't start.working_thread_list:{}",
              job_->workingThreadList.size());
    return Fail("the voxelizer is busy");
  }
  const auto input = ReadInput(request);
  if (!input) return input.GetError();

  request.buffer = {};
  job_ = Job{std::move(request), std::move(callback)};
  Dispatch(*input);
  return {};
}

void ModelVoxelizerService::OnMessage(const Message& message) {
  if (!message.peer.empty()) return;
  const Value& body = message.body;
  if (body["type"] == ProcessingMessage::kType) {
    return Processing(FromValue<ProcessingMessage>(body).value());
  }
  ModelVoxelizerService& service = Use<ModelVoxelizerService>();
  if (!service.job_) return;
  if (body["type"] == ProgressMessage::kType) {
    service.job_->request.onProgress(FromValue<ProgressMessage>(body).value().percent);
  } else if (body["type"] == ProcessedMessage::kType) {
    service.Processed(FromValue<ProcessedMessage>(body).value());
  }
}

void ModelVoxelizerService::Dispatch(const PolygonList& input) {
  const std::span<const Polygon> polygons = input.polygons;
  const std::size_t threads = std::max<std::size_t>(maxThread, 1);
  const std::size_t share = (polygons.size() + threads - 1) / threads;
  const Record aabb{{"m_Min", WriteVector(input.aabb.min)}, {"m_Max", WriteVector(input.aabb.max)}};
  log::Info(kTag, "polygons:{} split thread_num:{}", polygons.size(), threads);

  for (std::size_t i = 0; i < threads; ++i) {
    const int threadId = static_cast<int>(i) + 1;
    const std::string worker = fmt::format("ModelVoxelizer_T{}", threadId);
    const std::size_t first = std::min(i * share, polygons.size());
    const std::size_t count = std::min(share, polygons.size() - first);
    Runtime::Current().StartState(worker);
    job_->workingThreadList.insert(threadId);
    log::Info(kTag, "{} {}->{} {}", worker, first + 1, first + count,
              job_->workingThreadList.size());
    Send(worker, ProcessingMessage{.threadId = threadId,
                                   .workingMainThread = State::Current().Name(),
                                   .polygons = WritePolygons(polygons.subspan(first, count)),
                                   .aabb = aabb,
                                   .blockLength = job_->request.blockLength});
  }
}

void ModelVoxelizerService::Processed(const ProcessedMessage& answer) {
  log::Info(kTag, "processed:{}", answer.threadId);
  job_->workingThreadList.erase(answer.threadId);
  const auto rows = answer.error ? Error{*answer.error} : common::ParseRows(answer.blocks);
  if (rows) {
    job_->blocks.insert(job_->blocks.end(), rows->begin(), rows->end());
  } else {
    log::Error(kTag, "{}", rows.Message());
    job_->error = rows.Message();
  }
  if (!job_->workingThreadList.empty()) return;

  Job job = *std::exchange(job_, std::nullopt);
  DropRepeats(job.blocks);
  VoxelizeResult result = BuildResult(job.blocks, job.request);
  result.error = job.error;
  job.callback(result);
  log::Info(kTag, "finished with {} blocks", rows ? rows->size() : 0);
}

}  // namespace tovimar::voxelizer
