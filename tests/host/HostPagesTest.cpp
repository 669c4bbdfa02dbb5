/*
 * Opens the host's pages, works their handlers as a player or a script would, and checks what that
 * changes in the services behind them. Pages come from a ShowPage call, from
 * PageManager::OpenAbove or from the window frame command; the tests find them again by name and
 * read the outcome from the inventory, the page's parameters or the record that the command was
 * given. The handlers count slots and avatars from 1, the lists behind them from 0. Steps within a
 * test build on each other, since a page stays open until a later step closes it.
 */
#include "host/blocks/BlockTypes.h"
#include "host/core/AppCommands.h"
#include "host/entities/PlayerAssetFile.h"
#include "host/entities/PlayerController.h"
#include "host/items/Inventory.h"
#include "host/ui/HostPages.h"
#include "host/ui/PageManager.h"
#include "host/view/CameraController.h"
#include "host/view/Steering.h"
#include "tests/support/host/HostTest.h"

namespace tovimar::host {
namespace {

class HostPagesTest : public test::HostTest {
 protected:
  void SetUp() override { StartHost<>(); }
};

TEST_F(HostPagesTest, TheInventoryPutsASlotInTheHandAndTheChestSwapsWithIt) {
  InventoryPage::ShowPage();
  const auto inventory = FindPage(InventoryPage::kPageName);
  ASSERT_TRUE(inventory);
  EXPECT_EQ(inventory->TemplatePath(), "host/InventoryPage.html");
  // The page counts from 1 and the inventory from 0, so picking 3 puts index 2 in the hand.
  // Picking 10 must leave that index alone.
  inventory->Invoke("pick_slot", {3});
  EXPECT_EQ(Use<Inventory>().handIndex, 2u);
  inventory->Invoke("pick_slot", {10});
  EXPECT_EQ(Use<Inventory>().handIndex, 2u) << "no such slot";

  // Copied before the swap, because the hand itself changes when the chest takes its stack.
  const ItemStack held = Use<Inventory>().RightHand();
  inventory->Invoke("chest");
  const auto chest = FindPage(ChestPage::kPageName);
  ASSERT_TRUE(chest);
  // The item bar under the chest shows the hand as the swap left it.
  const auto handShown = [&] {
    // The page's values are read only after Settle, so that they show the swap just made. Index 2
    // is the slot picked above.
    Settle();
    return inventory->GetValue("slots").Items().at(2)["text"];
  };
  // This must not be the empty text: an empty hand shows "" too, and the comparisons after the
  // swaps would then prove nothing.
  const Value heldShown = handShown();
  EXPECT_NE(heldShown, Value(""));
  // The first take leaves the held stack in chest[0] and an empty stack, id 0, in the hand; the
  // second exchanges the two again.
  chest->Invoke("take", {1});
  EXPECT_EQ(Use<Inventory>().chest[0], held);
  EXPECT_EQ(Use<Inventory>().RightHand().id, 0);
  EXPECT_EQ(handShown(), Value(""));
  chest->Invoke("take", {1});
  EXPECT_EQ(Use<Inventory>().RightHand(), held);
  EXPECT_EQ(handShown(), heldShown);

  // The page opened at the start of the test is still open here, so the same call closes it.
  InventoryPage::ShowPage();
  EXPECT_FALSE(FindPage(InventoryPage::kPageName)) << "a second opening closes it";
}

// A page opened above an open one raises the pages that its handlers open as far, so that their
// order stays; a page opened otherwise meanwhile, and the dialog layer, keep their place.
TEST_F(HostPagesTest, APageOpenedAboveAnotherRaisesThePagesThatItsHandlersOpen) {
  // The name must belong to an open page, since the result of FindPage is used without a check.
  const auto zOf = [](std::string_view name) { return FindPage(name)->Params().zOrder; };
  ShowPage({.name = "under", .zOrder = 30});
  Use<PageManager>().OpenAbove(31, [] {
    ShowPage({.name = "account", .zOrder = -1})->On("password", [] {
      ShowPage({.name = "password", .zOrder = 31});
      ShowPage({.name = "question", .zOrder = kDialogLayer});
    });
    FindPage("account")->On("pop-up", [] { ShowPage({.name = "pop-up", .zOrder = 990}); });
  });
  // The page asked for -1 and got 31, a raise of 32. Its handler's page asks for 31 and gets the
  // same raise: 31 + 32 = 63.
  EXPECT_EQ(zOf("account"), 31);
  // Opened outside the callback and outside the account page's handlers, so no raise applies and
  // -1 stays.
  ShowPage({.name = "hud", .zOrder = -1});
  EXPECT_EQ(zOf("hud"), -1);
  FindPage("account")->Invoke("password");
  EXPECT_EQ(zOf("password"), 63);
  EXPECT_EQ(zOf("question"), kDialogLayer);
  // However far raised, a page stays below the dialogs.
  FindPage("account")->Invoke("pop-up");
  // 990 with the raise of 32 would come to 1022, but the result is held one below the dialog
  // layer.
  EXPECT_EQ(zOf("pop-up"), kDialogLayer - 1);
  // Already above, a page stays where it was asked to be.
  Use<PageManager>().OpenAbove(20, [] { ShowPage({.name = "help", .zOrder = 30}); });
  EXPECT_EQ(zOf("help"), 30);
}

TEST_F(HostPagesTest, TheSkinPageDressesThePlayer) {
  SkinPage::ShowPage();
  const auto page = FindPage(SkinPage::kPageName);
  ASSERT_TRUE(page);
  // Choosing 2 means the second avatar name, index 1. The name is resolved to its asset before
  // comparing, because the player reports an asset and not a list name.
  page->Invoke("choose", {2});
  EXPECT_EQ(PlayerController::GetMainPlayerAssetName(),
            PlayerAssetFile::GetValidAssetByString(PlayerAssetFile::GetAvatarNames()[1]));
}

TEST_F(HostPagesTest, AWindowRecordReplacesOnlyWhatItNames) {
  // The second argument supplies the defaults. The record names neither "name" nor "height", so
  // "Y" and 50 come through from there.
  const PageParams params = ParamsOfWindowRecord(Record{{"url", "x.html"},
                                                        {"align", "_ctt"},
                                                        {"y", 20},
                                                        {"width", 640},
                                                        {"click_through", true},
                                                        {"bToggleShowHide", true},
                                                        {"shade", "#1d2b5a88"}},
                                                 PageParams::Centered("host/y.html", "Y", 100, 50));
  EXPECT_EQ(params.url, "x.html");
  EXPECT_EQ(params.name, "Y");
  EXPECT_EQ(params.align, gui::Anchor::CenterTop);
  EXPECT_EQ(params.rect.y, 20);
  EXPECT_EQ(params.rect.width, 640);
  EXPECT_EQ(params.rect.height, 50);
  EXPECT_TRUE(params.clickThrough);
  EXPECT_EQ(params.ifOpen, IfOpen::Toggle);
  // The last two digits of "#1d2b5a88" are the opacity, 0x88, and the six before them the colour.
  // A record without a shade leaves it unset, as the last check shows.
  EXPECT_EQ(params.shade, gui::Color::Rgb(0x1d2b5a, 0x88));
  EXPECT_FALSE(ParamsOfWindowRecord(Record{{"url", "x.html"}}, {}).shade);
}

TEST_F(HostPagesTest, TheWindowFrameCommandOpensTheRecordsPageAndLeavesItInTheRecord) {
  // Not const, because the command writes its answer back: the page that it opened is left under
  // "_page".
  Record settings{{"url", "host/MovieText.html?line=a%26b"},
                  {"name", "LoginBGPage"},
                  {"isShowTitleBar", false},
                  {"DestroyOnClose", true},
                  {"style", kContainerStyle},
                  {"zorder", -4},
                  {"allowDrag", false},
                  {"align", "_fi"},
                  {"cancelShowAnimation", true}};
  ASSERT_TRUE(RunAppCommand(kWindowFrameCommand, settings));
  const auto page = settings["_page"].AsObject<Page>();
  ASSERT_TRUE(page);
  EXPECT_EQ(page, FindPage("LoginBGPage"));
  EXPECT_EQ(page->TemplatePath(), "host/MovieText.html");
  // The query is split off the template path and its value decoded, so "%26" arrives as an
  // ampersand within the value instead of ending it.
  EXPECT_EQ(page->GetText("line"), "a&b");
  EXPECT_EQ(page->Params().zOrder, -4);
  EXPECT_EQ(page->Params().align, gui::Anchor::Fill);

  Record toggled{{"url", "host/MovieText.html"},
                 {"name", "Centred"},
                 {"align", "_ct"},
                 {"x", -100},
                 {"y", -50},
                 {"width", 200},
                 {"height", 100},
                 {"bToggleShowHide", true}};
  ASSERT_TRUE(RunAppCommand(kWindowFrameCommand, toggled));
  ASSERT_TRUE(toggled["_page"].AsObject<Page>());
  EXPECT_EQ(toggled["_page"].AsObject<Page>()->Params().rect, (gui::Rect{-100, -50, 200, 100}));
  // The same record is used again while its page is open. The command still succeeds, but it
  // closes the page and clears the "_page" left by the first run.
  ASSERT_TRUE(RunAppCommand(kWindowFrameCommand, toggled));
  EXPECT_TRUE(toggled["_page"].IsNil()) << "a second opening toggles it away";
  EXPECT_FALSE(FindPage("Centred"));

  Record hide{{"name", "LoginBGPage"}, {"bShow", false}};
  ASSERT_TRUE(RunAppCommand(kWindowFrameCommand, hide));
  // The pointer taken earlier keeps the page object alive, so it can be asked whether it is open
  // after the command has closed it.
  EXPECT_FALSE(page->IsOpen());

  // With neither a url to open nor a "bShow" to act on, the command reports failure, as does a
  // command name that nobody handles.
  Record nothing{{"name", "x"}};
  EXPECT_FALSE(RunAppCommand(kWindowFrameCommand, nothing));
  EXPECT_FALSE(RunAppCommand("File.NoSuchCommand", settings));
}

TEST_F(HostPagesTest, InFirstPersonTheMouseLooksAroundUnlessTheTouchScreenSaysNo) {
  EnterNewWorld();
  auto& camera = Use<CameraController>();
  camera.SetMode(CameraMode::FirstPerson);
  Steering steering;
  const auto move = [&](double x) {
    steering.Drag({.type = gui::MouseEvent::Type::Move, .position = {x, 100}});
  };
  // Two moves are needed to give a distance, here 60 px; no button is pressed in between, so it is
  // the bare movement that turns the camera.
  const double yaw = camera.GetYaw();
  move(100);
  move(160);
  EXPECT_NE(camera.GetYaw(), yaw);

  camera.isAlwaysRotateCameraWhenFPS = false;
  // Read afresh, since the moves above have already turned the camera. With the flag off, the yaw
  // must stay exactly equal.
  const double still = camera.GetYaw();
  move(100);
  move(40);
  EXPECT_EQ(camera.GetYaw(), still);
}

TEST_F(HostPagesTest, AModsAvatarListTakesThePlaceOfTheHostsOwn) {
  // A list that cannot be read must not empty the one in use, so "boy01" is still first
  // afterwards.
  EXPECT_FALSE(PlayerAssetFile::Init("Mod/none/PlayerAssetFile.xml"));
  EXPECT_EQ(PlayerAssetFile::GetAvatarNames().front(), "boy01") << "the host's stay";
  ASSERT_TRUE(PlayerAssetFile::Init("Mod/Lumiko/config/Caldra/creator/PlayerAssetFile.xml"));
  EXPECT_EQ(PlayerAssetFile::GetValidAssetByString("LX"), "lumiko/model/LX.x");
  EXPECT_EQ(PlayerAssetFile::GetValidAssetByString("boy01"), std::nullopt);
  // A path comes back as it is, whereas the bare name "boy01" gives nothing once the mod's list
  // has replaced the host's.
  EXPECT_EQ(PlayerAssetFile::GetValidAssetByString("a/b.x"), "a/b.x");
}

}  // namespace
}  // namespace tovimar::host
