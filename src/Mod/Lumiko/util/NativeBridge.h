#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Text.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The static methods of the phone app's Java classes and the class methods of its Objective-C
/// classes, as the client reaches them: `Use<NativeBridge>()`. No native shell runs here, so each
/// call is recorded and answered from what was set for it, and the app's later messages are
/// delivered by whoever plays the shell.
class NativeBridge {
 public:
  struct Call {
    /// "java" or "objc".
    std::string bridge;
    std::string className;
    std::string method;
    /// The Java signature, or the Objective-C argument record.
    Value argument;
    /// The Java method's text parameters, by name as the caller gave them.
    Value fields;
  };

  /// A module that takes the app's messages, one text "key_data" each.
  using Receiver = std::function<void(std::string_view message)>;

  /// Loading is idempotent; the bridge is loaded at most once.
  void LoadJava() { javaLoaded_ = true; }
  bool IsJavaLoaded() const { return javaLoaded_; }

  /// The answer that was set for the method, nil when none was.
  Value CallJavaStaticMethod(std::string_view className, std::string_view method,
                             std::string_view signature, Value fields = {});
  Value CallObjectiveC(std::string_view className, std::string_view method, Value argument);

  /// On Android loads the Java bridge; on iOS makes the module the receiver of the class's
  /// messages and tells the app so, once for each call.
  void Attach(std::string_view objcClass, std::string_view modulePath, Receiver receiver);

  /// Makes a script module the receiver of the messages that the class sends.
  void Register(std::string_view className, std::string_view modulePath, Receiver receiver);
  /// Sends a message of the app to the module registered for that class; false when none is.
  bool Deliver(std::string_view className, std::string_view message);

  /// What a method answers from now on.
  void SetAnswer(std::string_view className, std::string_view method, Value answer);
  const std::vector<Call>& Calls() const { return calls_; }

 private:
  Value AnswerOf(std::string_view className, std::string_view method) const;

  struct Registration {
    std::string modulePath;
    Receiver receiver;
  };

  bool javaLoaded_ = false;
  std::vector<Call> calls_;
  std::map<std::string, Value, std::less<>> answers_;
  StringMap<Registration> receivers_;
};

/// Splits "key_data" at the first underscore; nothing when there is none.
std::optional<std::pair<std::string, std::string>> SplitNativeMessage(std::string_view message);

}  // namespace tovimar::lumiko
