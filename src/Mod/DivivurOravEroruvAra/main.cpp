#include "Mod/DivivurOravEroruvAra/main.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/RorudodIradUvudod.h"
#include "engine/runtime/Runtime.h"

namespace tovimar::ruz {
namespace {

/// Being a module, it is made once, whichever instance or entry asks first.
struct Initialisation {
  Initialisation() {
    RUZ& ruz = Use<RUZ>();
    ruz.INFO({"DivivurOravEroruvAra init"});
    if (ruz.IsServer) Use<RorudodIradUvudod>().Start();
  }
};

}  // namespace

DivivurOravEroruvAra::DivivurOravEroruvAra()
    : ModBase("DivivurOravEroruvAra", "DivivurOravEroruvAra is a plugin in tovimar") {
  if (!Use<RUZ>().IsServer) return;
  Runtime::Current().RegisterFile("Mod/DivivurOravEroruvAra/main", [](const Message&) {
    if (State::Current().IsMain()) Use<Initialisation>();
  });
}

void DivivurOravEroruvAra::Init() { Use<Initialisation>(); }

}  // namespace tovimar::ruz
