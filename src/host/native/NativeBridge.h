#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Subscription.h"
#include "engine/core/Text.h"
#include "engine/core/Value.h"

namespace tovimar::host {

/// The phone's Java and Objective-C classes and the desktop's native plug-ins, as the mods call
/// them: `Use<NativeBridge>()`. This machine has none of them, so every call is recorded, and a
/// class that a simulation provides answers it. Native code answers by posting a text to a script
/// address, which arrives after the present work, as a message would.
class NativeBridge {
 public:
  enum class Kind { Java, ObjectiveC, Plugin };

  struct Call {
    Kind kind = Kind::Java;
    /// The Java class path, the Objective-C class or the plug-in file.
    std::string target;
    std::string method;
    /// The JNI signature of a Java call.
    std::string signature;
    /// In order for Java; one record for Objective-C; the message for a plug-in.
    List arguments;
  };
  /// What the class answers; nil for nothing.
  using Native = std::function<Value(const Call&)>;

  /// The class answers from now on, in place of any earlier one of that name.
  Subscription Provide(std::string target, Native native);

  /// A static method of a Java class.
  Value CallJavaStatic(std::string_view className, std::string_view method,
                       std::string_view signature, List arguments);
  /// A class method of an Objective-C class: whether it was there, and its answer.
  std::pair<bool, Value> CallObjectiveC(std::string_view className, std::string_view method,
                                        Record arguments);
  /// Delivers a message record to a native plug-in file.
  void ActivatePlugin(std::string_view file, Value message);

  /// Every call so far, in order.
  const std::vector<Call>& Calls() const { return calls_; }

  /// The script file at that address receives what native code posts to it.
  Subscription Listen(std::string address, std::function<void(const std::string&)> receive);
  /// As native code posts: after the present work. A message to an address that nobody listens
  /// to is lost.
  void PostToScript(std::string address, std::string text);

 private:
  Value Dispatch(Call call);

  std::vector<Call> calls_;
  StringMap<std::shared_ptr<Native>> natives_;
  StringMap<std::shared_ptr<std::function<void(const std::string&)>>> listeners_;
};

}  // namespace tovimar::host
