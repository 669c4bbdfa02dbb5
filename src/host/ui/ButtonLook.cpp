#include "host/ui/ButtonLook.h"

namespace tovimar::host {

void ButtonLook::SetDefaultBackground(std::string normal, std::string highlighted) {
  normal_ = std::move(normal);
  highlighted_ = std::move(highlighted);
  changed.Emit();
}

}  // namespace tovimar::host
