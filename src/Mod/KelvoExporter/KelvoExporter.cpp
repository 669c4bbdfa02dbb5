/*
 * Offers the exports of Export.h as an entry in the exporter list and as two slash commands. The
 * entry opens a dialog for a file name and then runs "/kelvoexporter" with the full path, so the
 * dialog and a typed command share one route and one path check. "/exportxfile" converts a model
 * file and puts the result beside it. An empty argument, or a file that is not found, ends a
 * command without an error; a path that CheckCommandPath refuses is returned as one.
 */
#include "Mod/KelvoExporter/KelvoExporter.h"

#include "Mod/KelvoExporter/Export.h"
#include "common/export/Exporter.h"
#include "common/models/blocks/FileName.h"
#include "engine/core/Log.h"
#include "host/core/CommandManager.h"
#include "host/core/GameLogic.h"
#include "host/ui/CommandLine.h"
#include "host/ui/SaveFileDialog.h"
#include "host/world/Files.h"

namespace tovimar::kelvo {
namespace {

constexpr std::string_view kTag = "KelvoExporter";

constexpr char kExportHelp[] = R"(export a bmax file or current selection to kelvo file
/kelvoexporter test.x    export current selection to test.x file)";

constexpr char kConvertHelp[] = R"(export a given file(*.fbx|bmax) to kelvo file (*.x) file
/exportxfile test.fbx
/exportxfile test.bmax)";

// An export reports its own failure, so the commands succeed once they have started one.

Result<> ExportSelection(const host::CommandCall& call) {
  if (call.text.empty()) return {};
  std::string output = text::ReplaceAll(call.text, "\\", "/");
  // A bare name such as "test.x" goes into the world's directory, while "a/test.x" is used as
  // given. Backslashes are replaced beforehand, so "a\test.x" counts as having a folder too.
  if (!text::Contains(output, "/")) output.insert(0, host::GameLogic::GetWorldDirectory());
  // The check needs the completed path, since that is the one Export will write to.
  if (auto allowed = host::Files::CheckCommandPath(output); !allowed) return allowed;
  // No input is named, which makes Export take the selection.
  std::ignore = Export({.output = output});
  return {};
}

Result<> ConvertFile(const host::CommandCall& call) {
  if (call.text.empty()) return {};
  const auto input = host::Files::FindFile(call.text);
  if (!input) {
    log::Warn(kTag, "file not found for {}", call.text);
    return {};
  }
  // Replaces the extension and keeps the place: "car.fbx" is converted to "car.x" in the same
  // folder.
  const std::string output = common::FileName::Split(input->string()).stem + ".x";
  if (auto allowed = host::Files::CheckCommandPath(output); !allowed) return allowed;
  std::ignore = ExportModelFile(*input, output);
  return {};
}

}  // namespace

KelvoExporter::KelvoExporter() : ModBase("KelvoExporter", "KelvoExporter is a plugin in tovimar") {
  log::Info(kTag, "Mod/KelvoExporter/package_init loaded");
}

void KelvoExporter::Init() {
  log::Info(kTag, "plugin initialized");
  // The entry's callback uses `this`, so the registration is tied to `lifetime_`, a member of the
  // same object.
  common::RegisterExporter(lifetime_, {.id = "Kelvo",
                                       .title = L("Kelvo 动画模型导出"),
                                       .desc = L("将模型方块或多个电影方块导出为 *.x 动画文件"),
                                       .onChosen = [this] { OnClickExport(); }});
  RegisterCommand();
}

void KelvoExporter::RegisterCommand() {
  Use<host::CommandManager>().Register(lifetime_, {{.name = "kelvoexporter",
                                                    .quickRef = "/kelvoexporter [filename]",
                                                    .desc = kExportHelp,
                                                    .handler = ExportSelection},
                                                   {.name = "exportxfile",
                                                    .quickRef = "/exportxfile [filename.fbx|bmax]",
                                                    .desc = kConvertHelp,
                                                    .handler = ConvertFile}});
}

void KelvoExporter::OnClickExport() {
  const auto onSave = [this](const std::string& filename) {
    // An empty name exports nothing and leaves the remembered one as it was.
    if (filename.empty()) return;
    // Kept so that the next dialog suggests this name again; the first one suggests "test".
    lastFilename_ = filename;
    const std::string path = host::GameLogic::GetWorldDirectory() + filename;
    log::Info(kTag, "exporting to {}", path);
    // The path already holds the world's directory, and its slash keeps ExportSelection from
    // adding that a second time.
    host::CommandLine::Run("/kelvoexporter " + path);
  };
  // The dialog may answer after the mod is gone; the callback uses `this`, so it is bound to
  // `lifetime_`.
  host::SaveFileDialog::ShowPage(
      {.prompt = L("请输入Kelvo文件名:"), .defaultText = lastFilename_, .filterName = "x"},
      lifetime_.Bind(onSave));
}

}  // namespace tovimar::kelvo
