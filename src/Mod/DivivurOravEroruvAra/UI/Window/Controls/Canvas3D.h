#pragma once

#include <optional>

#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/ModelCanvas.h"
#include "engine/runtime/State.h"

namespace tovimar::ruz::ui {

/// Shows the model in `assetfile` and `skin` (a character customisation string), or else the
/// player's; `replaceabletexture`, `facing` (radians) and `scaling` set the rest of the character.
/// Dragging turns the camera, the middle button pans it and the wheel zooms. A change of any
/// attribute starts it all anew.
class Canvas3D final : public ModelCanvas {
 public:
  Canvas3D() : ModelCanvas("Canvas3D") {}

  Element* Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) override;
  /// Gives the player's skin to a model that takes one.
  static void AutoSetObjectSkin(host::SceneObject& object);

  void OnRender(gui::Painter& painter) override;
  std::optional<gui::Control> DescribeControl() const override;
  void OnMouseDown(MouseEvent& event) override;
  void OnMouseMove(MouseEvent& event) override;
  void OnMouseUp(MouseEvent& event) override;
  void OnMouseWheel(MouseEvent& event) override;

 private:
  struct Grip {
    gui::Point last;
    bool pans = false;
  };

  void OnAttrValueChange(std::string_view, const Value&, const Value&) override { SetUp(); }
  void SetUp();
  void ReadAttributes();
  host::SceneObject DescribeModel() const;
  void AutoRotate(host::MiniScene& scene);

  /// While a button is down.
  std::optional<Grip> grip_;
  /// Absent while it does not turn by itself.
  std::optional<Instant> turnedAt_;
};

}  // namespace tovimar::ruz::ui
