#pragma once

#include "engine/core/Lifetime.h"
#include "host/core/ModBase.h"

namespace tovimar::codeblockeditor {

/// Adds "Code Block Editor" under "Tools" in the navigation menu of the local web site.
class CodeBlockEditor : public host::ModBase {
 public:
  CodeBlockEditor() : ModBase("CodeBlockEditor", "CodeBlockEditor is a plugin in tovimar") {}

  void Init() override;

 private:
  Lifetime lifetime_;
};

}  // namespace tovimar::codeblockeditor
