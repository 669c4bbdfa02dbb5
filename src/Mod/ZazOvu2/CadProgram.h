#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/ZazOvu2/Blocks/ShapeBuilder.h"
#include "common/cad/Kernel.h"
#include "engine/core/Result.h"

namespace tovimar::zazovu2 {

/// One run of a CAD program, as the host's "zem_cad" language runs a code block: the kernel is
/// loaded, `create` starts the scene, the program runs with the builder's functions as globals,
/// and the scene's booleans are folded. Files that the program asks for go below `folder`.
struct CadRun {
  std::shared_ptr<ShapeBuilder> builder;
  std::string log;
  /// Keeps the kernel's budget while the run's scene is exported; the kernel is free again once it
  /// goes.
  std::shared_ptr<void> budget;
};

/// What one run may spend, zero for no limit: the program and the kernel's work stop at `time`, and
/// the kernel's work once the process holds `bytes` more than when the run began. A run that meets
/// either fails, saying which.
struct CadLimits {
  std::size_t bytes = 0;
  std::chrono::milliseconds time{0};
};

/// Limits the kernel's work from now on, until the result goes; the kernel must be loaded.
std::shared_ptr<void> LimitKernel(CadLimits limits);

/// Loads the kernel plug-in into the current state, waiting for its answer; false when it cannot.
bool LoadKernel();

/// Whether no face of these shapes would make a triangle, and so no file of them would hold one:
/// none at all, what is left of a difference that takes everything away, shapes that shrink to a
/// point, such as a sphere of radius 0, and lines alone. The kernel must be loaded.
bool IsEmptyModel(const std::vector<zemoce::Placed>& placed);

/// `drafts`, when given, is where the files that the program writes go first.
Result<CadRun> RunCadProgram(std::string_view code, std::string_view name,
                             const std::filesystem::path& folder, CadLimits limits = {},
                             ShapeBuilder::Drafts drafts = {});

}  // namespace tovimar::zazovu2
