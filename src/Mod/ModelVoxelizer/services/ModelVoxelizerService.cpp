/*
 * Runs one voxelizing job at a time across several states. `Start` notes the job and posts to the
 * job's state, where `SendShares` reads the input and sends each worker a share of the polygons;
 * `OnMessage` runs a share in the worker's state and takes progress and answers in the caller's.
 * `Processed` waits for the last answer and has `Assemble` merge them in the job's state, then
 * `Finished` hands the result to the callback, back in the caller's. `job_` is touched in the
 * caller's state alone; the other states work on data moved or copied to them.
 */
#include "Mod/ModelVoxelizer/services/ModelVoxelizerService.h"

#include <algorithm>
#include <memory>

#include "Mod/ModelVoxelizer/bmax/VectorValue.h"
#include "Mod/ModelVoxelizer/bmax/VertexWriter.h"
#include "Mod/ModelVoxelizer/services/Readers.h"
#include "Mod/ModelVoxelizer/services/Worker.h"
#include "common/models/blocks/BlockGrid.h"
#include "common/models/blocks/STLWriter.h"
#include "engine/core/Log.h"
#include "engine/data/Encoding.h"
#include "engine/runtime/Process.h"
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

// Meshes go with csg alone and text with the other formats; a wrong pairing fails with a message
// that names the format.
Result<PolygonList> ReadInput(const JobInput& request) {
  const InputFormat format = request.inputFormat;
  if (const auto* meshes = std::get_if<std::vector<common::Mesh>>(&request.buffer)) {
    if (format == InputFormat::Csg) return LoadCsg(*meshes);
    return Fail("meshes cannot be read as \"{}\"", Name(format));
  }
  const auto& given = std::get<std::string>(request.buffer);
  const auto decoded = request.base64 ? base64::Decode(given) : std::nullopt;
  if (request.base64 && !decoded) return Fail("the input is not base64");
  // Refers to whichever text is in use, without a copy; both outlive the calls below.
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
  // The predicate remembers positions as it goes, and only their presence counts: the 0 stored is
  // a mere mark.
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

// Builds the preview for both output formats, but the block file and the mesh for bmax alone;
// otherwise `content` stays empty. Base64 covers the two texts, while the mesh stays as it is.
VoxelizeResult BuildResult(std::span<const common::BlockRow> rows, bool base64,
                           OutputFormat outputFormat) {
  const Stopwatch stopwatch;
  const common::BMaxModel model(rows);
  log::Info(kTag, "tesselating {} blocks used {:.3f} seconds", rows.size(), stopwatch.Seconds());

  VoxelizeResult result{.blockCount = rows.size()};
  Timed("getStlContent", [&] { result.previewStlContent = common::STLWriter::GetText(model); });
  if (outputFormat == OutputFormat::BMax) {
    Timed("getBMaxContent", [&] { result.content = common::ToPlainBlockFile(rows); });
    Timed("getMeshContent", [&] { result.meshContent = VertexWriter::ToMesh(model); });
  }
  if (base64) {
    Timed("base64 encoding", [&] {
      result.previewStlContent = base64::Encode(result.previewStlContent);
      if (result.content) result.content = base64::Encode(*result.content);
    });
  }
  return result;
}

/// The answers in the order they came: the first that brings a position decides its colour. Gives
/// the result and the number of rows of the last answer.
std::pair<VoxelizeResult, std::size_t> Assemble(const std::vector<WorkerAnswer>& answers,
                                                bool base64, OutputFormat outputFormat) {
  std::vector<common::BlockRow> blocks;
  std::optional<std::string> error;
  std::size_t lastCount = 0;
  for (const WorkerAnswer& answer : answers) {
    const std::string* text = answer.blocks.AsString();
    const auto rows = answer.error ? Error{*answer.error}
                      : text       ? common::ParseRows(*text)
                                   : Fail("a worker's rows are no text");
    lastCount = rows ? rows->size() : 0;
    if (rows) {
      blocks.insert(blocks.end(), rows->begin(), rows->end());
    } else {
      log::Error(kTag, "{}", rows.Message());
      // A failed answer does not stop the merge: the blocks of the others stay, and of several
      // errors the last is kept.
      error = rows.Message();
    }
  }
  // Workers do not see each other's cells, so where two shares meet both may bring the same
  // position.
  DropRepeats(blocks);
  VoxelizeResult result = BuildResult(blocks, base64, outputFormat);
  result.error = std::move(error);
  return {std::move(result), lastCount};
}

}  // namespace

