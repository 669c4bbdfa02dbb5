#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/core/Value.h"

namespace tovimar::gui {
struct KeyEvent;
struct MouseEvent;
}  // namespace tovimar::gui

namespace tovimar::host {

/// A plug-in. The ModManager owns it and calls these operations in the launch profile's order.
class ModBase {
 public:
  ModBase(std::string name, std::string desc) : name_(std::move(name)), desc_(std::move(desc)) {}
  ModBase(const ModBase&) = delete;
  ModBase& operator=(const ModBase&) = delete;
  virtual ~ModBase() = default;

  const std::string& GetName() const { return name_; }
  const std::string& GetDesc() const { return desc_; }

  /// Once, after all the profile's mods exist.
  virtual void Init() {}
  virtual void OnInitDesktop() {}
  /// The person has passed the sign-in screens, signed in or not.
  virtual void OnLogin() {}
  virtual void OnWorldLoad() {}
  virtual void OnWillLeaveWorld() {}
  virtual void OnLeaveWorld() {}
  /// In reverse order, while every module of the state still lives.
  virtual void OnDestroy() {}
  /// True keeps the event from the later mods and the host.
  virtual bool HandleKeyEvent(const gui::KeyEvent&) { return false; }
  virtual bool HandleMouseEvent(const gui::MouseEvent&) { return false; }
  /// True keeps the application from exiting.
  virtual bool OnClickExitApp() { return false; }

  // This mod's record in a world folder, the file "mod/<name>.json". Changes are held until they
  // are saved, or until another folder is asked for.
  Value GetWorldData(std::string_view key, const std::filesystem::path& worldFolder);
  void SetWorldData(std::string_view key, Value value, const std::filesystem::path& worldFolder);
  Result<> SaveWorldData(const std::filesystem::path& worldFolder);

 private:
  struct UnsavedData {
    std::filesystem::path file;
    Record record;
  };

  std::filesystem::path WorldDataFile(const std::filesystem::path& worldFolder) const;

  std::string name_;
  std::string desc_;
  std::optional<UnsavedData> worldData_;
};

}  // namespace tovimar::host
