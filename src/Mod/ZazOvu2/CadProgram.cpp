/*
 * Runs one CAD program against a fresh builder under a time and memory budget, then folds its
 * scene. The kernel has to be loaded before the budget is set, because the budget lives in the
 * kernel. The program's functions fill the builder's scene while a log sink copies the log lines
 * into the run. A failure on the way is reported with the budget it met, if it met one, and a
 * finished run carries the budget on with it.
 */
#include "Mod/ZazOvu2/CadProgram.h"

#include <algorithm>

#include <fmt/format.h>

#include "Mod/ZazOvu2/SceneHelper.h"
#include "Mod/ZazOvu2/kernel/CheckedKernel.h"
#include "Mod/ZazOvu2/kernel/Connection.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "engine/script/Interpreter.h"
#include "engine/script/Script.h"
#include "engine/script/Table.h"

namespace tovimar::zazovu2 {
namespace {

/// The plug-in answers by message; these rounds of the state's queue are more than it needs.
constexpr int kReadyRounds = 100;

}  // namespace

// The deadline is counted from this call. The result holds a null pointer and works through its
// deleter alone, so it tests as false although it is in force; it must be kept, not checked. Its
// release sets an empty budget and does not bring back an earlier one.
std::shared_ptr<void> LimitKernel(CadLimits limits) {
  zemoce::Budget budget;
  if (limits.time.count() > 0) budget.deadline = std::chrono::steady_clock::now() + limits.time;
  if (limits.bytes > 0) budget.bytes = limits.bytes;
  CurrentKernel().SetBudget(budget);
  return {nullptr, [](void*) {
            // The connection is looked up again here, since the result may outlive it.
            auto* connection = FindModule<ZemOceConnection>();
            if (connection && connection->Kernel()) connection->Kernel()->SetBudget({});
          }};
}

bool LoadKernel() {
  bool ready = false;
  SceneHelper::LoadPlugin([&ready](bool loaded) { ready = loaded; });
  // The loop ends on a good answer, when RunPending gives false, or after the last round. The
  // connection, not the flag, then decides the result.
  for (int round = 0; round < kReadyRounds && !ready; ++round) {
    if (!State::Current().RunPending()) break;
  }
  return Use<ZemOceConnection>().IsLoaded();
}

bool IsEmptyModel(const std::vector<zemoce::Placed>& placed) {
  return std::ranges::none_of(placed, [](const zemoce::Placed& shape) {
    if (!shape.shape || shape.shape->IsNull() || shape.shape->EdgeCount() == 0) return false;
    const auto box = shape.shape->BoundingBox();
    // The longest side of the box, so 10 by 20 by 5 gives 20. The negated test below also turns
    // away a size that is not a number.
    const double size = std::max({box[3] - box[0], box[4] - box[1], box[5] - box[2]});
    if (!(size > 0)) return false;
    // As coarse as a mesh may be: only whether it has a triangle counts.
    const zemoce::Deflection coarse{.linear = size, .angular = 60};
    return !CurrentKernel().Triangulate(*shape.shape, shape.world, coarse).indices.empty();
  });
}

Result<CadRun> RunCadProgram(std::string_view code, std::string_view name,
                             const std::filesystem::path& folder, CadLimits limits,
                             ShapeBuilder::Drafts drafts) {
  if (!LoadKernel()) return Fail("the CAD kernel plug-in is not available");
  zemoce::Kernel& kernel = CurrentKernel();
  const auto start = std::chrono::steady_clock::now();
  CadRun run{.builder = std::make_shared<ShapeBuilder>(folder), .budget = LimitKernel(limits)};
  // Which budget a failure met, when it met one: the kernel's, or the time that the program itself
  // ran out of.
  const auto spent = [&]() -> const char* {
    if (const zemoce::Overrun overrun = kernel.Exceeded(); overrun != zemoce::Overrun::None) {
      return CheckedKernel::Reason(overrun);
    }
    if (limits.time.count() > 0 && std::chrono::steady_clock::now() >= start + limits.time) {
      return CheckedKernel::Reason(zemoce::Overrun::Time);
    }
    return nullptr;
  };
  const auto failed = [&](const std::string& message) -> Error {
    const char* reason = spent();
    // A message that already names the reason is kept as it is; otherwise the program's name and
    // the reason replace it.
    if (!reason || message.find(reason) != std::string::npos) return Error{message};
    return Error{fmt::format("{}: {}", name, reason)};
  };
  // The sink writes into run by reference. It is declared later, so it is gone before run is.
  const auto lines = log::AddSink([&run](const log::Line& line) {
    run.log += line.text;
    run.log += '\n';
  });
  const auto globals = script::NewGlobals();
  InstallMethods(run.builder, *globals);
  run.builder->SetDrafts(std::move(drafts));
  run.builder->Create();
  {
    // This block ends the hold on the interpreter's limit before the fold starts. Without a time
    // limit of its own, the run passes on the interpreter's present one.
    auto& interpreter = Use<script::Interpreter>();
    const auto limited =
        interpreter.LimitTime(limits.time.count() > 0 ? limits.time : interpreter.GetLimits().time);
    if (const auto ran = script::Run(code, name, Value(globals)); !ran) {
      return failed(ran.Message());
    }
  }
  // The fold runs after the program, so a refusal there names the program without a line.
  try {
    if (const auto& scene = run.builder->GetScene()) SceneHelper::Run(*scene, false);
  } catch (const script::ScriptError& error) {
    return failed(fmt::format("{}: {}", name, error.what()));
  }
  // A budget can be met without an error reaching this point, for instance when the program caught
  // it, and such a run must still fail.
  if (const char* reason = spent()) return Error{fmt::format("{}: {}", name, reason)};
  return run;
}

}  // namespace tovimar::zazovu2
