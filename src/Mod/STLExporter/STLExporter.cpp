/*
 * Writes blocks from a bmax file or from the current selection to an STL file, and hands it to
 * Upload when asked. The export menu entry does not call Export itself: its dialog's answer is
 * made into a command line, so it goes through the same checks in RunCommand as a typed command.
 * Export then settles the file names and the source, and Write builds the model and picks the
 * binary or the text format.
 */
#include "Mod/STLExporter/STLExporter.h"

#include "Mod/STLExporter/SaveSTLDialog.h"
#include "Mod/STLExporter/Upload.h"
#include "common/export/Exporter.h"
#include "common/models/blocks/FileName.h"
#include "common/models/blocks/STLWriter.h"
#include "engine/core/Log.h"
#include "host/core/CmdParser.h"
#include "host/core/CommandManager.h"
#include "host/core/GameLogic.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/ui/CommandLine.h"
#include "host/world/Files.h"

namespace tovimar::stl {
namespace {

constexpr std::string_view kTag = "STLExporter";

constexpr char kHelp[] = R"(export a bmax file or current selection to stl file
@param -b: export as binary STL file
@param -native: use the engine's own exporter
/stlexporter test.stl    export current selection to test.stl file
/stlexporter -b test.bmax    convert test.bmax file to test.stl file)";

Result<> Write(const ExportRequest& request, bool fromFile) {
  const Result<common::BlockFile> blocks =
      fromFile ? common::BlockFile::Load(request.input)
               : common::BlockFile{.rows = common::GetSelectedBlocks()};
  if (!blocks) return blocks.GetError();
  // A file brings its own `autoScale`; a selection has none, so the default of BlockFile applies.
  const common::BMaxModel model(blocks->rows,
                                {.autoScale = blocks->autoScale, .unit = request.unit});
  return request.binary ? common::STLWriter::SaveAsBinary(model, request.output)
                        : common::STLWriter::SaveAsText(model, request.output);
}

/// The engine has no exporter of its own, so -native and -cpp change nothing.
Result<> RunCommand(const host::CommandCall& call) {
  host::CmdParser parser(call.text);
  const Record options = parser.ParseOptions();
  // Each parse call takes the next word, so the order of these fields is the order of the
  // arguments. "-b a.bmax 0.1 true" gives the input a.bmax, binary, the unit 0.1 and an upload;
  // the upload flag can therefore only follow a unit.
  const ExportRequest request{.input = parser.ParseString().value_or(""),
                              .binary = options.Contains("b") || options.Contains("binary"),
                              .unit = text::ParseNumber(parser.ParseString().value_or("")),
                              .upload = parser.ParseBool().value_or(false)};
  // The output is not set from the command, so Export derives it from the name that is checked
  // here.
  if (auto allowed = host::Files::CheckCommandPath(request.input); !allowed) return allowed;
  // Refused before Export runs, so a refused upload writes no file either.
  if (request.upload && Use<host::CommandManager>().IsRunningUnasked()) {
    return Fail("only the person at this machine can upload a file");
  }
  // Export tells of its failures on screen or in the log, so the command itself succeeds even when
  // nothing was written.
  STLExporter::Export(request);
  return {};
}

}  // namespace

void STLExporter::Init() {
  log::Info(kTag, "plugin initialized");
  RegisterCommand();
  common::RegisterExporter(lifetime_, {.id = "STL",
                                       .title = L("导出STL"),
                                       .desc = L("导出STL文件,方便3D打印"),
                                       .onChosen = [this] { OnClickExport(); }});
}

void STLExporter::Export(ExportRequest request) {
  if (request.input.empty()) request.input = "default.stl";
  const auto [stem, extension] = common::FileName::Split(request.input);
  if (request.output.empty()) {
    // Only the two known extensions are replaced: "a.bmax" and "a.stl" give "a.stl", while
    // "part.v2" keeps its ending and gives "part.v2.stl".
    request.output = (extension == "bmax" || extension == "stl" ? stem : request.input) + ".stl";
  }
  log::Info(kTag, "exporting from {} to {}", request.input, request.output);
  // Any input but a bmax file only names the output, and its blocks come from the selection, which
  // must not be empty then.
  if (extension != "bmax" && common::GetSelectedBlocks().empty()) {
    return host::GameLogic::AddBBS(L("没有选中的方块，请先选中要导出的方块"), 4s,
                                   host::kNoticeYellow);
  }

  if (const auto written = Write(request, extension == "bmax"); !written) {
    return log::Error(kTag, "nothing is exported: {}", written.Message());
  }
  // An upload leaves here, so the two filters below are applied only for an export without one.
  if (request.upload) return Upload(request.output);
  host::ApplyFilters("file_exported", {"STL", request.output});
  host::ApplyFilters("user_event_stat", {"model", "export.stl", 10});
}

void STLExporter::RegisterCommand() {
  lifetime_.Keep(Use<host::CommandManager>().Register(
      {.name = "stlexporter",
       .quickRef = "/stlexporter [-b|binary] [-native|cpp] [filename] [unit_value] [bUpload]",
       .desc = kHelp,
       .handler = RunCommand}));
}

void STLExporter::OnClickExport() {
  const auto onClose = [this](const std::optional<SaveSTLDialog::Choice>& choice) {
    // A closed dialog or an empty name exports nothing and keeps the remembered name.
    if (!choice || choice->filename.empty()) return;
    lastFilename_ = choice->filename;
    const std::string path = host::GameLogic::GetWorldDirectory() + choice->filename;
    log::Info(kTag, "exporting to {}", path);
    // Quoting keeps a path with blanks as one argument. The unit is written with six decimals, 0.1
    // as 0.100000, and must be there for the upload flag to land in third place. No -b is passed,
    // so the dialog gives text STL.
    host::CommandLine::Run(fmt::format("/stlexporter {} {:f} {}", host::CmdParser::Quote(path),
                                       choice->unit, choice->upload));
  };
  // The answer comes through a callback that writes to this object, so it is bound to `lifetime_`.
  SaveSTLDialog::ShowPage(
      {.text = L("请输入文件名:"), .defaultText = lastFilename_, .filterName = "stl"},
      lifetime_.Bind(onClose));
}

}  // namespace tovimar::stl
