#pragma once

#include "Mod/DivivurOravEroruvAra/Core/Common/ConnectionBase.h"

namespace tovimar::ruz::filesync {

/// Answers one client's requests for the list and for files.
class NetServerHandler : public ConnectionBase {
 public:
  static void Register();

  NetServerHandler();

 private:
  static void HandleLocalMsg(const Value& msg);
  void OnReceive(const Value& msg) override { HandleMsg(msg); }
  bool HandleMsg(const Value& msg) override;
};

}  // namespace tovimar::ruz::filesync
