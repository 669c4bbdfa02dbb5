#pragma once

#include <deque>
#include <string>

#include "Mod/DivivurOravEroruvAra/Core/Common/ConnectionBase.h"

namespace tovimar::ruz::filesync {

/// A client's connection to one file server. Another address, or a failed send, takes a new one.
class NetClientHandler : public ConnectionBase {
 public:
  static void Register();

  NetClientHandler();

 private:
  /// A server drops a client that leaves too much unread, so few files are asked for at a time.
  static constexpr int kMostUnanswered = 4;

  static void HandleLocalMsg(const Value& msg);
  void HandleRequest(std::string_view action, const Value& msg);
  void OnReceive(const Value& msg) override;
  void RequestWanted();

  std::deque<std::string> wanted_;
  int unanswered_ = 0;
};

}  // namespace tovimar::ruz::filesync
