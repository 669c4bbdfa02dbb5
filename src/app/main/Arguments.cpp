/*
 * Turns the command line into an Action for the caller to run: starting the application, or one of
 * cad, voxelize and export. The options are bound to local structs, which the parser fills while
 * callbacks record the sub-command that was named. Those structs end with ParseArguments, so each
 * returned action holds its own copy.
 */
#include "app/main/Arguments.h"

#include <CLI/CLI.hpp>

#include "app/Launch.h"
#include "app/ModelCommands.h"
#include "app/cad/CadCommand.h"
#include "app/cli/CommandLine.h"

namespace tovimar::app {
namespace {

constexpr char kFooter[] = R"(Python programs run outside a world with
  tovimar py FILE.py   (tovimar py --help says more)

Some settings:
  world=PATH-OR-ID     enter this world after the sign-in screens
  platform_url=URL     the online platform (default http://127.0.0.1:8190)
  platform=NAME        mac (default), win32, android, ios or linux
  lang=NAME            zhCN (default) or enUS
  screen=WxH           the window's size (default 1280x720, less where the screen is smaller)
  profile=host         the host alone, without any mod
  servermode=true      be the multiplayer server, configured by ConfigFile=FILE

With --headless, each line of standard input is a slash command or one of
  :pages   :text   :type FIELD TEXT   :click NAME-OR-LABEL   :key KEY   :until TEXT   :shot FILE.png)";

void AddLaunchOptions(CLI::App& program, LaunchOptions& options) {
  program.add_option("--data", options.dataFolder, "Folder for worlds, local data and logs")
      ->type_name("DIR");
  program.add_option("--settings", options.settingsFile, "JSON file (default DIR/settings.json)")
      ->type_name("FILE");
  program.add_flag("--headless", options.headless, "Draw to an image and obey standard input");
  program.add_flag("--verbose", options.verbose, "Write the whole log to standard error");
  // A name without dashes makes this positional, so bare arguments such as lang=enUS land here.
  program.add_option("name=value", options.parameters, "Settings, which override the file's");
}

// Binds the options by reference, so they must outlive the parse. The sub-command is returned for
// the caller to attach its callback.
CLI::App& AddVoxelizeCommand(CLI::App& program, VoxelizeOptions& options) {
  CLI::App& voxelize = *program.add_subcommand("voxelize", "Turn a mesh into a block model");
  voxelize.add_option("IN", options.input, "An STL file, a CAD script or scene, or a block model")
      ->required();
  voxelize.add_option("-o,--output", options.output, "The .bmax file, or a .stl preview of it")
      ->type_name("FILE")
      ->required();
  // A length of 0 or 257 fails the parse and ends as a usage error.
  voxelize.add_option("--length", options.length, "Blocks along the longest side")
      ->check(CLI::Range(1, 256))
      ->capture_default_str();
  // Each --setting takes one value only: in "--setting a=1 part.stl" the second word is left for
  // IN.
  voxelize.add_option("--setting", options.settings, "Change a setting, such as cad_memory_limit")
      ->type_name("NAME=VALUE")
      ->allow_extra_args(false);
  return voxelize;
}

CLI::App& AddExportCommand(CLI::App& program, ExportOptions& options) {
  CLI::App& command = *program.add_subcommand("export", "Write a block model as STL or Kelvo");
  // Not marked as required, because --self-check works without it; giving both is a parse error.
  auto* input = command.add_option("IN", options.input, "A .bmax file");
  command.add_option("-o,--output", options.output, "The .stl or .x file")->type_name("FILE");
  command.add_flag("--binary", options.binary, "Write binary STL");
  command.add_option("--unit", options.unit, "A block's length in STL (default: fit a unit box)")
      ->check(CLI::Range(0.001, 10000.0));
  command.add_flag("--textures", options.textures, "Texture a Kelvo model, and copy the textures");
  command.add_flag("--no-scale", options.noScale, "Make a block of a Kelvo model one unit long");
  command.add_flag("--zip", options.zip, "Pack a textured Kelvo model and its blocks into OUT.zip");
  command
      .add_flag("--self-check", options.selfCheck,
                "Export the sample to temp/output.x of the data folder instead")
      ->excludes(input);
  return command;
}

}  // namespace

Action ParseArguments(int argc, char** argv) {
  CLI::App program("Build block worlds, program them and play together.", "tovimar");
  // The version is joined to the text as a neighbouring literal, so TOVIMAR_VERSION must be a
  // quoted string.
  program.set_version_flag("--version", "tovimar " TOVIMAR_VERSION);
  program.footer(kFooter);

  LaunchOptions launch;
  AddLaunchOptions(program, launch);
  // A sub-command's callback sets it.
  Action action;
  CadOptions cad;
  bool cads = false;
  // Only notes that cad was named. Its action also needs the data folder from the launch options,
  // which is copied in after the whole line has been parsed; export works the same way.
  AddCadCommand(program, cad).callback([&] { cads = true; });
  VoxelizeOptions voxelize;
  AddVoxelizeCommand(program, voxelize).callback([&] {
    // bind_front copies the options as they are when the callback runs, and by then the parser has
    // filled them. Binding them outside the callback would copy the defaults.
    action = std::bind_front(RunVoxelize, voxelize);
  });
  ExportOptions exporting;
  bool exports = false;
  AddExportCommand(program, exporting).callback([&] { exports = true; });

  try {
    program.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help and version requests arrive here as well, with status 0; any other parse error becomes
    // kUsageError. The text is printed at once, while the capture is set up, and the action only
    // gives the status.
    return [status = program.exit(error)] { return status == 0 ? 0 : kUsageError; };
  }
  if (cads) {
    cad.dataFolder = launch.dataFolder;
    return [cad] { return RunCad(cad); };
  }
  if (exports) {
    exporting.dataFolder = launch.dataFolder;
    return std::bind_front(RunExport, exporting);
  }
  // An empty action means that no sub-command was named, so the application itself is started.
  return action ? action : [launch] { return Launch(launch); };
}

}  // namespace tovimar::app
