/*
 * Builds the stack of lines drawn over a player's head from the player's information and hands it
 * to the host entity. ShowDisplay is the entry: Build turns the information into a Display,
 * ToLines turns that into host lines, and Lift gives the gap under them. A live-lesson behaviour
 * is remembered in one shared Behaviours store, so a later draw with behaviour 0 still shows it
 * until its time is over. A timer then calls ShowDisplay again to draw the stack without it.
 */
#include "Mod/Lumiko/online/client/EntityHeadDisplay.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerInfo.h"
#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/cellar/GUI/Title/Title.h"
#include "engine/data/Utf8.h"
#include "engine/gui/Font.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Timer.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko::EntityHeadDisplay {
namespace {

constexpr double kWidestName = 112;
constexpr std::size_t kKeptCharacters = 8;
constexpr char kTitleColour[] = "#a77330";
/// The stack's box, centred over the head; the name row starts at its left edge, after the
/// live-lesson tag, which stands out 12 px to the left.
constexpr double kBoxWidth = 200;
constexpr double kTagWidth = 48;
constexpr double kTagMargin = -12;
constexpr double kNameMargin = 2;

/// Where the name row's name begins, from the middle of the box.
double NameLeft(bool tagged) {
  // With a tag the name starts at -100 - 12 + 48 + 2 = -62, without one at -100 + 2 = -98.
  return -kBoxWidth / 2 + (tagged ? kTagMargin + kTagWidth : 0) + kNameMargin;
}

/// The behaviours shown now, each until its 3000 ms are over. A figure drawn again meanwhile for
/// another reason (an entrance, a new title) keeps its icon, so a hand raised just then is seen.
struct Behaviours {
  struct Shown {
    // Held weakly, so an entry does not keep a removed entity alive.
    std::weak_ptr<host::Entity> figure;
    int behavior;
    Instant until;
  };
  std::vector<Shown> shown;
  /// The redraws at the end; each runs once and none is cancelled.
  std::vector<Timer> timers;

  /// The behaviour that `figure` still shows, or 0.
  int Showing(const host::Entity& figure) {
    const Instant now = Now();
    // Ended and dead entries go first, so the search below finds only a behaviour whose time still
    // runs.
    std::erase_if(shown,
                  [&](const Shown& entry) { return entry.figure.expired() || entry.until <= now; });
    const auto found = std::ranges::find_if(
        shown, [&](const Shown& entry) { return entry.figure.lock().get() == &figure; });
    return found == shown.end() ? 0 : found->behavior;
  }

  // Replaces the figure's earlier entry, so a figure has at most one behaviour and a new one
  // starts its own 3 seconds. The earlier redraw still fires: with a hand raised at 0 s and a card
  // shown at 2 s, the redraw at 3 s finds the card's entry and keeps its icon until about 5 s.
  void Start(const std::shared_ptr<host::Entity>& figure, int behavior, Timer redraw) {
    std::erase_if(shown, [&](const Shown& entry) { return entry.figure.lock() == figure; });
    shown.push_back({.figure = figure, .behavior = behavior, .until = Now() + kBehaviourShown});
    // Finished timers are dropped here, so the list does not grow with every behaviour shown.
    std::erase_if(timers, [](const Timer& done) { return !done.IsActive(); });
    timers.push_back(std::move(redraw));
  }
};

// Expects one leading character and then hex digits: "#a77330" becomes 0xa77330. An empty string
// makes substr throw, so a Display needs its colour set before it reaches ToLines.
gui::Color ParseColour(std::string_view hex) {
  const auto value = std::stoul(std::string(hex.substr(1)), nullptr, 16);
  return gui::Color::Rgb(static_cast<std::uint32_t>(value));
}

bool Given(const Value& text) { return text.IsString() && !text.TextOr().empty(); }

}  // namespace

std::string SchoolColour(const Value& level) {
  switch (level.ToInteger().value_or(0)) {
    case 1:
      return "#ffba00";
    case 2:
      return "#cc33ff";
    case 3:
      return "#2bf1ff";
    case 4:
      return "#72ff00";
    default:
      return "#ffffff";
  }
}

std::string CutName(const Value& name) {
  const std::string* text = name.AsString();
  if (!text) return {};
  if (gui::TextWidth(*text, {}) <= kWidestName) return *text;
  return std::string(utf8::Sub(*text, 0, kKeptCharacters)) + "...";
}

