#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime/Timer.h"
#include "host/ui/Page.h"

namespace tovimar::common {

using MessageId = std::int64_t;

/// A mod's numbered boxes that close by themselves unless they are closed first. A box whose
/// window was closed some other way still counts as open until then.
class MessageBoxStack {
 public:
  struct Box {
    /// The page gets it as its value `msg`.
    std::string text;
    std::chrono::milliseconds timeout;
    /// Shown as a red notice when the box times out.
    std::optional<std::string> overtimeMsg;
  };
  /// Opens the window of the box with that number.
  using Opener = std::function<std::shared_ptr<host::Page>(MessageId)>;

  MessageId Show(Box box, const Opener& open);
  /// That box, or else the newest.
  void Close(std::optional<MessageId> id = {});
  std::optional<std::string> GetMsg(MessageId id) const;
  /// A number for a window that is no box.
  MessageId NextId() { return ++msgIdCount_; }

 private:
  struct OpenBox {
    std::string text;
    std::weak_ptr<host::Page> page;
    Timer timeout;
  };

  MessageId msgIdCount_ = 0;
  std::map<MessageId, OpenBox> boxes_;
};

}  // namespace tovimar::common
