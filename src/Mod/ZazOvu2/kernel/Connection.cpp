/*
 * Gets the kernel plug-in's activation function through dlsym, calls it with the address of the
 * current State as a 64-bit handle, and publishes the kernel that comes back. Load tries an entry
 * already present in the process, then the plug-in file, and both ways end in Activate. The answer
 * travels through the state's mailbox to OnReady, which wraps the kernel in a CheckedKernel and
 * calls the waiting callback. Until then CurrentKernel throws.
 */
#include "Mod/ZazOvu2/kernel/Connection.h"

#include <dlfcn.h>

#include "Mod/ZazOvu2/kernel/CheckedKernel.h"
#include "engine/core/Log.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"
#include "engine/script/Script.h"

namespace tovimar::zazovu2 {
namespace {

constexpr std::uint64_t kLowHalf = 0xffffffff;

void LogKernelLine(std::string_view line) { log::Error("ZemOce", "{}", line); }

}  // namespace

// The handles in libraries_ are plain pointers, so destroying the vector closes none of them.
ZemOceConnection::~ZemOceConnection() = default;

bool ZemOceConnection::OsSupported() {
  const std::string& platform = GetEnvironment().platform;
  // The Windows build of the plug-in is 32-bit only, and this program is not.
  return platform == "linux" || platform == "android";
}

void ZemOceConnection::Load(const Options& options, std::function<void(bool)> callback) {
  if (loaded_) {
    if (callback) callback(true);
    return;
  }
  callback_ = std::move(callback);
  State& state = State::Current();
  const auto handle = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&state));
  // Comes before the platform check, so an entry linked into the process is used on other
  // platforms too.
  if (TryStaticEntry(handle)) return;

  const std::string& platform = GetEnvironment().platform;
  if (!OsSupported()) {
    log::Info(kTag, "zazovu isn't supported on {}", platform);
    return;
  }
  log::Info(kTag, "state handle {{high={}, low={}}}", handle >> 32, handle & kLowHalf);
  if (handle == 0) {
    log::Error(kTag, "the state handle is wrong");
    return;
  }
  log::Info(kTag, "{}", handle);
  Activate(options.zemOceDll, options.activateCallback, handle);
}

bool ZemOceConnection::TryStaticEntry(std::uint64_t handle) {
  const auto load = reinterpret_cast<zemoce::StaticLoadFunction>(
      ::dlsym(RTLD_DEFAULT, std::string(zemoce::kStaticLoadSymbol).c_str()));
  if (!load || !load(handle)) return false;
  const auto activate = reinterpret_cast<zemoce::ActivateFunction>(
      ::dlsym(RTLD_DEFAULT, std::string(zemoce::kActivateSymbol).c_str()));
  if (!activate) return false;
  // The empty file name makes Activate search the process instead of opening a library.
  Activate({}, std::string(kAddress), handle);
  return true;
}

void ZemOceConnection::Activate(const std::string& file, const std::string& address,
                                std::uint64_t handle) {
  zemoce::ActivateFunction activate = nullptr;
  if (file.empty()) {
    activate = reinterpret_cast<zemoce::ActivateFunction>(
        ::dlsym(RTLD_DEFAULT, std::string(zemoce::kActivateSymbol).c_str()));
  } else {
    const std::filesystem::path path = ProgramFolder() / file;
    // RTLD_NOW makes an unresolved symbol fail here and not at some later call. RTLD_LOCAL keeps
    // the library's symbols out of the RTLD_DEFAULT search, so the entry must be looked up through
    // this handle.
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      log::Error(kTag, "the plug-in {} does not open: {}", path.string(), ::dlerror());
      return;
    }
    libraries_.push_back(library);
    activate = reinterpret_cast<zemoce::ActivateFunction>(
        ::dlsym(library, std::string(zemoce::kActivateSymbol).c_str()));
  }
  if (!activate) {
    log::Error(kTag, "the plug-in has no entry {}", zemoce::kActivateSymbol);
    return;
  }
  // The plug-in answers as a message to the activation address, which this state handles later.
  const Mailbox mailbox = State::Current().GetMailbox();
  // The ready function holds the mailbox and not this: the connection is looked up again when the
  // message runs, and the answer is dropped if there is none by then.
  activate({.stateHandle = handle,
            .callback = address,
            .ready = [mailbox](std::shared_ptr<zemoce::Kernel> kernel) {
              mailbox.Post([kernel = std::move(kernel)]() mutable {
                auto* connection = FindModule<ZemOceConnection>();
                // Tested before the call, because arguments are evaluated in no fixed order and
                // the move could empty the pointer first.
                const bool successful = kernel != nullptr;
                if (connection) connection->OnReady(successful, std::move(kernel));
              });
            }});
}

void ZemOceConnection::OnReady(bool successful, std::shared_ptr<zemoce::Kernel> kernel) {
  if (!successful || loaded_ || !kernel) return;
  loaded_ = true;
  kernel_ = std::make_shared<CheckedKernel>(std::move(kernel));
  kernel_->SetLog(LogKernelLine);
  // The exchange empties callback_ before the call, so the callback can call Load again; loaded_
  // is already set and that call is answered at once.
  if (auto callback = std::exchange(callback_, nullptr)) callback(true);
}

std::string PluginFile() {
  const Environment& environment = GetEnvironment();
  // The setting counts by being present, whatever its value.
  const bool debug = environment.Setting("zazovu_debug").has_value();
  if (environment.platform == "win32") return debug ? "plugins/zemoce_d.dll" : "plugins/zemoce.dll";
  return debug ? "plugins/libzemoce_d.so" : "plugins/libzemoce.so";
}

zemoce::Kernel& CurrentKernel() {
  auto* connection = FindModule<ZemOceConnection>();
  if (!connection || !connection->Kernel())
    throw script::ScriptError("the CAD kernel is not loaded");
  return *connection->Kernel();
}

}  // namespace tovimar::zazovu2

#if defined(__SANITIZE_ADDRESS__)
// The kernel's modelling library keeps caches for the process. A program has one list of these,
// so it repeats the one of the drawing libraries (engine/gui/Typeface.cpp).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libTK\n";
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
