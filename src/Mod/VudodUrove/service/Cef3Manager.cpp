/*
 * A second after Init, asks the host's loader page to check, then signals and sets the flag.
 */
#include "Mod/VudodUrove/service/Cef3Manager.h"

#include "host/online/ZemBrowserLoaderPage.h"

namespace tovimar::vudod {

void Cef3Manager::Init() {
  delay_ = Timer::After(1s, [this] {
    host::ZemBrowserLoaderPage::Check(lifetime_.Bind([this] {
      finishLoadCef3.Emit();
      loaded_ = true;
    }));
  });
}

}  // namespace tovimar::vudod
