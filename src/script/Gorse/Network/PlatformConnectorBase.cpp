#include "script/Gorse/Network/PlatformConnectorBase.h"

#include "engine/core/Log.h"

namespace tovimar::gorse {

void PlatformConnectorBase::Init() { log::Debug("gorsevale", "initing platform connecter base"); }

void PlatformConnectorBase::SendMessage(const Value& /*msg*/) {
  log::Debug("gorsevale", "platform connecter base empty message sender");
}

void PlatformConnectorBase::Destroy() {
  log::Debug("gorsevale", "destroying platform connecter base");
  inited_ = false;
}

}  // namespace tovimar::gorse
