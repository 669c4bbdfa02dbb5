/*
 * Stands in for the phone's native side: calls go out into a list, and answers come from a table
 * filled beforehand through SetAnswer. Messages travel the other way, from Deliver to the receiver
 * registered under the class name. Attach joins the two directions when a module starts.
 */
#include "Mod/Lumiko/util/NativeBridge.h"

#include "engine/runtime/Environment.h"

namespace tovimar::lumiko {
namespace {

// Java and Objective-C answers share one table, so class and method together form the key: "App"
// and "closeApp" give "App.closeApp".
std::string AnswerKey(std::string_view className, std::string_view method) {
  return std::string(className) + "." + std::string(method);
}

}  // namespace

Value NativeBridge::CallJavaStaticMethod(std::string_view className, std::string_view method,
                                         std::string_view signature, Value fields) {
  calls_.push_back(
      {"java", std::string(className), std::string(method), Value(signature), std::move(fields)});
  return AnswerOf(className, method);
}

Value NativeBridge::CallObjectiveC(std::string_view className, std::string_view method,
                                   Value argument) {
  calls_.push_back({"objc", std::string(className), std::string(method), std::move(argument)});
  return AnswerOf(className, method);
}

Value NativeBridge::AnswerOf(std::string_view className, std::string_view method) const {
  const auto found = answers_.find(AnswerKey(className, method));
  return found == answers_.end() ? Value() : found->second;
}

void NativeBridge::Attach(std::string_view objcClass, std::string_view modulePath,
                          Receiver receiver) {
  const std::string& platform = GetEnvironment().platform;
  // Android only marks the Java bridge as loaded; the receiver is not registered there.
  if (platform == "android") LoadJava();
  if (platform != "ios") return;
  // Registered before the announcement, so the receiver is in place once the app hears of the
  // module.
  Register(objcClass, modulePath, std::move(receiver));
  CallObjectiveC(objcClass, "registerLuaModule", Record{{"luaPath", modulePath}});
}

void NativeBridge::Register(std::string_view className, std::string_view modulePath,
                            Receiver receiver) {
  // Each class name has one receiver; registering again replaces it.
  receivers_[std::string(className)] = {std::string(modulePath), std::move(receiver)};
}

bool NativeBridge::Deliver(std::string_view className, std::string_view message) {
  const auto found = receivers_.find(className);
  if (found == receivers_.end() || !found->second.receiver) return false;
  found->second.receiver(message);
  return true;
}

void NativeBridge::SetAnswer(std::string_view className, std::string_view method, Value answer) {
  answers_[AnswerKey(className, method)] = std::move(answer);
}

// Later underscores stay in the data: "777_a_b" gives "777" and "a_b", and "777_" gives empty
// data.
std::optional<std::pair<std::string, std::string>> SplitNativeMessage(std::string_view message) {
  const std::size_t underscore = message.find('_');
  if (underscore == std::string_view::npos) return std::nullopt;
  return std::pair{std::string(message.substr(0, underscore)),
                   std::string(message.substr(underscore + 1))};
}

}  // namespace tovimar::lumiko
