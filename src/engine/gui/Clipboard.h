#pragma once

#include <string>
#include <utility>

namespace tovimar::gui {

/// The current state's clipboard: `Use<Clipboard>()`. It is the system's while there is a desktop
/// window, and otherwise private to the state.
class Clipboard {
 public:
  class Backend {
   public:
    virtual ~Backend() = default;
    virtual std::string Read() = 0;
    virtual void Write(const std::string& text) = 0;
  };

  std::string GetText() const { return backend_ ? backend_->Read() : text_; }
  void SetText(std::string text) {
    text_ = std::move(text);
    if (backend_) backend_->Write(text_);
  }

  /// Not owned; give null before it ends.
  void SetBackend(Backend* backend) { backend_ = backend; }

 private:
  Backend* backend_ = nullptr;
  std::string text_;
};

}  // namespace tovimar::gui
