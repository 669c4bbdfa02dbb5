/*
 * Drives the app through its screen to place a Python code block in a new world, run a program in
 * it and read what the world shows. The fixture enters the world before each test; the tests then
 * right-click one point on the ground, first to place the block and again to open its editor.
 * Until and UntilPage hold each step back until the app has caught up.
 */
#include "engine/gui/Screen.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockTypes.h"
#include "host/view/SelectionManager.h"
#include "tests/support/app/Journey.h"
#include "tests/support/local/LocalPlatform.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {
namespace {

constexpr gui::Point kGround{800, 450};

// With the answers "ann" and 3 the prints are "hello ann", then "[9, 4, 1]" from the squares of 3,
// 2 and 1, then "8 [3]". The assertion holds and prints nothing, so the last print also shows that
// the program went on past it.
constexpr char kProgram[] = R"(class Greeter:
    def __init__(self, name):
        self.name = name

    def greet(self):
        return "hello " + self.name


def countdown():
    n = int(input("how many?"))
    while n > 0:
        yield n
        n -= 1


name = input("your name?")
print(Greeter(name).greet())
print([n * n for n in countdown()])
assert 7 // 2 == 3, "floor"
print(2 ** 3, [a + b for a, b in zip([1], [2])])
)";

class CodeBlockJourney : public Journey {
 protected:
  CodeBlockJourney() : app_(Start({{"platform_url", platform_.Url()}})) {
    app_.Activate();
    EnterWorld(CreateWorld("python world"));
  }

  /// Places a Python code block from the item, opens it and runs the program in it.
  void RunPythonBlock(std::string_view program) {
    app_.Command("/take PyRuntimeCodeBlock");
    gui::Screen& screen = Use<gui::Screen>();
    screen.MoveMouse(kGround);
    screen.Click(kGround, gui::MouseButton::Right);
    screen.Click(kGround, gui::MouseButton::Right);
    app_.UntilPage("BlockEditor");
    app_.Type("text", program);
    app_.Click("run");
  }

  // platform_ must stay declared before app_: members are initialised in declaration order, and
  // app_ starts with platform_.Url().
  LocalPlatform platform_;
  App& app_;
};

TEST_F(CodeBlockJourney, APythonBlockFromTheBuilderAsksAndPrintsInTheWorld) {
  app_.Key("e");
  app_.Shot("python-builder");
  app_.Click("PyRuntimeCodeBlock");

  gui::Screen& screen = Use<gui::Screen>();
  screen.MoveMouse(kGround);
  screen.Click(kGround, gui::MouseButton::Right);
  const auto pick = host::SelectionManager::MousePickBlock();
  ASSERT_TRUE(pick);
  ASSERT_EQ(pick->blockId, host::block_id::kCodeBlock);
  host::BlockEngine& blocks = Use<host::BlockEngine>();
  EXPECT_EQ(blocks.GetBlockData(pick->pos), 768);
  // The editor has not been opened yet, so these attributes come from placing the item.
  const auto entity = blocks.GetBlockEntity(pick->pos);
  ASSERT_TRUE(entity);
  EXPECT_EQ(entity->GetAttribute("codeLanguageType"), "python");
  EXPECT_EQ(entity->GetAttribute("langConfigFile"), "zem");

  screen.Click(kGround, gui::MouseButton::Right);
  app_.UntilPage("BlockEditor");
  app_.Type("text", kProgram);
  app_.Shot("python-editor");
  app_.Click("run");

  app_.UntilPage("EnterTextDialog.ShowPage");
  app_.Until("your name?");
  app_.Type("answer", "ann");
  app_.Shot("python-ask");
  app_.Click("ok");
  app_.Until("hello ann");
  // Asked inside the generator, the question still waits for the person.
  app_.Until("how many?");
  app_.Type("answer", "3");
  app_.Click("ok");
  app_.Until("[9, 4, 1]");
  app_.Until("8 [3]");
  app_.Shot("python-output");
}

// Offsets count from 1: in "1x" the digit stands at 1 and the x that breaks the number at 2.
TEST_F(CodeBlockJourney, APythonBlockThatDoesNotParseShowsTheLine) {
  RunPythonBlock("a = 1\n1x + 2x\n");
  app_.Until("invalid syntax at line 2 offset 2 in code '1x + 2x'");
  app_.Shot("python-syntax-error");
}

TEST_F(CodeBlockJourney, APythonBlockThatFailsShowsItsOwnLineInPythonsWords) {
  // The script's own error, at the script's line, comes back at the block's line.
  RunPythonBlock("def f():\n    pass\n\nx = None\nx()\n");
  // x() is the program's fifth line, with the blank third one counted.
  app_.Until(":5: TypeError: 'NoneType' object is not callable");
  app_.Shot("python-runtime-error");
}

}  // namespace
}  // namespace tovimar::test
