/*
 * Checks how a Screen lays out, paints and hits its containers, and who gets each press, touch and
 * key. Probes stand in for both controls and the scene, and write what reaches them into one
 * shared journal, so the order of its entries is the order of delivery. A test sends input through
 * the screen and then takes the journal, which also empties it for the next check.
 */
#include <stdexcept>

#include "engine/gui/Painter.h"
#include "engine/gui/Screen.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/gui/Widgets.h"

namespace tovimar::gui {
namespace {

using test::Button;
using test::Label;
using test::Panel;

using testing::ElementsAre;
using testing::IsEmpty;
using Journal = std::vector<std::string>;

constexpr Color kRed = Color::Rgb(0xff0000);
constexpr Color kBlue = Color::Rgb(0x0000ff);

/// Notes presses, releases and keys as "name what".
class Probe : public Panel, public Scene {
 public:
  // The journal is held by reference and must outlive the probe.
  Probe(std::string name, Journal& journal) : Panel(std::move(name)), journal_(journal) {}

  void Paint(Painter&, Size) override {}
  void OnMouse(MouseEvent& event) override {
    Panel::OnMouse(event);
    if (event.type == MouseEvent::Type::Press) {
      // The position is in the probe's own units, with its offset and scale undone.
      journal_.push_back(fmt::format("{} press {},{}", Name(), event.local.x, event.local.y));
    }
    if (event.type == MouseEvent::Type::Release) journal_.push_back(Name() + " release");
  }
  void OnTouch(TouchEvent& event) override {
    if (event.type == TouchEvent::Type::Down) journal_.push_back(Name() + " touch");
  }
  void OnKey(KeyEvent& event) override {
    // Presses and committed text both pass here. Text alone has no key name, so it is noted as
    // just the name and the text.
    if (event.type == KeyEvent::Type::Release) return;
    journal_.push_back(Name() + " " + KeyName(event.key) + event.text);
    // A key left unaccepted travels on, from the focus to the scene.
    event.accepted = takesKeys;
  }

  bool takesKeys = true;

 private:
  Journal& journal_;
};

class ScreenTest : public test::RuntimeTest {
 protected:
  std::shared_ptr<Probe> AddProbe(std::string name, const Rect& rect) {
    auto probe = screen_.Root().Add<Probe>(std::move(name), journal_);
    probe->Place(rect);
    // Without this a click on the probe would not give it the focus.
    probe->SetFocusable(true);
    return probe;
  }
  Journal Take() { return std::exchange(journal_, {}); }

