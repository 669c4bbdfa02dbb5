/*
 * Checks the command line of the two model conversions, then does the work inside a runtime that
 * lives for one conversion. RunVoxelize and RunExport refuse bad combinations first; Run then sets
 * up the state, calls the work and turns its Result into a printed line and an exit status.
 * Voxelizing and copying textures finish through callbacks, so those steps start the job, run the
 * runtime's loop and let the callback end it.
 */
#include "app/ModelCommands.h"

#include <unistd.h>

#include "Mod/KelvoExporter/Archive.h"
#include "Mod/KelvoExporter/ModelFiles.h"
#include "Mod/KelvoExporter/Textures.h"
#include "Mod/KelvoExporter/test/testKelvoExporter.h"
#include "Mod/ModelVoxelizer/services/VoxelizeFile.h"
#include "Mod/ZazOvuLibrary/services/CSGService.h"
#include "app/Launch.h"
#include "app/Settings.h"
#include "app/cad/CadCommand.h"
#include "app/cli/CommandLine.h"
#include "common/models/blocks/STLWriter.h"
#include "common/models/import/ModelImport.h"
#include "engine/core/Text.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Runtime.h"

namespace tovimar::app {
namespace {

using Meshes = std::vector<common::Mesh>;

/// Replaces the last line of a terminal; an empty text clears it.
void ShowProgress(std::string_view text) {
  // Returns to the first column and erases the line before writing, so a shorter text leaves no
  // rest of a longer one. When standard error goes to a file or a pipe, nothing is written.
  if (isatty(STDERR_FILENO)) fmt::print(stderr, "\r\x1b[K{}", text);
}

/// Runs `work` where relative paths mean what they mean to the shell, or count from the data
/// folder given, and prints how it went.
int Run(const std::function<Result<std::string>()>& work,
        const std::vector<std::string>& settingPairs = {},
        const fs::Path& dataFolder = std::filesystem::current_path()) {
  // Parsed before the runtime exists, so a malformed pair ends as a usage error and `work` is not
  // called.
  auto settings = ParseSettings(settingPairs);
  if (!settings) return Complain(settings.Message(), kUsageError);
  Runtime runtime({.dataFolder = dataFolder,
                   .assetFolder = DefaultAssetFolder(),
                   .settings = *std::move(settings)});
  // Makes the runtime's main state current for `work`, whose steps reach the loop through
  // Runtime::Current(). Declared after `runtime`, it is left before the runtime is destroyed.
  const State::Scope scope(runtime.Main());
  const Result<std::string> summary = work();
  // Clears the progress line first, so that neither the error nor the summary is appended to it.
  ShowProgress("");
  if (!summary) return Complain(summary.Message(), 1);
  fmt::print("{}\n", *summary);
  return 0;
}

// Lower case lets "Part.STL" count as ".stl"; a name without an extension gives an empty text.
std::string ExtensionOf(const fs::Path& path) { return text::ToLower(path.extension().string()); }

// Relies on an unsuccessful build carrying a `compileError`, which becomes the error of the
// result.
Result<Meshes> BuildPlacedMeshes(const fs::Path& input) {
  cad::BuildOutput built = BuildCadInput(input);
  if (!built.successful) return Error{built.compileError.value()};
  return cad::CSGService::PlacedMeshes(std::move(built.csgNodeValues));
}

// Chooses between two kinds of request: the file's own bytes for the formats that the service
// parses, or finished meshes for the rest.
Result<voxelizer::VoxelizeRequest> ReadVoxelizerInput(const fs::Path& input) {
  auto content = fs::ReadFile(input);
  if (!content) return content.GetError();
  const std::string extension = ExtensionOf(input);
  // Text STL closes its facets with "endfacet". An .stl file without that word is taken as binary
  // and goes through ImportModel below.
  const bool isStlText = extension == ".stl" && text::Contains(*content, "endfacet");
  if (isStlText || extension == ".colorstl" || extension == ".bmax") {
    using voxelizer::InputFormat;
    return voxelizer::VoxelizeRequest{.buffer = *std::move(content),
                                      .inputFormat = extension == ".bmax" ? InputFormat::BMax
                                                     : extension == ".colorstl"
                                                         ? InputFormat::ColorStl
                                                         : InputFormat::Stl};
  }
  // AppendLoadXmlFunction changes the text only of a scene, so a difference serves as the test,
  // whatever the file is called. `content` is still whole here, because the branch that moves it
  // has returned.
  const bool isScene = cad::CSGService::AppendLoadXmlFunction(*content) != *content;
  if (extension != ".stl" && extension != ".zem" && !isScene) {
    return Fail(
        "{} is none of what voxelize reads: an STL mesh (.stl, .colorstl), a CAD script "
        "(.zem), a CAD scene (XML) or a block model (.bmax)",
        input.string());
  }
  // The service reads STL only as text.
  auto meshes = extension == ".stl" ? common::ImportModel(input) : BuildPlacedMeshes(input);
  if (!meshes) return meshes.GetError();
  return voxelizer::VoxelizeRequest{.buffer = *std::move(meshes),
                                    .inputFormat = voxelizer::InputFormat::Csg};
}

Result<std::string> Voxelize(const VoxelizeOptions& options) {
  ShowProgress("reading " + options.input);
  auto request = ReadVoxelizerInput(options.input);
  if (!request) return request.GetError();
  request->blockLength = options.length;
  // Anything but .bmax means STL here, since RunVoxelize has let only these two endings through.
  request->outputFormat = ExtensionOf(options.output) == ".bmax" ? voxelizer::OutputFormat::BMax
                                                                 : voxelizer::OutputFormat::Stl;
  request->onProgress = [](int percent) {
    ShowProgress(percent < 100 ? fmt::format("voxelizing {}%", percent) : "writing");
  };

  // Starts as a failure: if the loop ends before the callback has stored a result, the command
  // reports "interrupted" instead of a count.
  Result<std::size_t> blocks = Fail("interrupted");
  // The callback writes to the local `blocks` by reference, and asks the loop below to exit once
  // the outcome is stored.
  voxelizer::VoxelizeToFile(*std::move(request), options.output, [&](const auto& saved) {
    blocks = saved;
    Runtime::Current().RequestExit();
  });
  Runtime::Current().Run();
  if (!blocks) return Fail("{}: {}", options.input, blocks.Message());
  return fmt::format("wrote {} blocks to {}", *blocks, options.output);
}

Result<std::string> ExportStl(const common::BlockFile& file, const ExportOptions& options) {
  const common::BMaxModel model(file.rows, {.autoScale = file.autoScale, .unit = options.unit});
  ShowProgress("writing " + options.output);
  const auto saved = options.binary ? common::STLWriter::SaveAsBinary(model, options.output)
                                    : common::STLWriter::SaveAsText(model, options.output);
  if (!saved) return saved.GetError();
  return fmt::format("wrote {} triangles to {}", model.GetTotalTriangleCount(), options.output);
}

/// Puts the textures beside a model that has been written, and packs everything if asked to.
Result<> AddCompanions(const kelvo::WrittenModel& written, const std::string& base,
                       const ExportOptions& options) {
  ShowProgress("copying the textures");
  // Resolved with the model's own ending, so the textures land in the folder of the .x file even
  // when `base` has no folder part.
  const fs::Path folder = fs::Resolve(base + ".x").parent_path();
  kelvo::CopyTextures(written.textures, folder, [] { Runtime::Current().RequestExit(); });
  Runtime::Current().Run();
  // The copy's callback brings no result, so the files themselves are checked, and the first one
  // absent is named.
  for (const std::string& texture : written.textures) {
    if (!fs::IsFile(folder / texture)) return Fail("the texture {} is missing", texture);
  }
  if (!options.zip) return {};
  // The block model must be in the folder before it is packed, hence the copy comes first. It
  // takes the archive's base name, not that of the input.
  if (auto copied = fs::Copy(options.input, base + ".bmax"); !copied) return copied;
  return kelvo::WriteZipFile(folder);
}

// Checks the name, loads the model, writes it and adds the companions, in that order, so a refused
// name costs no loading.
Result<std::string> ExportKelvo(const common::BlockFile& file, const ExportOptions& options) {
  const std::string name = kelvo::BaseNameOf(options.output);
  const std::string base = options.zip ? kelvo::ArchivedBaseOf(name) : name;
  // An archive includes the textures, so --zip alone has the effect of --zip with --textures.
  const bool textured = options.textures || options.zip;
  if (const auto free = kelvo::CheckDescriptorName(base); !free) return free.GetError();
  const auto model = kelvo::BMaxModel::Load(
      file, options.input, {.autoScale = !options.noScale, .useTextures = textured});
  if (!model) return Fail("{} in {}", model.Message(), options.input);
  // The first level is the full model and the later ones are its reductions: with 4 levels the
  // summary speaks of 3 reduced ones.
  const std::size_t faces = model->Levels().front().size();
  if (faces == 0) return Fail("{} has nothing to show", options.input);

  ShowProgress("writing " + options.output);
  const auto written = kelvo::WriteModelFiles(*model, base, textured);
  if (!written) return written.GetError();
  // An omission is passed on as the summary and ends the export before any textures are copied or
  // packed.
  if (written->omission) return *written->omission;
  if (textured) {
    if (const auto added = AddCompanions(*written, base, options); !added) return added.GetError();
  }
  return fmt::format("wrote {} faces to {}, and {} reduced levels", faces,
                     options.zip ? name + ".zip" : options.output, model->Levels().size() - 1);
}

Result<std::string> Export(const ExportOptions& options) {
  ShowProgress("reading " + options.input);
  const auto file = common::BlockFile::Load(options.input);
  if (!file) return file.GetError();
  if (file->rows.empty()) return Fail("{} has no blocks", options.input);
  ShowProgress(fmt::format("building the surface of {} blocks", file->rows.size()));
  // The test for ".x" minds case, just as in RunExport, which leaves only .stl for the other
  // branch.
  return options.output.ends_with(".x") ? ExportKelvo(*file, options) : ExportStl(*file, options);
}

Result<std::string> CheckExporter() {
  const auto exported = kelvo::testKelvoExporter::TestStatic();
  if (!exported) return exported.GetError();
  return fmt::format("wrote {}", fs::Resolve(kelvo::testKelvoExporter::kOutput).string());
}

}  // namespace

int RunVoxelize(const VoxelizeOptions& options) {
  const std::string format = ExtensionOf(options.output);
  if (format != ".bmax" && format != ".stl") {
    return Complain("the output must end in .bmax or .stl", kUsageError);
  }
  // Asked before Run, so a refusal comes before the input is read.
  if (const auto refused = RefuseToReplace(options.input, options.output)) return *refused;
  return Run([&] { return Voxelize(options); }, options.settings);
}

int RunExport(const ExportOptions& options) {
  if (options.selfCheck) {
    // As everything else that the application keeps for itself, in the data folder's temp/.
    const auto environment = MakeEnvironment({.dataFolder = options.dataFolder});
    if (!environment) return Complain(environment.Message(), 1);
    // Runs with the data folder as the base of relative paths, so the sample does not depend on
    // the working folder.
    return Run(CheckExporter, {}, environment->dataFolder);
  }
  const bool isStl = ExtensionOf(options.output) == ".stl";
  if (options.input.empty() || !(isStl || options.output.ends_with(".x"))) {
    return Complain("export needs a block model, and -o with a .stl or .x file", kUsageError);
  }
  // `unit` is tested for being given, not for its value, so even a unit of 0 is refused for Kelvo.
  if (!isStl && (options.binary || options.unit)) {
    return Complain("--binary and --unit are for STL only", kUsageError);
  }
  if (isStl && (options.textures || options.zip || options.noScale)) {
    return Complain("--textures, --zip and --no-scale are for Kelvo only", kUsageError);
  }
  return Run([&] { return Export(options); });
}

}  // namespace tovimar::app
