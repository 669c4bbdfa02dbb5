#include <filesystem>

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <dlfcn.h>

#include "plugins/zemoce/OccKernel.h"

// The plug-in's entry points. Activation answers at once through the caller's `ready`, which hands
// the kernel on to the calling state as a message.

extern "C" void ZemOce_Activate(const tovimar::zemoce::Activation& activation);

namespace tovimar::zemoce {

OccKernel::OccKernel() {
  // The library's own reports would go to standard output; failures reach the log through Guard.
  const Handle(Message_Messenger)& messenger = Message::DefaultMessenger();
  for (Message_SequenceOfPrinters::Iterator printer(messenger->Printers()); printer.More();
       printer.Next()) {
    printer.Value()->SetTraceLevel(Message_Fail);
  }
  messenger->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
}

Formats& OccKernel::FileFormats() {
  if (formats_) return *formats_;
  auto find = reinterpret_cast<FormatsFunction>(::dlsym(RTLD_DEFAULT, kFormatsSymbol));
  std::string missing = "the module of file formats is missing";
  if (!find) {
    // The module lies beside this plug-in, and stays open for the process.
    Dl_info self{};
    if (::dladdr(reinterpret_cast<void*>(&ZemOce_Activate), &self) != 0 && self.dli_fname) {
      const auto path = std::filesystem::path(self.dli_fname).parent_path() / kFormatsModule;
      if (void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        find = reinterpret_cast<FormatsFunction>(::dlsym(module, kFormatsSymbol));
      } else {
        missing += std::string(": ") + ::dlerror();
      }
    }
  }
  if (!find) throw Standard_Failure(missing.c_str());
  formats_ = find();
  return *formats_;
}

}  // namespace tovimar::zemoce

namespace {

using tovimar::zemoce::Activation;
using tovimar::zemoce::OccKernel;

}  // namespace

extern "C" __attribute__((visibility("default"))) void ZemOce_Activate(
    const Activation& activation) {
  if (!activation.ready) return;
  if (activation.stateHandle == 0) return activation.ready(nullptr);
  activation.ready(std::make_shared<OccKernel>());
}

#ifdef ZEMOCE_STATIC
// Linked into a program, the kernel answers the static entry, which every state may use.
extern "C" __attribute__((visibility("default"))) bool ZemOce_StaticLoad(
    std::uint64_t stateHandle) {
  return stateHandle != 0;
}
#endif