void SendShares(const JobInput& dispatch) {
  const auto input = ReadInput(dispatch);
  const std::size_t threads = dispatch.threads;
  if (!input) {
    // Each worker's answer says why, so the job ends as one whose workers could not read.
    for (std::size_t k = 1; k <= threads; ++k) {
      Send(dispatch.caller,
           ProcessedMessage{.threadId = int(k), .error = std::string(input.Message())});
    }
    return;
  }
  const std::span<const Polygon> polygons = input->polygons;
  // Rounded up, so that no polygon is left over: 10 polygons for 4 threads give (10 + 3) / 4 = 3,
  // cut as 3, 3, 3 and 1.
  const std::size_t share = (polygons.size() + threads - 1) / threads;
  // The box of the whole model goes to each worker, so that all cut the same grid and their
  // positions fit together.
  const Record aabb{{"m_Min", WriteVector(input->aabb.min)},
                    {"m_Max", WriteVector(input->aabb.max)}};
  log::Info(kTag, "polygons:{} split thread_num:{}", polygons.size(), threads);

  for (std::size_t i = 0; i < threads; ++i) {
    const int threadId = static_cast<int>(i) + 1;
    const std::string worker = fmt::format("ModelVoxelizer_T{}", threadId);
    // Small inputs run out early: 5 polygons for 4 threads give shares of 2, 2, 1 and 0. The empty
    // share is sent too, because the job waits for an answer from each id.
    const std::size_t first = std::min(i * share, polygons.size());
    const std::size_t count = std::min(share, polygons.size() - first);
    StartJobState(worker);
    log::Info(kTag, "{} {}->{} {}", worker, first + 1, first + count, i + 1);
    Send(worker, ProcessingMessage{.threadId = threadId,
                                   .workingMainThread = dispatch.caller,
                                   .polygons = WritePolygons(polygons.subspan(first, count)),
                                   .aabb = aabb,
                                   .blockLength = dispatch.blockLength});
  }
}

// Posts the lower priority first, ahead of the work that a caller posts to the mailbox it gets.
Mailbox StartJobState(std::string_view name) {
  Mailbox mailbox = Runtime::Current().StartState(name);
  mailbox.Post([] { SetThreadPriority(ThreadPriority::Background); });
  return mailbox;
}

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

// A failure returned here means that no job began and the callback will not run. What goes wrong
// later, such as unreadable input, arrives in the result's `error`.
Result<> ModelVoxelizerService::Start(VoxelizeRequest request, Callback<VoxelizeResult&> callback) {
  log::Info(kTag, "thread:{} block_length:{} input_format:{} output_format:{}",
            State::Current().Name(), request.blockLength, Name(request.inputFormat),
            Name(request.outputFormat));
  if (job_) {
    log::Warn(kTag, "ModelVoxelizerService can't start.working_thread_list:{}",
              job_->workingThreadList.size());
    return Fail("the voxelizer is busy");
  }
  const bool meshes = std::holds_alternative<std::vector<common::Mesh>>(request.buffer);
  // Checked before a job is noted, so that a wrong pairing fails at once instead of through the
  // workers' answers.
  if (meshes != (request.inputFormat == InputFormat::Csg)) {
    return meshes ? Fail("meshes cannot be read as \"{}\"", Name(request.inputFormat))
                  : Fail("text cannot be read as \"{}\"", Name(request.inputFormat));
  }

  // Reading the input and writing the workers' shares take as long as a frame many times over, so
  // they run in the job's own state, which sends the shares on.
  JobInput dispatch{.buffer = std::exchange(request.buffer, {}),
                    .base64 = request.base64,
                    .inputFormat = request.inputFormat,
                    .blockLength = request.blockLength,
                    .threads = std::max<std::size_t>(maxThread, 1),
                    .caller = State::Current().Name()};
  // The request is moved only after `dispatch` has taken its fields. The new id lets `Finished`
  // tell this job from others.
  job_ = Job{.id = ++lastJob_, .request = std::move(request), .callback = std::move(callback)};
  // Ids run from 1, as in `SendShares`, and are noted before the post below, which moves
  // `dispatch` away.
  for (std::size_t k = 1; k <= dispatch.threads; ++k) job_->workingThreadList.insert(int(k));
  StartJobState(kJobState).Post([dispatch = std::move(dispatch)] { SendShares(dispatch); });
  return {};
}

