/*
 * Runs a CAD program through the kernel and writes the scene it builds, with any further formats
 * the program requested. RunKernelProgram settles the output path before running anything, then
 * checks that the scene holds something, then exports it. The program's own files and the exports
 * share one Outputs, so none has its real name until Commit, the last step. RunCadToolsCheck is
 * separate: it runs the kernel's test routines and compares the files they wrote with the files
 * they list.
 */
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <unistd.h>

#include "Mod/ZazOvu2/CadProgram.h"
#include "Mod/ZazOvu2/SceneHelper.h"
#include "Mod/ZazOvu2/Test/TestScene.h"
#include "app/cad/CadCommand.h"
#include "app/cli/CommandLine.h"
#include "engine/core/Text.h"
#include "engine/fs/Files.h"
#include "engine/script/Script.h"

namespace tovimar::app {
namespace {

using zazovu2::Scene;
namespace helper = zazovu2::SceneHelper;

/// Writes the scene into `path` in the format that the extension of `target` names.
bool Save(const std::filesystem::path& target, const std::filesystem::path& path,
          zazovu2::ShapeBuilder& builder) {
  Scene* scene = builder.GetScene().get();
  // The case of the extension does not matter: "PART.STL" is written as STL. An extension that
  // matches no branch ends in the false at the bottom.
  const std::string extension = text::ToLower(target.extension().string());
  const std::string name = path.string();
  const helper::Meshing meshing{builder.Liner(), builder.Angular()};
  if (extension == ".stl")
    return helper::SaveSceneToStl(name, scene, false, true, true, false, false, meshing);
  if (extension == ".gltf") return helper::SaveSceneToGltf(name, scene, false, meshing);
  // ToGltfFile takes no meshing, so it is applied to the kernel beforehand; the helpers above get
  // it as an argument.
  if (extension == ".glb") {
    helper::ApplyMeshing(meshing);
    return scene->ToGltfFile(name, true);
  }
  if (extension == ".step" || extension == ".stp")
    return helper::SaveSceneToStep(name, scene, false);
  if (extension == ".iges" || extension == ".igs")
    return helper::SaveSceneToIges(name, scene, false);
  if (extension == ".brep") {
    std::string text;
    for (const auto& placed : scene->PlacedShapes()) {
      // The placement goes into a clone, so the scene's own shape keeps its matrix. The same scene
      // may be exported again in this run, and a matrix changed here would place the shape twice.
      auto shape = placed.shape->Clone();
      shape->SetMatrix(
          (zazovu2::Matrix4{shape->GetMatrix()} * zazovu2::Matrix4{placed.world}).elements);
      text += shape->ToBrep();
    }
    return helper::SaveFile(name, text);
  }
  if (extension == ".x")
    return helper::SaveFile(name, helper::ToKelvo(scene, meshing).value_or(""));
  return false;
}

/// The files of one run. Each is written as a draft beside its place and moved there once all are
/// written, so that a run that fails on any of them leaves every file as it was.
class Outputs {
 public:
  Outputs() = default;
  // A copy would list the same drafts and remove them when it ended, while the first still meant
  // to move them.
  Outputs(const Outputs&) = delete;
  Outputs& operator=(const Outputs&) = delete;
  // Cleans up after every early return or exception. The result is ignored because a listed draft
  // need not exist: Draft records it before anything is written.
  ~Outputs() {
    for (const auto& [draft, target] : files_) (void)fs::RemoveFile(draft);
  }

  /// Where `target` is written first; it is moved in on Commit.
  std::filesystem::path Draft(const std::filesystem::path& target) {
    // The counter is shared by all Outputs of the process, and the process id tells processes
    // apart. For process 41, the first draft of out/cup.stl is out/.draft-41-cad0-cup.stl. It lies
    // in the target's folder, so that folder must exist before the draft is written.
    static unsigned serial = 0;
    auto draft = target.parent_path() / fmt::format(".draft-{}-cad{}-{}", ::getpid(), serial++,
                                                    target.filename().string());
    // Recorded before the caller writes, so that a half-written draft is removed too.
    files_.emplace_back(draft, target);
    return draft;
  }
  /// False when the scene cannot be written as the target's format.
  bool Write(const std::filesystem::path& target, zazovu2::ShapeBuilder& builder) {
    return Save(target, Draft(target), builder);
  }
  // Moves the drafts in the order they were asked for and stops at the first failure, keeping the
  // list so that the destructor removes what was not moved. After success the list is cleared,
  // which leaves the destructor nothing to do.
  Result<> Commit() {
    for (const auto& [draft, target] : files_) {
      if (auto moved = fs::Move(draft, target); !moved) return moved;
    }
    files_.clear();
    return {};
  }

