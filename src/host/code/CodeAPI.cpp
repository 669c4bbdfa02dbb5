/*
 * Builds the table of functions that code blocks share, by wrapping small C++ functions for the
 * script engine. Most of them hand their work to a service reached through Use. Those that take
 * time, such as Wait and Ask, first arrange with CodeTasks how the task will go on, then return a
 * Yield that suspends it. ShowPrinted stands apart from the table and puts printed lines on the
 * screen.
 */
#include "host/code/CodeAPI.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/core/Log.h"
#include "engine/fs/Paths.h"
#include "engine/net/HttpClient.h"
#include "engine/script/Binding.h"
#include "host/blocks/BlockEngine.h"
#include "host/code/CodeGlobals.h"
#include "host/code/CodeTasks.h"
#include "host/code/Movies.h"
#include "host/core/CommandManager.h"
#include "host/core/GameLogic.h"
#include "host/entities/EntityManager.h"
#include "host/ui/HostPages.h"
#include "host/ui/PageManager.h"
#include "host/view/CameraController.h"
#include "host/world/Files.h"

namespace tovimar::host {
namespace {

// Printed lines take turns with this many caption ids.
constexpr int kShownLines = 12;

struct PrintedLines {
  int count = 0;
};

// Zero, negative numbers and NaN all give no time, as none of them is greater than 0. Anything
// above 365 days, infinity included, is cut to that before the cast, which could not represent it
// otherwise.
Duration Seconds(double seconds) {
  constexpr double kLongest = 365 * 24 * 3600;
  const std::chrono::duration<double> bounded(seconds > 0 ? std::min(seconds, kLongest) : 0);
  return std::chrono::duration_cast<Duration>(bounded);
}

// Without a number the task still yields, with a sleep of zero. When Sleep fails, the script gets
// the error and is not suspended.
Result<script::Yield> Wait(std::optional<double> seconds) {
  const Result<> sleeping = Use<CodeTasks>().Sleep(Seconds(seconds.value_or(0)));
  if (!sleeping) return sleeping.GetError();
  return script::Yield{};
}

// The speaker is the actor of the current task, or else the player; with neither, nothing is said.
// Text stays for 4 seconds unless told otherwise, and nil is passed on as empty text.
void Say(const Value& text, std::optional<double> seconds) {
  std::shared_ptr<Entity> speaker = Use<CodeTasks>().CurrentActor();
  if (!speaker) speaker = Use<EntityManager>().GetPlayer();
  if (speaker) speaker->Say(text.IsNil() ? "" : text.ToString(), Seconds(seconds.value_or(4)));
}

/// Asks the person in a small dialog; the task goes on with what was typed, "" when it is closed.
Result<script::Yield> Ask(const Value& question) {
  // Comes before the dialog, so that no question is shown when the task cannot be suspended.
  auto answer = Use<CodeTasks>().Await();
  if (!answer) return answer.GetError();
  EnterTextDialog::ShowPage(question.IsNil() ? "" : question.ToString(),
                            [resume = std::move(*answer)](std::optional<std::string> typed) {
                              // The task is resumed through Post and not from inside the dialog's
                              // own callback. A dialog closed without an answer gives no text,
                              // which becomes "".
                              Post([resume, typed = typed.value_or("")] { resume({typed}); });
                            });
  return script::Yield{};
}

/// On behalf of an entity, so that it does not count as the person's own even when a typed command
/// has set the script off.
bool RunCommand(const std::string& line) {
  // Without a player there is nobody to run it for, and the result is false.
  const auto player = Use<EntityManager>().GetPlayer();
  return player && Use<CommandManager>().RunCommand(line, player);
}

Result<script::Yield> PlayMovie(const std::string& channel, std::optional<int> from,
                                std::optional<int> to) {
  using std::chrono::milliseconds;
  // The range is in milliseconds, but the length is converted to seconds for Wait: 1500 ms
  // suspends the task for 1.5. An absent end is passed to Play as -1.
  const std::chrono::duration<double> length =
      Use<Movies>().Play(channel, milliseconds(from.value_or(0)), milliseconds(to.value_or(-1)));
  return Wait(length.count());
}

/// This host has no audio, so it shows a caption in the sound's place.
bool PlaySound(const std::string& filename) {
  const auto file = Files::FindFile(filename);
  // The caption shows the name without folder or extension, so "horn.ogg" reads "♪ horn". The
  // script gets false when no such file is found.
  if (file) GameLogic::AddBBS({.id = "sound", .text = "♪ " + file->stem().string()});
  return file.has_value();
}

/// The angles are in degrees.
void SetCamera(std::optional<double> distance, std::optional<double> pitch,
               std::optional<double> facing) {
  CameraController& camera = Use<CameraController>();
  // An absent value leaves that part of the camera as it is.
  if (distance) camera.SetDistance(*distance);
  if (pitch) camera.SetPitch(glm::radians(*pitch));
  if (facing) camera.SetYaw(glm::radians(*facing));
}

/// The folders in "temp" hold the host's and the mods' own downloads, and stay out of reach.
Result<> Download(const std::string& url, const std::string& filename, const Value& done) {
  const fs::Path path(filename);
  const auto file = fs::Confine("temp", path.filename().string());
  // Confine sees only the last part of the path, so the folder is compared here: "temp/a.zip"
  // passes, while "a.zip" and "temp/mods/a.zip" fail. A backslash is refused because not every
  // platform treats it as a separator.
  if (!file || path.parent_path() != "temp" || text::Contains(filename, "\\")) {
    return Fail("'{}' is not directly in the folder temp", filename);
  }
  net::Download({.url = url}, *file, [filename, done](const net::HttpResponse& response) {
    if (!done.IsFunction()) return;
    // The handler learns whether the status was from 200 to 299, and the name as the script gave
    // it. Its own error goes to Report, as the call that began the download has returned its
    // result separately.
    const auto called = script::TryCall(done, {response.status / 100 == 2, filename});
    if (!called) Use<CodeTasks>().Report(called.Message());
  });
  return {};
}

/// The table at a dotted path among the world's globals, made where it is missing.
std::shared_ptr<script::Table> GetTable(const std::string& path) {
  std::shared_ptr<script::Table> table = Use<CodeGlobals>().GetCurrentGlobals();
  for (const std::string& name : text::Words(path, ".")) {
    auto inner = table->Get(name).AsObject<script::Table>();
    // For "a.b" this makes `a` in the globals, then `b` inside it. A value that is not a table
    // counts as missing and is replaced.
    if (!inner) table->Set(name, inner = script::Table::New());
    table = std::move(inner);
  }
  return table;
}

void DescribeEntity() {
  script::Class<Entity>("Entity")
      .Weak()
      .Method("GetName", &Entity::GetName)
      .Method("GetBlockPos",
              [](Entity& entity) {
                const BlockPos pos = entity.GetBlockPos();
                // Scripts deal in three plain numbers both here and in SetBlockPos, so they need
                // no BlockPos type.
                return std::tuple(pos.x, pos.y, pos.z);
              })
      .Method("SetBlockPos",
              [](Entity& entity, int x, int y, int z) {
                entity.SetBlockPos({x, y, z});
              })
      .Method("GetSpeedScale", &Entity::GetSpeedScale)
      .Method("SetSpeedScale", &Entity::SetSpeedScale)
      .Method("SetFacing", &Entity::SetFacing);
}

}  // namespace

void ShowPrinted(const std::string& line) {
  log::Info("CodeBlock", "{}", line);
  int& printed = Use<PrintedLines>().count;
  // The ids run from "print 1" to "print 11", then "print 0", and the thirteenth line uses "print
  // 1" again.
  printed = (printed + 1) % kShownLines;
  GameLogic::AddBBS({.id = fmt::format("print {}", printed), .text = line, .duration = 10s});
}

CodeAPI::CodeAPI() {
  using script::Wrap;
  // Scripts receive entities from getActor and getPlayer, so the type is described along with the
  // functions.
  DescribeEntity();
  functions_ = {
      {"wait", Wrap(Wait)},
      {"say", Wrap(Say)},
      {"ask", Wrap(Ask)},
      {"camera", Wrap(SetCamera)},
      {"download", Wrap(Download)},
      {"playSound", Wrap(PlaySound)},
      {"setMovie", Wrap([](const std::string& channel, int x, int y, int z) {
         Use<Movies>().SetMovie(channel, {x, y, z});
       })},
      {"playMovie", Wrap(PlayMovie)},
      {"stopMovie", Wrap([](const std::string& channel) { Use<Movies>().Stop(channel); })},
      {"gettable", Wrap(GetTable)},
      {"tip", Wrap([](const Value& text) { GameLogic::AddBBS(text.ToString(), 5s); })},
      {"cmd", Wrap(RunCommand)},
      {"broadcast", Wrap([](const std::string& name, const Value& message) {
         Use<CodeGlobals>().BroadcastTextEvent(name, message);
       })},
      {"getActor",
       Wrap([](const std::string& name) { return Use<EntityManager>().FindByName(name); })},
      {"getPlayer", Wrap([] { return Use<EntityManager>().GetPlayer(); })},
      {"getBlock", Wrap([](int x, int y, int z) {
         const Block block = Use<BlockEngine>().GetBlock({x, y, z});
         return std::tuple(block.id, block.data);
       })},
      {"setBlock", Wrap([](int x, int y, int z, int id, std::optional<int> data) {
         // Data that is left out is written as 0, and the neighbours are notified as for other
         // block changes.
         return Use<BlockEngine>().SetBlock({x, y, z}, {id, data.value_or(0)}, kNotifyNeighbours);
       })},
  };
}

}  // namespace tovimar::host
