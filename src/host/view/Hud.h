#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/gui/Geometry.h"
#include "engine/scene/Camera.h"
#include "host/entities/Entity.h"
#include "host/items/Item.h"

namespace tovimar::gui {
class Painter;
}

namespace tovimar::host {

/// A block's cube as the item bar shows it, about 34 px wide.
void PaintBlockIcon(gui::Painter& painter, gui::Point centre, scene::Rgb colour);

/// How far up from the bottom of the screen the item bar and the name of what is in hand reach.
double ItemBarReach();

/// What is drawn over the world at one moment: names and signs, the item bar and the key help.
struct Hud {
  struct Label {
    /// The middle of its lower edge.
    gui::Point anchor;
    std::vector<HeadOnLine> lines;

    bool operator==(const Label&) const = default;
  };

  struct Slot {
    /// Absent for an empty slot.
    std::optional<scene::Rgb> colour;
    /// Empty for a plain colour.
    std::string name;
    /// For an item that paints its own icon.
    std::optional<ItemStack> ownerDrawn;

    bool operator==(const Slot&) const = default;
  };

  static Hud Capture(const scene::Camera& camera, scene::Viewport size, bool withTips);
  /// Paints all but the key help, which lies above the groups that mods lay over the world.
  void Paint(gui::Painter& painter) const;
  /// Paints the key help, if it is shown.
  void PaintKeyHelp(gui::Painter& painter) const;
  /// Names, signs, the held item and the status. The key help, which never changes, is left out.
  std::vector<std::string> Texts() const;
  /// The slot of the item bar at a point of the screen.
  std::optional<std::size_t> SlotAt(gui::Point point) const;

  bool operator==(const Hud&) const = default;

  gui::Size size;
  /// From far to near.
  std::vector<Label> labels;
  /// Empty outside the editor mode.
  std::vector<Slot> slots;
  std::size_t handIndex = 0;
  std::string status;
  /// Where the status ends on the right: the screen's edge, or left of the windows that cover the
  /// bottom right corner, such as a panel that runs down the right edge.
  double statusRight = 0;
  /// In the editor mode, whose keys the help lists first.
  bool building = false;
  /// Where the key help stands, when it is shown.
  std::optional<gui::Rect> tips;
};

}  // namespace tovimar::host
