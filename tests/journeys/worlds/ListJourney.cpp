/*
 * Plays the world list and the dialogs around it from end to end, from entering, syncing, renaming
 * and deleting to membership, locks, ratings and panoramas. The tests drive a client by clicks and
 * commands, then compare what it shows with the files in the world's folder and with the
 * platform's tables and request counts. Those counts run on within a test, so a test that cares
 * about a difference reads the count beforehand. Where a request has to be caught in flight, the
 * fault that holds it is added before the click that sends it.
 */
#include "Mod/VudodUrove/cellar/MemberManager/MemberManager.h"
#include "Mod/VudodUrove/cellar/ShareWorld/ShareWorld.h"
#include "Mod/VudodUrove/cellar/WorldExitDialog/WorldExitDialog.h"
#include "engine/fs/Search.h"
#include "engine/gui/Screen.h"
#include "host/core/LocalData.h"
#include "host/ui/PageManager.h"
#include "host/view/WorldView.h"
#include "host/world/Game.h"
#include "host/world/WorldCommon.h"
#include "host/world/WorldPaths.h"
#include "tests/journeys/worlds/WorldJourney.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {
namespace {

using testing::AnyOf;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

// The block at the mark is the payload that travels. The first machine uploads it as 10, the
// second downloads that, changes it to 211 and uploads again, and the first must end with 211
// after choosing the online copy. Both machines sign in as alice, so no membership is involved.
TEST_F(WorldJourney, AnUploadedWorldIsEnteredAndKeptUpToDateOnASecondMachine) {
  App& first = StartAliceInUploadedWorld();
  ASSERT_NE(house_, 0);
  first.Click("project");
  first.Until("项目ID：");
  EXPECT_FALSE(first.Shows("派生自"));
  first.Shot("worlds-menu");
  first.Stop();

  App& second = StartSignedIn(alice_);
  second.Click("open_worlds");
  second.Until("仅网络");
  UntilEntered(second, [&] { second.Click("enter_world"); });
  EXPECT_EQ(BlockAtMark(second), 10);
  PlaceMark(second, 211);
  Upload(second);
  second.Stop();

  // The first machine still has its old copy on disk, which is why the list now calls the online
  // one newer.
  first.Restart();
  SubmitSignIn(first, alice_);
  first.Click("open_worlds");
  first.Until("线上较新");
  first.Shot("worlds-list");
  first.Click("enter_world");
  first.UntilPage("Mod.VudodUrove.StartSync");
  first.Shot("worlds-start-sync");
  first.Click("online");
  first.Shot("worlds-use-online");
  first.Click("confirm");
  UntilEntered(first, [&] { first.Click("done"); });
  EXPECT_EQ(BlockAtMark(first), 211);
  // Taking the online copy replaces local files, so a backup must have been written.
  EXPECT_FALSE(fs::Search(host::kBackupsFolder, {})->empty());
}

TEST_F(WorldJourney, ACancelledUploadShowsNoFinishPageAndARetryCompletesIt) {
  App& alice = StartSignedIn(alice_);
  CreateWorld(alice, "house");
  alice.Command("/menu project.share");
  // The platform has counted the request but holds its answer, so the button is pressed while a
  // file is in flight. Releasing it before the press could let the upload run to its end.
  const auto stopAtAFile = [&](std::string_view button) {
    alice.Until([&] { return platform_.Count("POST", "/files/") > 0; });
    alice.Shot("worlds-progress");
    alice.Click(button);
    platform_->ReleaseHeld();
    alice.UntilClosed("Mod.VudodUrove.Progress");
  };
  platform_->AddFault({.on = {"POST", "/files/"}, .kind = local::Fault::Kind::Hold});
  alice.Click("start_upload");
  stopAtAFile("again");
  EXPECT_FALSE(host::FindPage("Mod.VudodUrove.Progress.Finish"));
  // The revision file must not go up in a cancelled run; the retry below sends it exactly once.
  EXPECT_EQ(platform_.Count("POST", "revision.xml"), 0);

  // Pressing again leads back to the question of which copy to use, so the retry has to answer it.
  alice.Click("local");
  alice.Click("confirm");
  alice.UntilPage("Mod.VudodUrove.Progress.Finish");
  EXPECT_EQ(platform_.Count("POST", "revision.xml"), 1);
}

TEST_F(WorldJourney, ACancelledDownloadEntersNothingAndARetryCompletesIt) {
  App& alice = StartAliceInUploadedWorld();
  Leave(alice);
  // Revision 99 is far above the local one, so the list offers the online copy as newer.
  platform_->Publish("alice", "house",
                     {{"revision.xml", "99"}, {"a.txt", "first"}, {"b.txt", "second"}});
  // Each of the two stopped runs waits on its first file until the button has been pressed; the
  // file in flight is still written.
  for (const char* file : {"a.txt/raw", "b.txt/raw"})
    platform_->AddFault({.on = {"GET", file}, .kind = local::Fault::Kind::Hold});
  // Returns once the platform has received the request for the given file, which is then being
  // held.
  const auto downloadUntil = [&](const char* file) {
    alice.Click("enter_world");
    alice.UntilPage("Mod.VudodUrove.StartSync");
    alice.Click("online");
    alice.Click("confirm");
    alice.Until([&] { return platform_.Count("GET", file) > 0; });
  };
  // The press comes before the release, so the run is already stopping when its held file is
  // answered.
  const auto press = [&](std::string_view button) {
    alice.Click(button);
    platform_->ReleaseHeld();
    alice.UntilClosed("Mod.VudodUrove.Progress");
    WaitForNetwork();
    // Files may have been replaced before the stop, so the user hears where the backup went.
    alice.Until("同步前的本地世界已备份到");
    alice.Click("OK");
  };

  alice.Click("open_worlds");
  alice.Until("线上较新");
  downloadUntil("a.txt/raw");
  alice.Shot("worlds-download-progress");
  press("stop");
  EXPECT_FALSE(host::FindPage("Mod.VudodUrove.Progress.Finish"));
  EXPECT_FALSE(Use<host::Game>().IsStarted());

  // The first run still wrote a.txt, so the second is caught at b.txt. Both holds are then used
  // up, and the third run goes through.
  downloadUntil("b.txt/raw");
  press("again");
  alice.UntilPage("Mod.VudodUrove.StartSync");
  alice.Click("online");
  alice.Click("confirm");
  alice.UntilPage("Mod.VudodUrove.Progress.Finish");
  alice.Click("done");
  WaitForNetwork();
  EXPECT_EQ(ReadFile(Folder(alice, "house") / "a.txt"), "first");
  EXPECT_EQ(ReadFile(Folder(alice, "house") / "b.txt"), "second");
}

// Removal is refused while the world is entered, so the test leaves it before renaming and
// deleting. The rename is checked in the project's extra data on the platform, the deletion both
// on disk and in the projects table.
TEST_F(WorldJourney, AWorldIsRenamedAndThenDeletedOnBothSidesButNotWhileEntered) {
  App& alice = StartAliceInUploadedWorld();
  alice.Command("/menu file.loadworld");
  alice.Click("remove_world");
  alice.Until("不能刪除正在编辑的世界");
  alice.Click("OK");
  alice.Click("close");
  Leave(alice);

  alice.Click("open_worlds");
  alice.Click("rename_world");
  alice.Type("new_name", "大房子");
  alice.Shot("worlds-rename");
  alice.Click("rename_ok");
  alice.Click("done");
  WaitForNetwork();
  EXPECT_THAT(platform_->Sql("SELECT extra FROM projects").at(0).ToString(), HasSubstr("大房子"));

  alice.Click("remove_world");
  alice.Shot("worlds-delete");
  WaitForNetwork();
  // Read after the network is quiet, so that a listing still under way is not counted as part of
  // the deletion.
  const int listed = platform_.Count("GET", "/joinedWorlds");
  alice.Click("both");
  // Deleting both sides asks twice, while deleting a single side asks once.
  alice.Click("Yes");
  alice.Click("Yes");
  alice.Until("这里还没有世界");
  EXPECT_FALSE(std::filesystem::exists(Folder(alice, "house")));
  EXPECT_TRUE(platform_->Sql("SELECT 1 FROM projects").empty());
  // Deleting both reloads the list once, after the online step.
  WaitForNetwork();
  EXPECT_EQ(platform_.Count("GET", "/joinedWorlds"), listed + 1);
}

TEST_F(WorldJourney, TheSyncDialogsAndTheQuestionsOverTheListDimWhatTheyHold) {
  App& alice = StartAliceInUploadedWorld();
  // Saving a change makes the local copy newer than the online one. Equal copies would be reported
  // as needing no sync, and the question would not appear.
  PlaceMark(alice, 211);
  alice.Command("/save");
  alice.Until("世界已保存");
  alice.Command("/menu file.loadworld");
  alice.UntilPage(kWorldList);
  // Below a dialog that waits for its answer nothing looks as if it answered.
  const auto look = [&](std::string_view state) {
    alice.Advance(500ms);
    EXPECT_THAT(alice.LayoutFaults(), Not(Contains(AnyOf(HasSubstr("shade"), HasSubstr("dialog")))))
        << state;
    alice.Shot(fmt::format("worlds-{}", state));
  };
  alice.Click("sync_world");
  alice.UntilPage("Mod.VudodUrove.StartSync");
  look("sync-question");
  alice.Click("local");
  alice.UntilPage("Mod.VudodUrove.StartSyncUseLocal");
  look("sync-use-local");
  alice.Click("cancel");
  alice.UntilClosed("Mod.VudodUrove.StartSyncUseLocal");

  alice.Click("remove_world");
  alice.Until("不能刪除正在编辑的世界");
  look("question");
  alice.Click("OK");
}

TEST_F(WorldJourney, TheKeyHelpIsNeverHalfHiddenByTheWorldList) {
  App& alice = StartAliceInUploadedWorld();
  // Tells whether the key help is on the screen at this moment, whatever was shown in earlier
  // frames.
  const auto shownHelp = [&] {
    alice.Advance(500ms);
    alice.GetDriver().Pause();
    // The help is placed as the frame that a person would see now is drawn.
    Use<gui::Screen>().Frame();
    return Use<host::WorldView>().ShownTips().has_value();
  };
  ASSERT_TRUE(shownHelp());
  // The list leaves no room for the help in its corner at this size: the help waits unseen.
  alice.Command("/menu file.loadworld");
  alice.UntilPage(kWorldList);
  alice.Advance(500ms);
  // Two things are checked: no layout fault mentions the help while the list is open, and the help
  // is not shown at all. After the list closes it must come back.
  EXPECT_THAT(alice.LayoutFaults(), Not(Contains(HasSubstr("key help"))));
  alice.Shot("worlds-list");
  EXPECT_FALSE(shownHelp());
  alice.Click("close");
  alice.UntilClosed(kWorldList);
  EXPECT_TRUE(shownHelp());
}

// The local copy is deleted first, which leaves a row that exists only online. Deleting that row
// must remove the project without creating a folder for it on the way.
TEST_F(WorldJourney, DeletingAWorldThatIsOnlyOnlineWritesNoFolder) {
  App& alice = StartAliceInUploadedWorld();
  Leave(alice);
  alice.Click("open_worlds");
  alice.Click("remove_world");
  alice.Click("local");
  alice.Click("Yes");
  alice.Until("仅网络");
  alice.Click("remove_world");
  alice.Click("remote");
  alice.Click("Yes");
  alice.Until("这里还没有世界");
  EXPECT_TRUE(platform_->Sql("SELECT 1 FROM projects").empty());
  EXPECT_FALSE(std::filesystem::exists(Folder(alice, "house")));
}

TEST_F(WorldJourney, RenamingAnOutdatedCopyUploadsNothing) {
  App& alice = StartAliceInUploadedWorld();
  Leave(alice);
  // Publishing straight to the platform makes alice's copy the outdated one without a second
  // client.
  platform_->Publish("alice", "house", {{"revision.xml", "99"}});
  alice.Click("open_worlds");
  alice.Until("线上较新");
  // Files may be sent with either method, so the baseline adds up both.
  const int uploads = platform_.Count("PUT", "/files/") + platform_.Count("POST", "/files/");

  alice.Click("rename_world");
  // The ampersand and the equals sign would split the name if it were sent unescaped in a form or
  // query.
  alice.Type("new_name", "a&b=c");
  alice.Key("enter");
  WaitForNetwork();
  EXPECT_THAT(platform_->Sql("SELECT extra FROM projects").at(0).ToString(), HasSubstr("a&b=c"));
  EXPECT_EQ(platform_.Count("PUT", "/files/") + platform_.Count("POST", "/files/"), uploads);
}

// Bob first visits by project id and applies to join; alice accepts him from the member page. Her
// reload then takes the lock, so bob is turned away until she leaves, after which the same button
// lets him in.
TEST_F(WorldJourney, AnApplicantIsAcceptedAndFindsTheWorldOccupiedUntilItsOwnerLeaves) {
  App& alice = StartAliceInUploadedWorld();
  App& bob = StartSignedIn(bob_);
  UntilEntered(bob, [&] { bob.Command(fmt::format("/loadworld -s {}", house_)); });
  bob.Click("project");
  bob.Click("project.author");
  // Exactly one page may have been opened, and it must be the owner's.
  EXPECT_THAT(bob.opened, testing::ElementsAre(testing::EndsWith("/u/alice")));
  bob.Click("project");
  bob.Click("申请加入");
  bob.Type("message", "一起盖房子");
  bob.Shot("worlds-apply");
  bob.Click("submit");
  UntilNotice(bob, "申请成功");

  alice.Command("/menu project.member");
  alice.Until("一起盖房子");
  alice.Shot("worlds-members");
  alice.Click("同意");
  alice.Click("tab_add");
  alice.Type("edit_member_list", "nobody");
  alice.Click("add");
  UntilNotice(alice, "用户名nobody不存在");
  alice.Click("close");
  UntilEntered(alice, [&] { alice.Command("/reload"); });
  // Bob's attempt makes sense only once the lock request has gone through, so the test waits for
  // it and for the network to settle.
  alice.Until([&] { return platform_.Count("POST", "/worldlocks") > 0; });
  WaitForNetwork();

  bob.Command("/menu file.loadworld");
  bob.Click("enter_world");
  bob.Until("世界被占用");
  bob.Shot("worlds-occupied");
  bob.Click("知道了");

  Leave(alice);
  // Leaving gives the lock back, with a single request.
  EXPECT_EQ(platform_.Count("DELETE", "/worldlocks"), 1);
  UntilEntered(bob, [&] { bob.Click("enter_world"); });
  // As a member bob works in a folder under the owner's name, not in one of his own worlds.
  EXPECT_THAT(Use<host::WorldCommon>().GetWorldPath(), HasSubstr("/_shared/alice/house/"));
}

// Alice rates her own world, then enters bob's and loses the platform before opening the dialog
// again. With no answer to be had, a rating or an ownership shown there could only be left over
// from her own world.
TEST_F(WorldJourney, TheExitDialogInAnotherWorldKeepsNoRatingOrOwnershipOfThePreviousOne) {
  App& bob = StartSignedIn(bob_);
  CreateWorld(bob, "barn");
  const vudod::ProjectId barn = Upload(bob);
  App& alice = StartAliceInUploadedWorld();
  const auto dialog = [] { return host::FindPage(vudod::WorldExitDialog::kPageName); };
  alice.Command("/menu file.exit");
  alice.Click("star_4");
  alice.Until("已评分");
  EXPECT_EQ(dialog()->GetValue("is_user_world"), true);
  alice.Click("Cancel");

  UntilEntered(alice, [&] { alice.Command(fmt::format("/loadworld -s {}", barn)); });
  platform_.GoDown();
  alice.Command("/menu file.exit");
  alice.UntilPage(vudod::WorldExitDialog::kPageName);
  WaitForNetwork();
  // Comparing with true accepts both false and a value that was never set.
  EXPECT_NE(dialog()->GetValue("isRated"), true);
  EXPECT_NE(dialog()->GetValue("is_user_world"), true);
}

// The empty name shares a batch with a real one and is reported as unknown. The second batch must
// be accepted all the same, and bobby must end up as a member exactly once.
TEST_F(WorldJourney, AnEmptyNameIsUnknownAndDoesNotHoldUpTheNextBatch) {
  App& alice = StartAliceInUploadedWorld();
  vudod::MemberManager& members = Use<vudod::MemberManager>();
  EXPECT_TRUE(members.AddUsers({"", "bobby"}));
  UntilNotice(alice, "用户名不存在，请查证");
  EXPECT_TRUE(members.AddUsers({"bobby"}));
  alice.Until([&] {
    return platform_
               ->Sql(
                   "SELECT 1 FROM members JOIN users ON users.id = userId "
                   "WHERE username = 'bobby'")
               .size() == 1;
  });
}

TEST_F(WorldJourney, OnlyASuccessfulUploadReachesTheWeeksTargetAndItsCallerHearsTheOutcome) {
  App& alice = StartAliceInUploadedWorld();
  // Runs one upload and returns two flags: what the caller was told, and whether the week's record
  // was written. A failed run should give false and false, a successful one true and true.
  const auto upload = [&] {
    std::optional<bool> outcome;
    alice.Activate();
    // Clears the record before each run, so that a value found afterwards was written by this one.
    Use<host::LocalData>().SaveLocalData("act_week", {});
    PlaceMark(alice, 211);
    alice.Command("/save");
    vudod::ShareWorld::Init([&](bool succeeded) { outcome = succeeded; });
    alice.Click("start_upload");
    // Only a finished run shows the finish page.
    const auto finish = [] { return host::FindPage("Mod.VudodUrove.Progress.Finish"); };
    // The callback may come only after the finish page has been closed, so the first wait accepts
    // either sign and the second insists on the outcome.
    alice.Until([&] { return outcome.has_value() || finish(); });
    if (finish()) alice.Click("done");
    alice.Until([&] { return outcome.has_value(); });
    WaitForNetwork();
    // A failure stays on the screen until it is closed.
    if (!*outcome) alice.Click("OK");
    return std::pair{*outcome, !Use<host::LocalData>().LoadLocalData("act_week").IsNil()};
  };
  // Answers each file upload with a server error until the faults are cleared, so the same steps
  // can be run once failing and once succeeding.
  platform_->AddFault({.on = {"PUT", "/files/"}, .status = 500});
  EXPECT_EQ(upload(), std::pair(false, false));
  platform_->ClearFaults();
  EXPECT_EQ(upload(), std::pair(true, true));
}

TEST_F(WorldJourney, TheExitDialogRatesTheEnteredWorldAndOpensWithoutANetwork) {
  App& alice = StartAliceInUploadedWorld();
  PlaceMark(alice, 211);
  const std::filesystem::path preview = Folder(alice, "house") / host::kPreviewFile;
  // With the preview gone, the check after the dialog opens proves that the dialog had it made
  // anew.
  std::filesystem::remove(preview);
  alice.Command("/menu file.exit");
  alice.Until("我的作品");
  EXPECT_TRUE(std::filesystem::exists(preview));
  alice.Click("star_4");
  alice.Until("已评分");
  alice.Shot("worlds-exit");
  // Four stars are stored as 80.
  EXPECT_EQ(platform_->Sql("SELECT rate FROM rates").at(0)["rate"], 80);
  alice.Click("Cancel");

  platform_.GoDown();
  // Read while the world is still entered. Leaving saves once more, so the file must hold this
  // number plus one, even with the platform down.
  const std::int64_t revision = Use<host::WorldCommon>().GetRevision();
  Leave(alice);
  EXPECT_FALSE(Use<host::Game>().IsStarted());
  EXPECT_EQ(text::ParseInteger(ReadFile(Folder(alice, "house") / "revision.xml")), revision + 1);
}

TEST_F(WorldJourney, ALongNameEndsInDotsWhereItDoesNotFit) {
  App& alice = StartSignedIn(alice_);
  std::string name;
  // Three characters sixteen times make a name of 48, too long for its place in the row and in the
  // delete question.
  for (int at = 0; at < 16; ++at) name += "长名字";
  CreateWorld(alice, name);
  Leave(alice);
  alice.Click("open_worlds");
  alice.Until("仅本地");
  alice.Shot("worlds-long-name");
  alice.Click("remove_world");
  alice.Until("删除本地");
  alice.Shot("worlds-long-name-delete");
}

TEST_F(WorldJourney, ProjectSettingsConcernTheEnteredWorldWhateverTheListSelects) {
  App& alice = StartAliceInUploadedWorld();
  // Moves the platform's clock on, so the second world is published an hour after the first.
  platform_->Advance(1h);
  const auto other = platform_->Publish("alice", "shed", {{"revision.xml", "1"}});
  alice.Command("/menu file.loadworld");
  // Selects the other world in the list while the first stays entered; the settings must still
  // apply to the entered one.
  alice.Click("shed");
  alice.Click("close");

  alice.Command("/menu project.setting");
  alice.Click("make_private");
  UntilNotice(alice, "设置成功");
  alice.Shot("worlds-settings");
  const List hidden = platform_->Sql("SELECT id FROM projects WHERE visibility = 1");
  // Exactly one project may have become private, so a change that hit both worlds would fail here
  // too.
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_EQ(hidden[0]["id"], house_);
  EXPECT_NE(other, house_);
}

// The world is not a home world, so opening that section empties the list. Going back and opening
// the list anew must show it again, which proves that the narrowing did not outlive the section.
TEST_F(WorldJourney, TheHomeSectionNarrowsTheListOnlyWhileItIsOpen) {
  App& alice = StartSignedIn(alice_);
  CreateWorld(alice, "house");
  Leave(alice);
  alice.Click("open_worlds");
  alice.Click("works");
  alice.Until("house");
  alice.Shot("worlds-opus");
  alice.Click("section_home");
  alice.Until("这里还没有世界");
  alice.Click("section_honour");
  alice.Until("还没有获得荣誉");
  alice.Click("back");
  alice.Click("open_worlds");
  alice.Until("house");
}

TEST_F(WorldJourney, AnHonourShowsItsCertificateUnderTheNickname) {
  // Nickname and honour are written before alice signs in, so her client finds them from the
  // start.
  platform_->Sql("UPDATE users SET nickname = '小爱' WHERE id = ?", {alice_.id});
  platform_->Sql("INSERT INTO honours VALUES (?, 70014, '2026-12-01T12:00:00Z')", {alice_.id});
  App& alice = StartSignedIn(alice_);
  alice.Click("open_worlds");
  alice.Click("works");
  alice.Click("section_honour");
  alice.Click("查看证书");
  alice.Until("荣誉证书");
  EXPECT_TRUE(alice.Shows("小爱(alice)"));
  // Only the day of the stored time is looked for.
  EXPECT_TRUE(alice.Shows("2026-12-01"));
  alice.Shot("worlds-certificate");
  alice.Click("close");
  alice.Until([&] { return !alice.Shows("荣誉证书"); });
}

TEST_F(WorldJourney, APanoramaIsCapturedUploadedAndShared) {
  App& alice = StartAliceInUploadedWorld();
  alice.Click("file");
  alice.Click("file.panorama");
  alice.UntilPage("Mod.VudodUrove.Panorama.Create");
  alice.Shot("worlds-panorama-create");
  alice.Click("shoot");
  alice.Click("Yes");
  alice.UntilPage("Mod.VudodUrove.Panorama.Preview");
  alice.Shot("worlds-panorama-preview");
  // The upload has already recorded the panorama in the project's extra data when the preview
  // appears, before anything is shared.
  EXPECT_THAT(platform_->Sql("SELECT extra FROM projects").at(0).ToString(), HasSubstr("cubeMap"));
  alice.Click("go_share");
  alice.UntilPage("Mod.VudodUrove.Panorama.Share");
  WaitForNetwork();
  alice.Shot("worlds-panorama-share");
}

}  // namespace
}  // namespace tovimar::test