 private:
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> files_;
};

}  // namespace

// Gives 0 on success, kUsageError when the output is the program itself or its folder cannot be
// made, and 1 when reading, running or exporting fails.
int RunKernelProgram(const CadOptions& options) {
  const std::filesystem::path program = options.kernel;
  const auto code = fs::ReadFile(program);
  if (!code) return Complain(code.Message(), 1);
  // Without an output the result goes to the working folder: models/cup.txt gives cup.stl.
  const std::filesystem::path output =
      options.output.empty() ? std::filesystem::path(program.stem()).replace_extension(".stl")
                             : std::filesystem::path(options.output);
  if (const auto refused = RefuseToReplace(program, output)) return *refused;
  // A bare file name has an empty parent path, and then there is no folder to make.
  if (!output.parent_path().empty()) {
    if (const auto made = fs::CreateFolder(output.parent_path()); !made) {
      return Complain(made.Message(), kUsageError);
    }
  }

  // Made absolute first, since a program named without a folder would otherwise give an empty
  // path.
  const std::filesystem::path folder = std::filesystem::absolute(program).parent_path();
  const zazovu2::CadLimits limits{.bytes = cad::CSGService::BuildBytes(),
                                  .time = cad::CSGService::BuildTime()};
  // The files that the program writes as it runs are drafts too, moved in with the output.
  Outputs outputs;
  // The callback holds a reference to outputs, which is declared before run and so is destroyed
  // after it.
  auto run = zazovu2::RunCadProgram(
      *code, program.filename().string(), folder, limits,
      [&outputs](const std::filesystem::path& target) { return outputs.Draft(target); });
  if (!run) return Complain(run.Message(), 1);
  // Printed before the checks below, so the user sees the program's messages even when it builds
  // nothing.
  fmt::print("{}", run->log);
  zazovu2::ShapeBuilder& builder = *run->builder;
  if (!builder.GetScene() || builder.GetScene()->PlacedShapes().empty()) {
    return Complain(options.kernel + " builds nothing", 1);
  }
  // The exports mesh and write within the run's budget; a budget met there is the run's failure.
  try {
    // Shapes may be placed and still amount to an empty model, which the check above does not
    // notice.
    if (zazovu2::IsEmptyModel(builder.GetScene()->PlacedShapes())) {
      return Complain(options.kernel + " builds nothing: its model is empty", 1);
    }
    if (!outputs.Write(output, builder)) return Complain("cannot write " + output.string(), 1);
    // The files that the program asked for, beside the output.
    for (const std::string& type : builder.ExportRequests()) {
      // With the output out/cup.stl, a request for "step" gives out/cup.step. A request for "stl"
      // gives the output's own path and is skipped, as it is already written.
      const auto beside = std::filesystem::path(output).replace_extension("." + type);
      if (beside != output && !outputs.Write(beside, builder)) {
        return Complain("cannot write " + beside.string(), 1);
      }
    }
  } catch (const script::ScriptError& error) {
    return Complain(fmt::format("{}: {}", options.kernel, error.what()), 1);
  }
  if (auto committed = outputs.Commit(); !committed) return Complain(committed.Message(), 1);
  return 0;
}

// A routine passes when it throws nothing and every file it lists was written; further files do
// not count against it. The status is 1 if any routine fails or the kernel cannot be loaded.
int RunCadToolsCheck(bool verbose, const std::filesystem::path& folder) {
  if (!zazovu2::LoadKernel()) return Complain("the CAD kernel plug-in is not available", 1);
  namespace checks = zazovu2::TestScene;
  using Say = std::function<void(const std::string&)>;
  // The returned function keeps only a view of the prefix, so the prefix must outlive it, as the
  // literals passed below do.
  const auto say = [](std::string_view prefix) -> Say {
    return [prefix](const std::string& line) { fmt::print("{}{}\n", prefix, line); };
  };
  fmt::print("writing into {}\n", (folder / "test").string());
  int passed = 0, failed = 0;
  for (const checks::Routine& routine : checks::Routines()) {
    // A fresh context for each routine keeps a file written by one from counting for the next.
    checks::Context context{.folder = folder,
                            .print = verbose ? say("  ") : Say([](const std::string&) {}),
                            .show = say("  shows: ")};
    fmt::print("{}\n", routine.name);
    std::vector<std::string_view> missing;
    try {
      routine.run(context);
      for (const std::string_view file : routine.files) {
        if (std::ranges::find(context.written, file) == context.written.end()) {
          missing.push_back(file);
        }
      }
    } catch (const std::exception& failure) {
      fmt::print("  failed: {}\n", failure.what());
      ++failed;
      // The routine is already counted as failed; going on to the file check would count it a
      // second time.
      continue;
    }
    if (missing.empty()) {
      ++passed;
    } else {
      fmt::print("  did not write: {}\n", fmt::join(missing, ", "));
      ++failed;
    }
  }
  fmt::print("{} passed, {} failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

}  // namespace tovimar::app
