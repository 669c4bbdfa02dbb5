#pragma once

#include <memory>
#include <set>
#include <string_view>

#include "engine/core/Lifetime.h"

namespace tovimar::ruz {

class GeneralGameClient;

/// The slash command /ruz: `Use<GeneralGameCommand>()`. See docs/multiplayer.md.
class GeneralGameCommand {
 public:
  /// Installs the command. `defaultClient` serves a connect that names no registered application.
  void Init(GeneralGameClient& defaultClient);

  /// The one that the last connect chose; null before the first.
  GeneralGameClient* GetGeneralGameClient() const { return current_; }

 private:
  void InstallCommand();
  void Run(std::string_view text);

  // Each gets the text after its sub-command's name.
  void HandleConnectCommand(std::string_view text);
  void HandleDisconnectCommand(std::string_view text);
  void HandleSetSyncForceBlockCommand(std::string_view text);
  void HandleFileSyncCommond(std::string_view text);
  void HandleBlocklyCommond(std::string_view text);
  void HandleUIEditorCommond(std::string_view text);
  void HandleDebugCommand(std::string_view text);
  void HandleCmdCommand(std::string_view text);
  void HandleOfflineUserCommand(std::string_view text);
  void HandleUserCommand(std::string_view text);

  GeneralGameClient* defaultClient_ = nullptr;
  GeneralGameClient* current_ = nullptr;
  /// A client keeps its world when another is chosen, or registered in its place.
  std::set<std::shared_ptr<GeneralGameClient>> everChosen_;
  Lifetime installed_;
};

}  // namespace tovimar::ruz
