#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/cad/Kernel.h"

namespace tovimar::zazovu2 {

/// Brings the kernel plug-in into the current state, once, and tells one waiting caller when it can
/// be used. `Use<ZemOceConnection>()`.
class ZemOceConnection {
 public:
  static constexpr std::string_view kTag = "ZemOceConnection";
  static constexpr std::string_view kAddress = "Mod/ZazOvu2/ZemOceConnection";

  struct Options {
    /// Relative to the program's folder.
    std::string zemOceDll = "plugins/zemoce_d.dll";
    std::string activateCallback = std::string(kAddress);
  };

  ZemOceConnection() = default;
  ZemOceConnection(const ZemOceConnection&) = delete;
  ZemOceConnection& operator=(const ZemOceConnection&) = delete;
  ~ZemOceConnection();

  /// `callback(true)` once the kernel is ready, at once when it already is. A later load while one
  /// waits takes its place.
  void Load(const Options& options, std::function<void(bool)> callback);
  /// The platforms that the plug-in is built for.
  static bool OsSupported();

  /// The activation address's handler: any message whose `successful` is true.
  void OnReady(bool successful, std::shared_ptr<zemoce::Kernel> kernel);

  bool IsLoaded() const { return loaded_; }
  /// Null until loaded.
  const std::shared_ptr<zemoce::Kernel>& Kernel() const { return kernel_; }

 private:
  bool TryStaticEntry(std::uint64_t handle);
  void Activate(const std::string& file, const std::string& address, std::uint64_t handle);

  bool loaded_ = false;
  std::function<void(bool)> callback_;
  std::shared_ptr<zemoce::Kernel> kernel_;
  /// The plug-ins opened; they stay for the process, as their kernel's objects may.
  std::vector<void*> libraries_;
};

/// The plug-in file for the current platform and the `zazovu_debug` setting.
std::string PluginFile();

/// The loaded kernel; a script error when there is none.
zemoce::Kernel& CurrentKernel();

}  // namespace tovimar::zazovu2
