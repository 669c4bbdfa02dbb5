/*
 * Turns blocks or model files into Kelvo files. Export first settles the output name, then a Job
 * loads a model from a block file or from the selection, and Write stores the model with its
 * companions. ConvertBlocksToKelvo takes rows from the caller and saves a single binary file
 * instead. In both, a lone block that holds a model file is not rebuilt from blocks: its file goes
 * through ExportModelFile.
 */
#include "Mod/KelvoExporter/Export.h"

#include "Mod/KelvoExporter/Archive.h"
#include "Mod/KelvoExporter/ModelConversion.h"
#include "Mod/KelvoExporter/ModelFiles.h"
#include "Mod/KelvoExporter/Textures.h"
#include "common/export/Exporter.h"
#include "common/models/blocks/FileName.h"
#include "common/models/kelvo/KelvoWriter.h"
#include "engine/core/Log.h"
#include "engine/fs/Files.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/core/GameLogic.h"
#include "host/world/Files.h"

namespace tovimar::kelvo {
namespace {

using common::BlockRow;

constexpr std::string_view kTag = "KelvoExporter";

// Hands the error back, so a failure can be logged and returned in one expression.
Error Logged(Error error) {
  log::Warn(kTag, "{}", error.message);
  return error;
}

void LogIfFailed(const Result<>& result) {
  if (!result) Logged(result.GetError());
}

void ShowSuccess(const std::string& file) {
  host::GameLogic::AddBBS({"KelvoModel", L("成功导出Kelvo文件到{}", file), 4s, host::kNoticeGreen});
}

Error NoActor(const std::string& base) { return Fail("actor model not found in {}", base); }

/// The name of the model, when the rows are just one block that holds a model file.
std::optional<std::string> SoleModelFile(std::span<const BlockRow> rows) {
  // Two model blocks together give no name and are exported as blocks.
  if (rows.size() != 1) return std::nullopt;
  const auto entity = Use<host::BlockEngine>().GetBlockEntity(rows.front().pos);
  if (!entity || !entity->IsBlockModel()) return std::nullopt;
  return std::string(text::Trim(entity->GetCommand()));
}

Result<> ExportModelBlock(const std::string& modelFile, const std::string& output) {
  const auto found = host::Files::FindFile(modelFile);
  return found ? ExportModelFile(*found, output) : Logged(Fail("file not found for {}", modelFile));
}

/// One export, from its blocks to its files.
class Job {
 public:
  // Packing forces textures on, because the archive is written from the callback of the texture
  // copy.
  explicit Job(const ExportRequest& request)
      : request_(request),
        options_{.autoScale = !request.forceNoScale,
                 .useTextures = request.useTextures || request.zipArchive},
        base_(BaseNameOf(request.output)) {
    // Moves the files one folder down: "a/car" becomes "a/car/car", so that the archive later
    // takes in a folder holding just this export.
    if (request.zipArchive) base_ = ArchivedBaseOf(base_);
  }

  Result<> FromFile() const {
    // An existing file is taken first, then a resource of that name. If neither is found, the name
    // is passed on unchanged for Load to judge.
    const fs::Path input = fs::IsFile(request_.input)
                               ? fs::Path(request_.input)
                               : fs::FindResource(request_.input).value_or(request_.input);
    const auto file = common::BlockFile::Load(input);
    if (!file) return Logged(Fail("no valid input: {}", file.Message()));
    log::Info(kTag, "exporting from {} to {}", request_.input, request_.output);
    // The block copy is an extra for the archive: if it fails, that is logged and the export goes
    // on.
    if (request_.zipArchive) LogIfFailed(fs::Copy(input, base_ + ".bmax"));
    return Write(BMaxModel::Load(*file, input, options_));
  }

  Result<> FromSelection() const {
    const std::vector<BlockRow> rows = common::GetSelectedBlocks();
    // An empty selection is not an error at this point; an empty model goes on to Write.
    if (rows.empty()) return Write(BMaxModel());
    // Uses the requested output and not `base_`, and returns before the block copy and the
    // packing, so zipArchive has no effect on a model block.
    if (const auto file = SoleModelFile(rows)) {
      // The output may be named after its descriptor, or after the world's tag.xml.
      return ExportModelBlock(*file, BaseNameOf(request_.output) + ".x");
    }
    if (request_.zipArchive) {
      LogIfFailed(fs::WriteFile(base_ + ".bmax", common::ToCompactBlockFile(rows)));
    }
    log::Info(kTag, "exporting from selection to {}", request_.output);
    return Write(BMaxModel::LoadFromBlocks(rows, options_));
  }

