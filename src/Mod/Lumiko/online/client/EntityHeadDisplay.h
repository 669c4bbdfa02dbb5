#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "host/entities/Entity.h"

// The badge stack over a player's head: behaviour icon, title plate, membership badge, name row
// and school line, built from the player's information.
namespace tovimar::lumiko::EntityHeadDisplay {

/// The live-lesson behaviours that show an icon; 0 shows none.
inline constexpr int kHandUp = 1;
inline constexpr int kTickCard = 2;
inline constexpr int kCrossCard = 3;
inline constexpr auto kBehaviourShown = 3s;

struct Element {
  enum class Kind { Behaviour, Title, Vip, Name, School };
  Kind kind;
  /// An image string of the education atlas; empty for none.
  std::string image;
  std::string text;
  /// The role tag of the name row in a live lesson: "老师" or "学生".
  std::string tag;
  int width = 0, height = 0;
};

struct Display {
  std::vector<Element> elements;
  /// From 35, as the elements add up.
  int height = 35;
  /// The school's colour, which the name takes too.
  std::string colour;
  /// The name of an offline avatar is drawn with a shadow.
  bool shadowed = false;
};

/// The school colour of a weekly level; any value but 1 to 4 is white.
std::string SchoolColour(const Value& level);
/// A name wider than 112 pixels keeps its first 8 characters and "..."; a non-text is empty.
std::string CutName(const Value& name);

/// What `ShowDisplay` draws. `behavior` counts only in a live lesson.
Display Build(const Record& playerInfo, bool isMainPlayer, int behavior, bool inLiveLesson);
/// The lines that the host draws over the head.
std::vector<host::HeadOnLine> ToLines(const Display& display);
/// The pixels between the head and the display's lower edge: the stack's height without its
/// elements.
double Lift(const Display& display);

/// Draws it on `player`, which must hold player information. A behaviour other than 0, in a live
/// lesson, is drawn again without its icon 3000 ms later, unless the entity is gone by then; until
/// then a draw with 0 keeps the icon.
void ShowDisplay(const std::shared_ptr<host::Entity>& player, bool isMainPlayer, int behavior);

}  // namespace tovimar::lumiko::EntityHeadDisplay
