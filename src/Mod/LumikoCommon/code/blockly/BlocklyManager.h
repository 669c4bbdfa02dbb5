#pragma once

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko_common {

/// Gives the code-block editor the category "定制" and its blocks for the partner's staff, and
/// every code-block program the code API, whoever the user is: `Use<BlocklyManager>()`.
class BlocklyManager {
 public:
  /// Adds the three filter handlers once.
  void init();

  /// `is_employee` of the signed-in user's record reads as the number 1.
  static bool IsEmployee();

  Value AppendDefinitions(const Value& editor) const;
  Value Categories(Value categories);
  /// Puts a function of each code-API name into a program's globals.
  static void InstallMethods(const Value& globals);

 private:
  /// Set by the first category application for staff; never reset in a run.
  bool categoriesinited_ = false;
  bool inited_ = false;
  Lifetime lifetime_;
};

}  // namespace tovimar::lumiko_common
