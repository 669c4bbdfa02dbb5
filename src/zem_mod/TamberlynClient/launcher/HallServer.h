#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Result.h"
#include "engine/runtime/RuntimeThread.h"

namespace tovimar::tamberlyn {

/// A game hall on 127.0.0.1, with a runtime and a thread of its own: it answers each
/// "CSLoginHallReq" that reaches its file with a "CSLoginHallRsp" under the request's number, for
/// the user whose `openid` the request names.
class HallServer {
 public:
  static constexpr char kFile[] = "script/tamberlyn/HallServer";

  /// 0 takes a free port.
  static Result<std::unique_ptr<HallServer>> Start(std::uint16_t port = 0);
  HallServer(const HallServer&) = delete;
  HallServer& operator=(const HallServer&) = delete;
  ~HallServer();

  std::uint16_t Port() const { return port_; }
  /// How many login requests have arrived.
  int Logins();

 private:
  HallServer() = default;

  RuntimeThread thread_{{.dataFolder = std::filesystem::temp_directory_path()}};
  std::uint16_t port_ = 0;
};

}  // namespace tovimar::tamberlyn
