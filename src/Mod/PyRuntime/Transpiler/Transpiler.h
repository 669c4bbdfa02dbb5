#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Value.h"
#include "engine/runtime/Timer.h"

namespace tovimar::script {
class Table;
}

namespace tovimar::pyruntime {

/// The client of the Python transpiler service `plugins/py2zem`, which it launches on the first
/// port from 8006 that is free and keeps alive: `Use<Transpiler>()`. It never relaunches the
/// service, and talks only to the one that it launched, whose keep-alive answer names this
/// program as its `owner`. Each request holds the state's thread until the answer comes.
class Transpiler {
 public:
  static constexpr std::string_view kNoAnswer = "can't fetch data from py2zem service";

  Transpiler();
  /// With another service program, for tests.
  explicit Transpiler(std::filesystem::path program);

  /// Launches the service unless it was launched already.
  void Start();
  /// Before the service is launched this launches it and says false.
  bool KeepAlive();
  /// (error, code): on success false and the script text, else true and a message.
  std::pair<bool, std::string> Transpile(std::string_view pycode);

  /// Copies each entry of `pyAPIs` into `codeAPIs`, replacing one of the same key.
  static void InstallMethods(script::Table& codeAPIs, const script::Table& pyAPIs);

  std::uint16_t Port() const { return port_; }
  bool IsStarted() const { return started_; }

 private:
  enum class Answerer { Own, Another, Nobody };

  std::string Url(std::string_view path) const;
  /// Who answers the keep-alive on the port, within some seconds.
  Answerer WaitForService() const;

  static constexpr std::string_view kAddress = "127.0.0.1";
  static constexpr int kKeepAliveLimit = 5;

  std::uint16_t port_ = 8006;
  bool started_ = false;
  std::filesystem::path program_;
  Timer keepAlive_;
};

}  // namespace tovimar::pyruntime
