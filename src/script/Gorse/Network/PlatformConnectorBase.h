#pragma once

#include <string>

#include "engine/core/Value.h"

namespace tovimar::gorse {

/// What the game hands its messages to for the platform that started it: a launcher, or nobody.
class PlatformConnectorBase {
 public:
  PlatformConnectorBase() = default;
  PlatformConnectorBase(const PlatformConnectorBase&) = delete;
  PlatformConnectorBase& operator=(const PlatformConnectorBase&) = delete;
  virtual ~PlatformConnectorBase() = default;

  const std::string& Identity() const { return identity_; }
  virtual void Init();
  /// A command record: a record whose text field `command` names it.
  virtual void SendMessage(const Value& msg);
  /// After it nothing is sent.
  void Destroy();
  bool IsInited() const { return inited_; }

 protected:
  explicit PlatformConnectorBase(std::string identity) : identity_(std::move(identity)) {}

  std::string identity_ = "PlatformConnectorBase";
  bool inited_ = false;
};

/// The connector that the game's statistics send through; none until a caller sets it.
struct PlatformConnection {
  PlatformConnectorBase* platformConnector = nullptr;
};

}  // namespace tovimar::gorse
