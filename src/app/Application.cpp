#include "app/Application.h"

#include "engine/runtime/State.h"
#include "host/ui/MainLogin.h"

namespace tovimar::app {

Application::Application(host::Mods mods) {
  Use<host::Host>().StartDesktop(std::move(mods));
  Use<host::MainLogin>().NextStep();
}

Application::~Application() { Use<host::Host>().Stop(); }

}  // namespace tovimar::app