  Screen& screen_ = Use<Screen>();
  // The order matters: the scene refers to the journal, and the subscription, declared last, ends
  // first, before the scene it set is destroyed.
  Journal journal_;
  Probe scene_{"scene", journal_};
  Subscription sceneSet_ = screen_.SetScene(scene_);
};

TEST_F(ScreenTest, AnchorsFollowTheScreen) {
  // Offsets count from the anchor on the 200 by 100 screen: "_rb" gives 200 + 10 and 100 + 20.
  // "_ct" puts the corner at the middle, 100 + 10, while "_ctb" centres the panel itself: (200 -
  // 30) / 2 + 10 = 95. Where the width stretches, the third number is a right margin: 200 - 10 -
  // 30 = 160.
  const std::pair<const char*, Rect> cases[] = {
      {"_lt", {10, 20, 30, 40}},  {"_rb", {210, 120, 30, 40}}, {"_ct", {110, 70, 30, 40}},
      {"_ctb", {95, 80, 30, 40}}, {"_mt", {10, 20, 160, 40}},  {"_mr", {180, 20, 30, 40}},
      {"_fi", {10, 20, 160, 40}},
  };
  for (const auto& [code, expected] : cases) {
    // Each case is placed on the larger screen first, so the expected rectangle shows that the
    // panel moved with the resize.
    screen_.Resize({640, 480});
    const auto panel = screen_.Root().Add<Panel>();
    panel->Place(ParseAnchor(code).value(), {10, 20, 30, 40});
    screen_.Resize({200, 100});
    EXPECT_EQ(panel->ScreenRect(), expected) << code;
  }
}

TEST_F(ScreenTest, TheTopmostContainerIsDrawnAndHit) {
  const auto high = AddProbe("high", {0, 0, 50, 50});
  // The order of adding alone would put "low" on top, as it comes later.
  high->SetZOrder(1);
  high->SetColor(kRed);
  AddProbe("low", {0, 0, 50, 50})->SetColor(kBlue);
  EXPECT_EQ(screen_.Frame().At(5, 5), kRed);
  EXPECT_EQ(screen_.ContainerAt({5, 5}), high);

  high->SetClickThrough(true);
  EXPECT_EQ(screen_.ContainerAt({5, 5})->Name(), "low");
  high->SetVisible(false);
  EXPECT_EQ(screen_.Frame().At(5, 5), kBlue);
}

TEST_F(ScreenTest, ScalingHoldsForDrawingAndInput) {
  const auto frame = AddProbe("frame", {100, 100, 200, 200});
  frame->SetScale(2);
  const auto corner = frame->Add<Probe>("corner", journal_);
  // At scale 2 the frame keeps its 200 pixels but has only 100 units inside. The corner therefore
  // begins at unit 90, which is pixel 100 + 2 * 90 = 280, and is 20 pixels wide.
  corner->Place(Anchor::RightBottom, {-10, -10, 10, 10});
  corner->SetColor(kRed);

  EXPECT_EQ(corner->ScreenRect(), (Rect{280, 280, 20, 20}));
  EXPECT_EQ(screen_.Frame().At(299, 280), kRed);
  screen_.MoveMouse({290, 284});
  screen_.PressMouse();
  // The press climbs from the innermost container to its parent, each with its own coordinates.
  // The corner is not focusable, so the focus goes to the frame.
  EXPECT_THAT(Take(), ElementsAre("corner press 5,2", "frame press 95,92"));
  EXPECT_TRUE(frame->HasFocus());
}

TEST_F(ScreenTest, WhoeverGetsThePressGetsTheRelease) {
  const auto panel = AddProbe("panel", {0, 0, 50, 50});
  const auto drag = [&](Point from, Point to) {
    screen_.MoveMouse(from);
    screen_.PressMouse();
    screen_.MoveMouse(to);
    screen_.ReleaseMouse();
    return Take();
  };
  EXPECT_THAT(drag({1, 1}, {99, 99}), ElementsAre("panel press 1,1", "panel release"));
  EXPECT_THAT(drag({99, 99}, {1, 1}), ElementsAre("scene press 99,99", "scene release"));

  // With a capture set, even a press outside the panel is given to it.
  screen_.SetCapture(panel);
  EXPECT_THAT(drag({99, 99}, {99, 99}), ElementsAre("panel press 99,99", "panel release"));
}

TEST_F(ScreenTest, APressThatClosesItsContainerClicksNothingBeneath) {
  AddProbe("below", {0, 0, 50, 50});
  // A plain pointer, since a handler that held the shared one would make the probe own itself.
  Probe* top = AddProbe("top", {0, 0, 50, 50}).get();
  const auto closing = top->onMouse.Connect([top](MouseEvent& event) {
    if (event.type == MouseEvent::Type::Press) top->Remove();
  });
  // The press removes "top", so the release of the same click finds "below" under the mouse and
  // must still not reach it.
  screen_.Click({1, 1});
  EXPECT_THAT(Take(), ElementsAre("top press 1,1"));
  EXPECT_EQ(screen_.Focused(), nullptr);
}

TEST_F(ScreenTest, KeysGoToFiltersThenTheFocusThenTheScene) {
  const auto field = AddProbe("field", {0, 0, 50, 50});
  // The filter decides for every key, and only F1 stops there, so it leaves no entry although the
  // field has the focus.
  const auto filter =
      screen_.AddKeyFilter([](KeyEvent& event) { event.accepted = event.key == Key::F1; });
  screen_.Strike({Key::W});
  field->Focus();
  screen_.Strike({Key::F1});
  screen_.CommitText("你");
  field->takesKeys = false;
  screen_.Strike({Key::Escape});
  EXPECT_THAT(Take(),
              ElementsAre("scene DIK_W", "field 你", "field DIK_ESCAPE", "scene DIK_ESCAPE"));

  screen_.Click({99, 99});
  EXPECT_FALSE(field->HasFocus());
}

TEST_F(ScreenTest, AModalContainerBlocksWhatLiesBelow) {
  // It takes the focus before the dialog turns modal, so the later key shows that the dialog takes
  // keys over even from a focused container.
  AddProbe("below", {0, 0, 50, 50})->Focus();
  const auto dialog = AddProbe("dialog", {100, 0, 50, 50});
  dialog->SetModal(true);
  // The dialog declines keys, and still none may fall through to the scene.
  dialog->takesKeys = false;
  AddProbe("above", {200, 0, 50, 50});

  screen_.Click({1, 1});
  screen_.Click({500, 500});
  // A finger too, on a control below or on the scene, as a stick's pad would take it.
  for (const Point at : {Point{1, 1}, Point{500, 500}}) {
    screen_.Touch(TouchEvent::Type::Down, 1, at);
    screen_.Touch(TouchEvent::Type::Up, 1, at);
  }
  EXPECT_THAT(Take(), IsEmpty());
  screen_.Strike({Key::A});
  screen_.Click({200, 0});
  // The finger is noted as a touch and then also comes as a mouse press and release at the same
  // point.
  screen_.Touch(TouchEvent::Type::Down, 1, {201, 1});
  screen_.Touch(TouchEvent::Type::Up, 1, {201, 1});
  EXPECT_THAT(Take(), ElementsAre("dialog DIK_A", "above press 0,0", "above release", "above touch",
                                  "above press 1,1", "above release"));
}

TEST_F(ScreenTest, AShadeThatTakesPressesBeyondItHidesWhatLiesBelowItsRectangle) {
  AddProbe("band", {0, 0, 50, 50});
  const auto shade = AddProbe("shade", {100, 0, 50, 50});
  shade->SetTakesPressesBeyond(true);
  EXPECT_EQ(screen_.ContainerAt({1, 1}), shade);
  // The point is far outside the shade's rectangle, yet the shade answers for it.
  EXPECT_EQ(screen_.ContainerAt({500, 500}), shade);
  // Not while it is hidden.
  shade->SetVisible(false);
  EXPECT_EQ(screen_.ContainerAt({1, 1})->Name(), "band");
  EXPECT_EQ(screen_.ContainerAt({500, 500}), nullptr);
}

TEST_F(ScreenTest, ButtonsAreListedAndClicked) {
  screen_.Root().Add<Label>("title", "标题");
  screen_.Root().Add<Label>("hidden", "no")->SetVisible(false);
  const auto button = screen_.Root().Add<Button>("ok", "确定");
  button->Place({10, 10, 80, 30});
  int clicks = 0;
  const auto counting = button->onClick.Connect([&] {
    // The click is counted before the throw. The screen must log the error and carry on, so the
    // count still reaches 2.
    if (++clicks == 2) throw std::runtime_error("broken handler");
  });

  const auto controls = screen_.Root().ListControls();
  // The hidden label is left out, so the button is the second control.
  ASSERT_EQ(controls.size(), 2u);
  EXPECT_EQ(controls[0].label, "标题");
  EXPECT_EQ(controls[1].kind, Control::Kind::Button);
  screen_.Click(controls[1].rect.Center());
  // The mouse still lies on the button from the click before. Letting go elsewhere makes no click.
  screen_.PressMouse();
  screen_.MoveMouse({500, 500});
  screen_.ReleaseMouse();
  EXPECT_EQ(clicks, 1);

  screen_.Click(controls[1].rect.Center());
  EXPECT_THAT(log_.Text(), testing::HasSubstr("broken handler"));
  button->SetEnabled(false);
  screen_.Click(controls[1].rect.Center());
  EXPECT_EQ(clicks, 2);
}

TEST_F(ScreenTest, PaintsOnlyWhenAsked) {
  const auto label = screen_.Root().Add<Label>("label", "a");
  // Painting a frame leaves the screen clean. Moving the mouse and setting the same text again
  // must not change that.
  screen_.Frame();
  screen_.MoveMouse({5, 5});
  label->SetText("a");
  screen_.InvalidateAfter(500ms);
  // A later deadline does not push back the earlier one: the screen turns dirty at 500 ms exactly.
  screen_.InvalidateAfter(2s);
  Advance(499ms);
  EXPECT_FALSE(screen_.IsDirty());
  Advance(1ms);
  EXPECT_TRUE(screen_.IsDirty());
}

TEST(KeyTest, ReadsChordsAndKnowsShortcuts) {
  // Case does not matter, and the "DIK_" prefix may be left out.
  EXPECT_EQ(KeyChord::Parse("Ctrl+shift+DIK_LEFT")->ToShortcut(), Shortcut::SelectPreviousWord);
  EXPECT_EQ(KeyChord::Parse("ctrl+z")->ToShortcut(), Shortcut::Undo);
  EXPECT_EQ(KeyChord::Parse("z")->ToShortcut(), Shortcut::None);
  EXPECT_EQ(KeyName(KeyChord::Parse("enter")->key), "DIK_RETURN");
  EXPECT_EQ(KeyName(Key::LeftAlt), "DIK_LMENU");
  for (const char* text : {"", "a+b", "ctrl+", "nothing"})
    EXPECT_FALSE(KeyChord::Parse(text)) << text;
}

}  // namespace
}  // namespace tovimar::gui
