/*
 * Describes events to scripts: the common Event first, then the mouse and key events that extend
 * it. Two helpers cut the repetition, one adding the modifier keys to either kind and one adding a
 * pair of coordinates. The properties call their getters when a script reads them, so they show
 * the event as it is at that moment.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Bindings/EventBinding.h"

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Event.h"
#include "engine/script/Binding.h"

namespace tovimar::ruz::ui {
namespace {

template <typename Binding, typename Kind>
void AddModifiers(Binding& binding, gui::Modifiers (Kind::*get)() const) {
  using gui::Modifiers;
  // Pairs each script name with a member pointer, so one loop serves all three keys and both event
  // kinds.
  for (const auto& [name, flag] : {std::pair{"shift_pressed", &Modifiers::shift},
                                   std::pair{"ctrl_pressed", &Modifiers::control},
                                   std::pair{"alt_pressed", &Modifiers::alt}}) {
    // The getter and the flag are copied into the lambda because it outlives this loop.
    binding.Property(name, [get, flag = flag](Kind& self) { return (self.*get)().*flag; });
  }
}

void DescribeMouseEvent() {
  script::Class<MouseEvent, Event> binding("MouseEvent");
  binding.Method("button", &MouseEvent::GetButtonName)
      .Method("GetDelta", &MouseEvent::GetDelta)
      .Method("IsMove", &MouseEvent::IsMove)
      .Method("GetElement", &MouseEvent::GetElement)
      .Method("SetElement",
              [](MouseEvent& self, std::optional<ElementPtr> element) {
                // A script can leave the element out to clear it: an empty optional becomes a null
                // pointer.
                self.SetElement(element.value_or(nullptr));
              })
      .Method(
          "GetWindowPos",
          [](MouseEvent& self) { return std::pair(self.GetWindowPos().x, self.GetWindowPos().y); })
      .Property("element", &MouseEvent::GetElement)
      .Property("target", &MouseEvent::GetTarget);
  AddModifiers(binding, &MouseEvent::GetModifiers);

  // Adds two properties that share a getter and take one coordinate each. The inner lambdas copy
  // the getter, as they are called long after this helper has gone.
  const auto addPoint = [&](const char* x, const char* y, gui::Point (MouseEvent::*get)() const) {
    binding.Property(x, [get](MouseEvent& self) { return (self.*get)().x; });
    binding.Property(y, [get](MouseEvent& self) { return (self.*get)().y; });
  };
  // The short names are the screen position, so x and screenX read the same number.
  addPoint("x", "y", &MouseEvent::GetScreenPos);
  addPoint("screenX", "screenY", &MouseEvent::GetScreenPos);
  addPoint("windowX", "windowY", &MouseEvent::GetWindowPos);
  addPoint("elementX", "elementY", &MouseEvent::GetElementPos);
  addPoint("mouse_down_x", "mouse_down_y", &MouseEvent::GetMouseDownPos);
  addPoint("mouse_up_x", "mouse_up_y", &MouseEvent::GetMouseUpPos);
}

}  // namespace

void DescribeEvents() {
  // Comes before the mouse and key events, which name it as their base. Acceptance can be read
  // both by calling isAccepted and from the property accepted.
  script::Class<Event>("Event")
      .Method("GetType", &Event::GetTypeName)
      .Method("accept", &Event::Accept)
      .Method("isAccepted", &Event::IsAccepted)
      .Property("accepted", &Event::IsAccepted);
  DescribeMouseEvent();

  script::Class<KeyEvent, Event> key("KeyEvent");
  // The key's name is looked up from the key on each read, while the committed text is a method
  // and has to be called.
  key.Method("commitString", &KeyEvent::GetCommitString).Property("keyname", [](KeyEvent& self) {
    return gui::KeyName(self.GetKey());
  });
  AddModifiers(key, &KeyEvent::GetModifiers);
}

}  // namespace tovimar::ruz::ui