Display Build(const Record& playerInfo, bool isMainPlayer, int behavior, bool inLiveLesson) {
  const Record user = ruz::UserInfo::Read(playerInfo["userinfo"]);
  // The user information's username wins whenever the key is present; the outer one serves only
  // players without it.
  const Value& name = user.Contains("username") ? user["username"] : playerInfo["username"];
  Display display;
  // A missing state counts as offline too.
  display.shadowed = playerInfo["state"] != "online";
  // The main player's level is read from the local user record, another player's from the
  // information given.
  const Value level =
      isMainPlayer ? Value(Use<host::UserRecord>().schoolLevel) : user["schoolLevel"];
  display.colour = SchoolColour(level);

  const auto add = [&display](Element element) {
    // The height grows from 35 with each element: a title, a name and a school line give 35 + 37 +
    // 23 + 12 = 107.
    display.height += element.height;
    display.elements.push_back(std::move(element));
  };
  if (inLiveLesson && behavior != 0) {
    if (const auto* row = LiveLessonBasic::Behaviour(behavior)) {
      add({.kind = Element::Kind::Behaviour,
           .image = row->path,
           .text = row->name,
           .width = 40,
           .height = 40});
    }
  }
  if (Given(user["title_name"])) {
    add({.kind = Element::Kind::Title,
         .image = Title::GetTitleBG(),
         .text = user["title_name"].TextOr(),
         .width = 145,
         .height = 37});
  }
  // A missing flag and false both leave the badge out.
  if (!user["is_vip"].IsNil() && user["is_vip"] != false) {
    add({.kind = Element::Kind::Vip, .image = Title::GetVipBG(), .width = 73, .height = 42});
  }
  Element row{.kind = Element::Kind::Name, .text = CutName(name), .width = 200, .height = 23};
  if (inLiveLesson) {
    const bool teacher = user["is_employee"].IsTruthy();
    row.tag = teacher ? "老师" : "学生";
    row.image = atlas::GetIconUrl(
        "liveLesson", teacher ? "live_lesson_tag_teacher.png" : "live_lesson_tag_student.png");
  }
  add(std::move(row));
  if (Given(user["schoolName"])) {
    add({.kind = Element::Kind::School,
         .text = "<" + user["schoolName"].TextOr() + ">",
         .width = 200,
         .height = 12});
  }
  return display;
}

double Lift(const Display& display) {
  // The box is raised by the whole stack, of which the elements take their own heights.
  int lift = display.height;
  // For a title, a name and a school line, 107 - 37 - 23 - 12 leaves 35 again.
  for (const Element& element : display.elements) lift -= element.height;
  return lift;
}

std::vector<host::HeadOnLine> ToLines(const Display& display) {
  const gui::Color colour = ParseColour(display.colour);
  std::vector<host::HeadOnLine> lines;
  for (const Element& element : display.elements) {
    switch (element.kind) {
      case Element::Kind::Behaviour:
        lines.push_back({.text = element.text, .color = gui::Color::Rgb(0xffd400), .fontSize = 18});
        break;
      case Element::Kind::Title:
        lines.push_back({.text = element.text, .color = ParseColour(kTitleColour), .fontSize = 20});
        break;
      case Element::Kind::Vip:
        lines.push_back({.text = "VIP", .color = gui::Color::Rgb(0xffc000), .fontSize = 14});
        break;
      case Element::Kind::Name:
        lines.push_back({.text = element.text,
                         .color = colour,
                         .fontSize = 14,
                         .badge = element.tag,
                         .shadow = display.shadowed,
                         .left = NameLeft(!element.tag.empty())});
        break;
      case Element::Kind::School:
        lines.push_back({.text = element.text, .color = colour, .fontSize = 12});
        break;
    }
  }
  return lines;
}

void ShowDisplay(const std::shared_ptr<host::Entity>& player, bool isMainPlayer, int behavior) {
  const auto* holder = dynamic_cast<const ruz::PlayerInfoHolder*>(player.get());
  if (!holder) return;
  const bool inLiveLesson = LiveLessonBasic::IsInLiveLesson();
  Behaviours& behaviours = Use<Behaviours>();
  const int shown = behavior != 0 ? behavior : behaviours.Showing(*player);
  const Display display = Build(holder->GetPlayerInfo(), isMainPlayer, shown, inLiveLesson);
  player->SetHeadOnDisplay(ToLines(display), Lift(display));
  if (!inLiveLesson || behavior == 0) return;
  // Only a fresh behaviour is recorded and timed. A redraw with 0 has returned above, so it
  // neither prolongs the icon nor adds another timer.
  behaviours.Start(player, behavior,
                   Timer::After(kBehaviourShown, [weak = std::weak_ptr(player), isMainPlayer] {
                     if (const auto entity = weak.lock(); entity && entity->IsAttached()) {
                       ShowDisplay(entity, isMainPlayer, 0);
                     }
                   }));
}

}  // namespace tovimar::lumiko::EntityHeadDisplay