 private:
  Result<> Write(const Result<BMaxModel>& model) const {
    if (!model) return Logged(NoActor(base_));
    // Tested before WriteModelFiles runs, so a refused name leaves an existing descriptor
    // untouched.
    if (const auto free = CheckDescriptorName(base_); !free) {
      host::GameLogic::AddBBS(L("不能覆盖{}.xml，请换一个文件名", base_), 4s, host::kNoticeRed);
      return Logged(free.GetError());
    }
    const auto written = WriteModelFiles(*model, base_, options_.useTextures);
    if (!written) return Logged(written.GetError());
    // An omission is logged, yet the export still counts as a success.
    if (written->omission) Logged(*written->omission);
    ShowSuccess(base_ + (written->hasDescriptor ? ".xml" : ".x"));

    if (options_.useTextures) {
      const fs::Path folder = fs::Resolve(base_ + ".x").parent_path();
      // Packing waits for the callback so that the archive includes the copied textures. The
      // lambda holds copies and not `this`, since the Job is a local of Export and may be gone
      // when the callback runs.
      CopyTextures(written->textures, folder, [folder, pack = request_.zipArchive] {
        if (pack) LogIfFailed(WriteZipFile(folder));
      });
    }
    return {};
  }

  // A reference to Export's own parameter, which outlives the local Job; a Job must not be kept
  // longer than that.
  const ExportRequest& request_;
  ModelOptions options_;
  std::string base_;
};

}  // namespace

Result<> Export(ExportRequest request) {
  // The extension of the input picks the source: "bmax" is loaded from the file, while "x" lends
  // its name to the output and exports the selection. With no output, "car.bmax" gives "car", and
  // then "car.x" below.
  const auto [stem, extension] = common::FileName::Split(request.input);
  if (request.output.empty()) {
    if (extension != "bmax" && extension != "x") return Fail("no output is named");
    request.output = stem;
  }
  request.output = text::ReplaceAll(request.output, "\\", "/");
  if (BaseNameOf(request.output) == request.output) request.output += ".x";

  // The output must be final here, because the constructor derives `base_` from it.
  const Job job(request);
  return extension == "bmax" ? job.FromFile() : job.FromSelection();
}

Result<> ConvertBlocksToKelvo(std::vector<BlockRow> blocks, const std::string& output,
                              bool forceNoScale) {
  if (blocks.empty() || output.empty()) return Fail("there is nothing to export, or no output");
  if (const auto file = SoleModelFile(blocks)) return ExportModelBlock(*file, output);

  const host::BlockEngine& world = Use<host::BlockEngine>();
  // The rows were passed by value, so filling in missing entity data does not alter the caller's
  // list. Rows that bring their own data keep it.
  for (BlockRow& row : blocks) {
    if (row.blockContent.IsNil()) row.blockContent = world.GetBlockEntityData(row.pos);
  }
  const std::string base = common::FileName::Split(output).stem;
  const auto model = BMaxModel::LoadFromBlocks(
      blocks, {.autoScale = !forceNoScale, .useTextures = true, .counterclockwise = true});
  if (!model) return Logged(NoActor(base));

  // Saves directly and not through Job::Write, so no descriptor name is checked and no texture is
  // copied here.
  common::KelvoModel content = model->ToKelvo();
  content.useTextures = true;
  const auto saved = common::KelvoWriter::SaveAsBinary(content, base + ".x");
  if (!saved) return Logged(saved.GetError());
  ShowSuccess(base + ".x");
  return {};
}

Result<> ExportModelFile(const fs::Path& input, const std::string& output) {
  log::Info(kTag, "exporting from {} to {}", input.string(), output);
  const auto converted = ConvertModelFile(input, output);
  if (!converted) return Logged(converted.GetError());
  host::GameLogic::AddBBS(L("文件导出到 {}", output));
  return {};
}

}  // namespace tovimar::kelvo
