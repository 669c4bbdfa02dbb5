#pragma once

#include <optional>

#include "engine/core/Lifetime.h"
#include "engine/gui/Screen.h"
#include "host/view/Hud.h"
#include "host/view/Steering.h"
#include "host/view/WorldPicture.h"

namespace tovimar::host {

/// What lies behind all pages: `Use<WorldView>()`. It shows the open world, and hands the input
/// that no page takes to the mods, the scene's context and the key bindings. The world is drawn
/// anew only when something in it has changed.
class WorldView : public gui::Scene {
 public:
  /// Shows the world that has just been loaded, for as long as the result is held.
  Subscription Open();

  void Steer(double deltaTime) { steering_.Steer(deltaTime); }
  /// Invalidates the screen unless it would look the same.
  void RedrawIfChanged();

  bool AreTipsShown() const { return tips_; }
  void ShowTips(bool shown) { tips_ = shown; }

  /// What is written over the world now; see Hud::Texts.
  std::vector<std::string> ShownTexts() const;
  /// Where the key help was drawn last, if it was.
  std::optional<gui::Rect> ShownTips() const { return shown_ ? shown_->hud.tips : std::nullopt; }

  /// The bare world, by default as the player sees it; empty while none is open.
  gui::Image TakeScreenShot(scene::Viewport size, const std::optional<scene::Camera>& camera = {});

  void Paint(gui::Painter& painter, gui::Size screenSize) override;
  void OnMouse(gui::MouseEvent& event) override;
  void OnKey(gui::KeyEvent& event) override;

 private:
  struct Frame {
    Shot shot;
    Hud hud;

    bool operator==(const Frame&) const = default;
  };

  Frame Capture(gui::Size screenSize) const;
  std::optional<math::Box> HoveredBlock(const Hud& hud) const;
  bool ClickItemBar(const gui::MouseEvent& event) const;

  std::optional<WorldPicture> picture_;
  std::optional<Frame> shown_;
  gui::Image image_;
  Steering steering_;
  bool tips_ = true;
  bool pointerSeen_ = false;
  Lifetime lifetime_;
};

}  // namespace tovimar::host