void ModelVoxelizerService::OnMessage(const Message& message) {
  if (!message.peer.empty()) return;
  const Value& body = message.body;
  // Handled before the service is fetched, because a share needs no job in the state that runs it.
  if (body["type"] == ProcessingMessage::kType) {
    return Processing(FromValue<ProcessingMessage>(body).value());
  }
  ModelVoxelizerService& service = Use<ModelVoxelizerService>();
  // An answer that comes after its job has ended is dropped.
  if (!service.job_) return;
  if (body["type"] == ProgressMessage::kType) {
    service.job_->request.onProgress(FromValue<ProgressMessage>(body).value().percent);
  } else if (body["type"] == ProcessedMessage::kType) {
    service.Processed(FromValue<ProcessedMessage>(body).value());
  }
}

void ModelVoxelizerService::Processed(ProcessedMessage answer) {
  log::Info(kTag, "processed:{}", answer.threadId);
  // Each id counts once: with 1 and 2 open, a second answer from 2 erases nothing and is ignored,
  // and the merge starts when 1 has answered.
  if (!job_->workingThreadList.erase(answer.threadId)) return;
  job_->answers.push_back({std::move(answer.blocks), std::move(answer.error)});
  if (!job_->workingThreadList.empty()) return;

  // Merging the rows and building the texts of the result run in the job's state too; the result
  // comes back whole, and the callback then runs here.
  StartJobState(kJobState).Post([answers = std::exchange(job_->answers, {}),
                                 base64 = job_->request.base64,
                                 outputFormat = job_->request.outputFormat,
                                 caller = State::Current().GetMailbox(), id = job_->id]() mutable {
    // Uses only what the lambda holds, since the service belongs to the caller's state.
    auto assembled = Assemble(answers, base64, outputFormat);
    // Shared, so that the result passes through the two posts below without its texts being
    // copied.
    auto result = std::make_shared<VoxelizeResult>(std::move(assembled.first));
    caller.Post([result, lastCount = assembled.second, id]() mutable {
      Use<ModelVoxelizerService>().Finished(id, *result, lastCount);
      // A large result takes a while to free as well; that is done where it was made, and the
      // memory of the job goes back to the system.
      StartJobState(kJobState).Post([result = std::move(result)]() mutable {
        // Let go first, so that the freed memory can be given back.
        result.reset();
        GiveBackFreeMemory();
      });
    });
  });
}

void ModelVoxelizerService::Finished(std::uint64_t id, VoxelizeResult& result,
                                     std::size_t lastCount) {
  if (!job_ || job_->id != id) return;
  // The job is taken out before the callback runs, so the callback may already call `Start` for
  // the next one.
  Job job = *std::exchange(job_, std::nullopt);
  job.callback(result);
  // The count is that of the last answer, not of the whole result.
  log::Info(kTag, "finished with {} blocks", lastCount);
}

}  // namespace tovimar::voxelizer
