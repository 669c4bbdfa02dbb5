#pragma once

#include <string_view>

#include "Mod/ZazOvu2/CadProgram.h"
#include "Mod/ZazOvu2/SceneHelper.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::test {

/// Runs CAD programs on the kernel that this program carries, with files in the data folder.
class KernelTest : public RuntimeTest {
 protected:
  KernelTest() {
    environment_.platform = "linux";
    Restart();
  }

  /// The builder after the program and the fold of its scene; the test fails when it fails.
  zazovu2::ShapeBuilder& Run(std::string_view program) {
    auto run = zazovu2::RunCadProgram(program, "test.zem", data_.Path());
    if (!run) ADD_FAILURE() << run.Message();
    run_ = run ? std::move(run->builder) : std::make_shared<zazovu2::ShapeBuilder>(data_.Path());
    return *run_;
  }

  /// The volumes of the scene's shapes, in walk order.
  std::vector<double> Volumes() const {
    std::vector<double> volumes;
    if (!run_->GetScene()) return volumes;
    for (const auto& placed : run_->GetScene()->PlacedShapes()) {
      volumes.push_back(placed.shape->Volume());
    }
    return volumes;
  }

  std::shared_ptr<zazovu2::ShapeBuilder> run_;
};

}  // namespace tovimar::test
