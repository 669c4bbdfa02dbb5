/*
 * Drives a running host through whole world life cycles and checks the outcome in memory, on disk
 * and on the pages. Each test starts with a fresh host that carries the witness mod, enters or
 * creates a world, acts through commands, pages or direct calls, and then compares block data,
 * files and messages. Loading goes on after the call that requests it, so a test has to let the
 * host settle or run until a condition holds before it looks at the result. Persistence is proved
 * by stopping the host and starting it again over the same data folder, which also gives
 * interrupted saves their chance to finish.
 */
#include "engine/core/Fields.h"
#include "engine/fs/Compression.h"
#include "engine/fs/Files.h"
#include "engine/fs/Search.h"
#include "engine/gui/Image.h"
#include "engine/net/HttpServer.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockTypes.h"
#include "host/code/CodeGlobals.h"
#include "host/core/CommandManager.h"
#include "host/core/Events.h"
#include "host/core/GameLogic.h"
#include "host/core/ModManager.h"
#include "host/entities/EntityManager.h"
#include "host/items/Inventory.h"
#include "host/online/UserRecord.h"
#include "host/ui/MessageBox.h"
#include "host/ui/PageManager.h"
#include "host/world/CreateNewWorld.h"
#include "host/world/DownloadWorld.h"
#include "host/world/ExportDialog.h"
#include "host/world/Files.h"
#include "host/world/Game.h"
#include "host/world/InternetLoadWorld.h"
#include "host/world/LocalLoadWorld.h"
#include "host/world/SaveWorldHandler.h"
#include "host/world/ShareWorldPage.h"
#include "host/world/World.h"
#include "host/world/WorldArchive.h"
#include "host/world/WorldCommon.h"
#include "host/world/WorldRevision.h"
#include "host/world/WorldWriter.h"
#include "tests/support/host/HostTest.h"

namespace tovimar::host {
namespace {

using GameLogic::RunCommand;
using test::ReadFile;
using test::WriteFile;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;

// Lies in region 75_75, because a region spans 256 blocks each way and both 19203 / 256 and 19200
// / 256 round down to 75. Tests that name that region file depend on this position.
constexpr BlockPos kSpot{19203, 5, 19200};
constexpr Block kRed{block_id::kColorBlock, 0xF00};

/// Notes the life-cycle calls, and whether a world was open at each.
class Witness : public ModBase {
 public:
  Witness() : ModBase("Witness", "") {}
  void OnWorldLoad() override { Note("load"); }
  void OnWillLeaveWorld() override { Note("will leave"); }
  void OnLeaveWorld() override { Note("left"); }
  // The title is read at the moment of the call. With no world open it is empty, so the note ends
  // in a space, as in "left ".
  void Note(const std::string& what) { seen.push_back(what + " " + Use<WorldCommon>().GetTitle()); }

  std::vector<std::string> seen;
};

class WorldTest : public test::HostTest {
 protected:
  void SetUp() override { StartHost<Witness>(); }

  static BlockEngine& Blocks() { return Use<BlockEngine>(); }
  static WorldCommon& Common() { return Use<WorldCommon>(); }

  // Returns nothing about success. A load that fails shows up as a message box and an unchanged
  // title, so callers check those instead.
  void Enter(const fs::Path& path) {
    WorldCommon::OpenWorld(path);
    Settle();
  }

  // Ends the run without saving, so whatever was not written to disk is lost. References taken
  // from the old host must not be used after this.
  void StartAgain() {
    StopHost();
    Restart();
    StartHost<Witness>();
  }

  /// The text of the open message box, which it closes.
  static std::string TakeMessage() {
    // Gives an empty string when no box is open, so callers can use emptiness to mean that nothing
    // was reported. The box pointer is still held after closing, which is why the text can be read
    // last.
    const auto box = FindPage(MessageBox::kPageName);
    if (box) box->CloseWindow();
    return box ? box->GetText("text") : "";
  }

  /// An archive of a saved world that has a red block.
  fs::Path MakeArchive() {
    // Saves before the backup so that the red block is in the files being packed, and exits so
    // that the caller starts with no world open.
    const fs::Path folder = EnterNewWorld("packed");
    Blocks().SetBlock(kSpot, kRed);
    EXPECT_TRUE(Common().SaveWorld());
    Use<Game>().Exit();
    return *WorldRevision(folder).Backup();
  }

  // Holds the filter and listener registrations of a test. As a member it outlives the test body,
  // so they stay in force up to the end of the body.
  Lifetime kept_;
};

TEST_F(WorldTest, ASavedWorldComesBackInAnotherRun) {
  const fs::Path folder = EnterNewWorld("花园");
  // An edge position: the sparse index steps by 30,000 per x, so 29999 is the largest z that does
  // not run into the next x.
  const BlockPos faraway{0, 255, 29999};
  ASSERT_TRUE(RunCommand("/setblock 19203 5 19200 ColorBlock:0xf00"));
  ASSERT_TRUE(RunCommand("/setblock 0,255,29999 Sign 欢迎 <b>\"光临\""));
  // The size in brackets is an inclusive offset. From a player at 19200 5 19200 the box starts at
  // 19199 4 19205 and ends at x 19201, so 19201 is cleared while 19202 keeps its grass.
  ASSERT_TRUE(RunCommand("/setblock ~-1 ~-1 ~5 (2 0 0) 0"));
  ASSERT_TRUE(RunCommand("/goto 19210 5 19190"));
  EXPECT_TRUE(Common().IsModified());
  ASSERT_TRUE(RunCommand("/save"));
  EXPECT_FALSE(Common().IsModified());
  // Saving without changes still raises the revision: a new world has 1, the first save makes it 2
  // and this one 3.
  ASSERT_TRUE(RunCommand("/save"));
  EXPECT_EQ(ReadFile(folder / "revision.xml"), "3");
  // Left unsaved on purpose. Finding the red block after the restart shows that it was read from
  // disk and not kept from memory.
  Blocks().SetBlock(kSpot, {});

  StartAgain();
  ASSERT_TRUE(RunCommand("/loadworld 花园"));
  Settle();
  EXPECT_EQ(Common().GetRevision(), 3);
  EXPECT_EQ(Blocks().GetBlock(kSpot), kRed);
  EXPECT_EQ(Blocks().GetBlockEntity(faraway)->GetCommand(), "欢迎 <b>\"光临\"");
  EXPECT_EQ(Blocks().GetBlockId({19201, 4, 19205}), 0);
  EXPECT_EQ(Blocks().GetBlockId({19202, 4, 19205}), block_id::kGrass);
  EXPECT_EQ(Use<EntityManager>().GetPlayer()->GetBlockPos(), (BlockPos{19210, 5, 19190}));
  EXPECT_FALSE(Common().IsModified());
}

TEST_F(WorldTest, WorldsLoadAfterTheCommandAndTellTheModsInOrder) {
  Witness& witness = *Use<ModManager>().Find<Witness>();
  for (const auto event : {kWorldLoaded, kWorldUnloaded}) {
    // The event name is captured by value because the loop variable is gone by the time the
    // listener runs.
    kept_.Keep(Use<Events>().AddEventListener(
        event, [&, event](const Value&) { witness.Note(std::string(event)); }));
  }
  kept_.Keep(
      Use<Filters>().AddFilter("OnWorldInitialRegionsLoaded", [&] { witness.Note("regions"); }));
  EnterNewWorld("a");
  // Creates the world on disk without entering it, so "a" is still the open world when the
  // commands below are run.
  ASSERT_TRUE(CreateNewWorld::CreateWorld({.worldname = "b"}));
  witness.seen.clear();

  // Two requests before the host settles lead to one load. The second replaces the first, so "a"
  // is left once and never loaded again.
  ASSERT_TRUE(RunCommand("/loadworld a"));
  ASSERT_TRUE(RunCommand("/loadworld -s worlds/ViduvaVover/b/"));
  EXPECT_THAT(witness.seen, IsEmpty());
  Settle();
  EXPECT_THAT(witness.seen, ElementsAre("will leave a", "WorldUnloaded a", "left ", "WorldLoaded b",
                                        "load b", "regions b"));
}

TEST_F(WorldTest, LoadWorldObeysItsFilterAndStaysInTheDataFolder) {
  const test::TempFolder outside;
  ASSERT_TRUE(CreateNewWorld::CreateWorld({.worldname = "x", .creationfolder = outside.Path()}));
  EXPECT_FALSE(RunCommand("/loadworld " + (outside / "x").string()));
  EXPECT_FALSE(RunCommand("/loadworld local://" + (outside / "x").string()));
  // The same folder written relative to the data folder, which climbs out through parent steps. It
  // has to be refused just like the absolute path.
  EXPECT_FALSE(
      RunCommand("/loadworld " + (outside / "x").lexically_relative(data_.Path()).string()));
  // Refused here, before the user record is given a name below. Once the name is "ann", the same
  // word leads to the world titled "ann_main".
  EXPECT_FALSE(RunCommand("/loadworld home"));

  Use<UserRecord>().username = "ann";
  Value answer;
  kept_.Keep(Use<Filters>().AddFilter("cmd_loadworld", [&](Args arguments) {
    EXPECT_EQ(arguments.ToList(), (List{"12", Record{{"s", true}}}));
    return answer;
  }));
  // The command succeeds for each answer, but only a string names a world to open. The string
  // comes last because the earlier rounds expect an empty title, and no world is closed between
  // rounds.
  for (const Value& given : {Value(), Value(false), Value("home")}) {
    answer = given;
    EXPECT_TRUE(RunCommand("/loadworld -s 12"));
    Settle();
    EXPECT_EQ(Common().GetTitle(), given.IsString() ? "ann_main" : "");
  }
}

TEST_F(WorldTest, ADamagedWorldIsReportedAndNeitherEnteredNorChanged) {
  const fs::Path broken = EnterNewWorld("broken");
  Blocks().SetBlock(kSpot, kRed);
  ASSERT_TRUE(Common().SaveWorld());
  EnterNewWorld("sound");

  const std::string region = ReadFile(broken / "blockWorld/75_75.region");
  // Each case spoils one file: a region cut short, a region with a good header and a valid stream
  // but bad contents, unfinished XML, and a bad config. The literal is split before "abc" because
  // those letters are hex digits and would otherwise be read as part of the last escape.
  const std::pair<std::string, std::string> damages[] = {
      {"blockWorld/75_75.region", region.substr(0, region.size() - 3)},
      {"blockWorld/75_75.region", "TOVREGION1\n" + compression::Deflate("\xFF\xFF\xFF\xFF"
                                                                        "abc")},
      {"tag.xml", "<kx:vask><kx:wor"},
      {"worldconfig.txt", "format = 2"}};
  for (const auto& [file, content] : damages) {
    const std::string good = ReadFile(broken / file);
    WriteFile(broken / file, content);
    Enter(broken);
    EXPECT_THAT(TakeMessage(), HasSubstr("无法打开世界")) << file;
    EXPECT_EQ(Common().GetTitle(), "sound");
    // Updating the tag has to fail when the existing tag cannot be read, since writing it would
    // destroy what is there. Damage in the other files does not stop a tag update.
    EXPECT_EQ(static_cast<bool>(SaveWorldHandler(broken).SaveWorldInfo({})), file != "tag.xml");
    EXPECT_EQ(ReadFile(broken / file), content);
    // Restores the file so that the next case meets a single damaged file and its message can be
    // put down to that one.
    WriteFile(broken / file, good);
  }
}

TEST_F(WorldTest, AnInterruptedSaveIsMadeWhollyOrNotAtAll) {
  const fs::Path folder = EnterNewWorld();
  Blocks().SetBlock(kSpot, kRed);
  // The engine names regions without their folder, so the "blockWorld/" prefix is added here to
  // make paths relative to the world.
  const WorldFiles files = {
      {"blockWorld/75_75.region", Blocks().WriteModifiedRegions()->at("75_75.region")},
      {"revision.xml", "2"}};

  // The second name cannot be staged, so this one stops before its commit.
  EXPECT_FALSE(CommitWorldFiles(folder, {{"revision.xml", "9"}, {"revision.xml/x", ""}}));
  EXPECT_THAT(*fs::Search("worlds/.saving"), IsEmpty());
  StartAgain();
  EXPECT_EQ(ReadFile(folder / "revision.xml"), "1");

  // The commit succeeds while the world folder still has the old revision. From then on the set is
  // bound to be completed, and the next start moves the files in, taking revision.xml from 1 to 2.
  ASSERT_TRUE(CommitWorldFiles(folder, files));
  EXPECT_EQ(ReadFile(folder / "revision.xml"), "1");
  StartAgain();
  EXPECT_EQ(ReadFile(folder / "revision.xml"), "2");
  Enter(folder);
  EXPECT_EQ(Blocks().GetBlock(kSpot), kRed);
}

TEST_F(WorldTest, AFailedSaveIsReportedAndCanBeRepeated) {
  const fs::Path folder = EnterNewWorld();
  Blocks().SetBlock(kSpot, kRed);
  // An ordinary file takes the name of the folder that the regions need, so the save cannot write
  // them.
  WriteFile(folder / "blockWorld", "a file in the way");
  EXPECT_FALSE(RunCommand("/save"));
  EXPECT_THAT(notices_, ElementsAre(HasSubstr("保存失败")));
  // The world must still count as modified after a failure, otherwise the changes in memory could
  // be dropped without a warning.
  EXPECT_TRUE(Common().IsModified());
  EXPECT_EQ(ReadFile(folder / "revision.xml"), "1");

  ASSERT_TRUE(fs::RemoveFile(folder / "blockWorld"));
  EXPECT_TRUE(RunCommand("/save"));
  Enter(folder);
  EXPECT_EQ(Blocks().GetBlock(kSpot), kRed);
}

TEST_F(WorldTest, ASaveThatFailsHalfWayLeavesTheWorldAsItWasAndTheChangesInMemory) {
  const fs::Path folder = EnterNewWorld();
  Blocks().SetBlock(kSpot, kRed);
  ASSERT_TRUE(Common().SaveWorld());
  // Maps each file name to its content, so that one comparison shows a changed, added or missing
  // file.
  const auto snapshot = [&] {
    std::map<std::string, std::string> files;
    for (const fs::Entry& entry : *fs::Search(folder, {.depth = 9, .folders = false})) {
      files.emplace(entry.name, ReadFile(entry.path));
    }
    return files;
  };
  // The first region moves in; the second cannot, for a folder that is in its place.
  constexpr BlockPos kFar{19712, 5, 19712};
  // Blue differs from the red already saved at this spot, so a first region that was moved in and
  // not put back would show in the snapshot.
  const Block blue{block_id::kColorBlock, 0x00F};
  Blocks().SetBlock(kSpot, blue);
  Blocks().SetBlock(kFar, blue);
  WriteFile(folder / "blockWorld/77_77.region/in the way", "");
  const auto before = snapshot();

  // The second attempt shows that the first left nothing behind that changes the outcome: same
  // notice, same files, and an empty staging folder each time.
  for (int attempt = 0; attempt < 2; ++attempt) {
    notices_.clear();
    EXPECT_FALSE(RunCommand("/save"));
    EXPECT_THAT(notices_, ElementsAre(HasSubstr("世界仍是保存前的样子")));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(Common().IsModified());
    EXPECT_THAT(*fs::Search("worlds/.saving"), IsEmpty());
  }
  ASSERT_TRUE(fs::RemoveFolder(folder / "blockWorld/77_77.region"));
  ASSERT_TRUE(RunCommand("/save"));
  Enter(folder);
  EXPECT_EQ(Blocks().GetBlock(kSpot), blue);
  EXPECT_EQ(Blocks().GetBlock(kFar), blue);

  Blocks().SetBlock(kFar, kRed);
  // 19968 / 256 is 78, so this block belongs to region 78_78, whose place is taken by a folder
  // just below. Region 77_77 can be written by now.
  Blocks().SetBlock({19968, 5, 19968}, kRed);
  WriteFile(folder / "blockWorld/78_78.region/in the way", "");
  const auto failed = snapshot();
  EXPECT_FALSE(RunCommand("/save"));
  // A save that was reported as failed must not be completed by the next start, unlike one that
  // was committed and then interrupted.
  StartAgain();
  EXPECT_EQ(snapshot(), failed);
}

TEST_F(WorldTest, SavingKeepsWhatOthersWroteToTheTagMeanwhile) {
  // The record is shared, so the filter edits it in place and returns nothing. It turns the stored
  // text into a number, with 0 for text that is not one.
  kept_.Keep(Use<Filters>().AddFilter("load_world_info", [](Args arguments) {
    Record& info = arguments[0].AsObject<SharedRecord>()->fields;
    info.Set("wvProjectId", info["wvProjectId"].ToInteger().value_or(0));
  }));
  kept_.Keep(Use<Filters>().AddFilter("save_world_info", [](Args arguments) {
    arguments[1].AsObject<SharedRecord>()->fields.Set("clientversion", "1.2");
  }));
  const fs::Path folder = EnterNewWorld();
  // The open world holds an empty project id while the handler below writes 77 to disk. Saving
  // must merge the two: 77 stays, and the community flag from memory is added.
  Common().SetWorldTag("wvProjectId", {});
  Common().SetWorldTag("communityWorld", true);

  const SaveWorldHandler handler(folder);
  Record uploaded = *handler.LoadWorldInfo();
  uploaded.Set("wvProjectId", 77);
  ASSERT_TRUE(handler.SaveWorldInfo(uploaded));
  // The trailing newline must not upset the reader. Saving counts on from the number on disk, 40,
  // and not from the one in memory, so the result is 41.
  WriteFile(folder / "revision.xml", "40\n");
  ASSERT_TRUE(Common().SaveWorld());

  const Record saved = *handler.LoadWorldInfo();
  EXPECT_EQ(saved["wvProjectId"], 77);
  // Comes back as text because no load filter converts it, whereas the project id is a number
  // thanks to the filter above.
  EXPECT_EQ(saved["communityWorld"], "true");
  EXPECT_EQ(saved["clientversion"], "1.2");
  EXPECT_GT(saved["size"].AsInteger(), 0);
  EXPECT_EQ(Common().GetProjectId(), 77);
  EXPECT_EQ(Common().GetRevision(), 41);
}

TEST_F(WorldTest, ArchivesAndPackagesOpenReadOnly) {
  const fs::Path archive = MakeArchive();
  const fs::Path package = fs::Path(archive).replace_extension(".pkg");
  // A second backup of the same revision gets its own name, so it does not replace the first.
  EXPECT_NE(*WorldRevision("worlds/ViduvaVover/packed").Backup(), archive);
  ASSERT_TRUE(GeneratePackage(archive, package));

  // The first pass opens the archive itself and then deletes it. In the second pass the same path
  // is served by the package beside it, which has the same name but for the extension.
  for (int pass = 0; pass < 2; ++pass) {
    Enter(archive);
    EXPECT_EQ(Blocks().GetBlock(kSpot), kRed);
    EXPECT_EQ(Common().GetWorldPath(), archive);
    EXPECT_TRUE(Files::FindFile("tag.xml"));
    // Clearing the flag does not make an archive writable; the save has to fail all the same.
    Common().SetReadOnly(false);
    EXPECT_FALSE(RunCommand("/save"));
    // Has to be read before the exit, which removes the unpacked folder.
    const fs::Path unpacked = Common().GetWorldDirectory();
    Use<Game>().Exit();
    EXPECT_FALSE(fs::Exists(unpacked));
    ASSERT_TRUE(fs::RemoveFile(archive));
  }

  WriteFile(package, ReadFile(package) + "!");
  Enter(archive);
  EXPECT_THAT(TakeMessage(), HasSubstr("damaged"));
}

TEST_F(WorldTest, ADownloadIsNamedByProjectAndCommit) {
  const auto name = [this](const std::string& url, int project) {
    auto world = RemoteWorld::LoadFromHref(url).value();
    world.SetProjectId(project);
    return fs::Path(world.GetLocalFileName()).lexically_relative(data_.Path()).string();
  };
  const std::string expected = "worlds/ViduvaVover/userworlds/project12_ref_c0ffee_r.zip";
  // The commit comes from the end of the file name here and from the ref parameter in the next
  // address. Both give one local name, so they share a download.
  EXPECT_EQ(name("http://a/ann%2Fmy-world-c0ffee.zip", 12), expected);
  EXPECT_EQ(name("https://b/repos/ann/download?ref=c0ffee", 12), expected);
  // Without a project id the address has to tell downloads apart, as the ref alone is the same for
  // both.
  EXPECT_NE(name("http://a/x?ref=c0ffee", 0), name("http://a/y?ref=c0ffee", 0));
  // A ref with parent steps must not move the file out of the download folder.
  EXPECT_EQ(fs::Path(name("http://a/x?ref=../../y", 12)).parent_path(),
            fs::Path(expected).parent_path());
  EXPECT_FALSE(RemoteWorld::LoadFromHref("file:///etc/passwd"));
}

TEST_F(WorldTest, RemoteWorldsAreFetchedAsTheirRefreshModeSays) {
  const std::string archive = ReadFile(MakeArchive());
  int requests = 0;
  int status = 200;
  // The status is captured by reference, so each step below can choose how the next request is
  // answered. The counter shows whether the network was used at all.
  const auto server = *net::HttpServer::Start({}, [&](const net::HttpExchange& exchange) {
    ++requests;
    EXPECT_EQ(exchange.Request().Header("Authorization"), "Bearer t");
    exchange.Respond(net::HttpResponse::Text(status, status == 200 ? archive : "no"));
  });
  auto world = RemoteWorld::LoadFromHref(server->Url("/download?ref=master")).value();
  world.SetProjectId(12);
  world.SetHttpHeaders({{"Authorization", "Bearer t"}});

  struct Step {
    RefreshMode mode;
    int status;
    bool succeeds;
    int requestsSoFar;
  };
  // In order: Auto fails with nothing stored; Never still fetches when there is no copy; Never
  // then uses the copy, so the count stays at 2; Force asks again and reports the failure despite
  // the copy; Auto asks, fails, and falls back on the copy.
  for (const Step step : {Step{RefreshMode::Auto, 502, false, 1},
                          {RefreshMode::Never, 200, true, 2},
                          {RefreshMode::Never, 200, true, 2},
                          {RefreshMode::Force, 502, false, 3},
                          {RefreshMode::Auto, 502, true, 4}}) {
    status = step.status;
    std::optional<bool> succeeded;
    // Returning true tells the loader that the callback has dealt with the result, so the world is
    // not entered. The check after the loop relies on this.
    InternetLoadWorld::LoadWorld(world, step.mode, [&](bool ok, const std::string&) {
      succeeded = ok;
      return true;
    });
    ASSERT_TRUE(RunUntil([&] { return succeeded.has_value(); }));
    EXPECT_EQ(succeeded, step.succeeds);
    EXPECT_EQ(requests, step.requestsSoFar);
  }
  Settle();
  EXPECT_FALSE(Use<Game>().IsStarted());

  // The server would still answer 502, so the world can only come from the stored copy. With no
  // callback, the load goes on to enter it.
  InternetLoadWorld::LoadWorld(world, RefreshMode::Never);
  ASSERT_TRUE(RunUntil([] { return Use<Game>().IsStarted(); }));
  EXPECT_EQ(Blocks().GetBlock(kSpot), kRed);
  EXPECT_EQ(Common().GetProjectId(), 12);
}

TEST_F(WorldTest, CancellingADownloadEndsIt) {
  // Keeping the exchanges without answering holds the download open until it is cancelled. The
  // list is declared before the server so that it is destroyed after it, as the handler refers to
  // it.
  std::vector<net::HttpExchange> unanswered;
  const auto server = *net::HttpServer::Start(
      {}, [&](const net::HttpExchange& exchange) { unanswered.push_back(exchange); });
  ASSERT_TRUE(RunCommand("/loadworld " + server->Url("/w.zip")));
  ASSERT_TRUE(RunUntil([&] { return !unanswered.empty(); }));
  FindPage(DownloadWorld::kPageName)->Invoke("cancel");
  ASSERT_TRUE(RunUntil([] { return FindPage(MessageBox::kPageName) != nullptr; }));
  EXPECT_FALSE(FindPage(DownloadWorld::kPageName));
  EXPECT_FALSE(Use<Game>().IsStarted());
}

TEST_F(WorldTest, ThePagesCreateListAndEnterWorlds) {
  ASSERT_TRUE(CreateNewWorld::CreateWorld({.worldname = "old", .title = "旧"}));
  // A folder without world files must not be listed, so the list further down has two entries,
  // "sky" and "old".
  WriteFile(data_ / "worlds/ViduvaVover/stray/notes.txt", "no world");
  ASSERT_TRUE(fs::SetModified("worlds/ViduvaVover/old/revision.xml", 1'700'000'000));
  bool refused = false;
  // A filter result of true stops the creation: the form stays open and no world starts. With
  // false the same form goes through.
  kept_.Keep(Use<Filters>().AddFilter("OnClickCreateWorld", [&] { return refused; }));

  const auto form = CreateNewWorld::ShowPage();
  for (const char* name : {"", "old", "../up", ".hidden", "a\\b"}) {
    form->SetValue("new_world_name", name);
    form->Invoke("create");
    EXPECT_NE(form->GetText("error"), "") << name;
  }
  form->SetValues({{"new_world_name", " sky "}, {"world_generator", "empty"}});
  for (const bool answer : {true, false}) {
    refused = answer;
    form->Invoke("create");
    Settle();
    EXPECT_EQ(form->IsOpen(), refused);
    EXPECT_EQ(Use<Game>().IsStarted(), !refused);
  }
  // The "empty" generator leaves a small stone floor around the start; ten blocks away there is
  // nothing.
  EXPECT_EQ(Blocks().GetBlockId({19199, 4, 19201}), block_id::kStone);
  EXPECT_EQ(Blocks().GetBlockId({19190, 4, 19200}), 0);

  Use<InternetLoadWorld>().ShowPage();
  const auto list = FindPage(InternetLoadWorld::kPageName);
  ASSERT_EQ(list->GetValue("worlds").Items().size(), 2U);
  EXPECT_EQ(list->GetValue("worlds").At(1)["title"], "旧(old)");
  // The time set above is 22:13 UTC on 14 November 2023. The expected text is eight hours ahead,
  // so it falls on the 15th, and its numbers are not padded with zeros.
  EXPECT_EQ(LocalLoadWorld::BuildLocalWorldList()[1].writedate, "2023-11-15-6-13");
  // Rows are counted from 1 here, so 2 enters the entry that At(1) returned above.
  list->Invoke("enter", {2});
  Settle();
  EXPECT_THAT(Common().GetWorldPath(), EndsWith("/old/"));
  EXPECT_FALSE(list->IsOpen());
}

TEST_F(WorldTest, TheNameErrorFollowsTheTypedNameAndItsRule) {
  const auto form = CreateNewWorld::ShowPage();
  const auto type = [&](const std::string& name) {
    form->SetValue("new_world_name", name);
    form->Invoke("name_changed");
    return form->GetText("error");
  };
  form->Invoke("create");
  EXPECT_EQ(form->GetText("error"), "世界名不能为空");
  EXPECT_EQ(type("s"), "");
  EXPECT_EQ(type(std::string(200, 'a')), "世界名最多 50 个字");
  form->Invoke("create");
  EXPECT_TRUE(form->IsOpen());
  EXPECT_EQ(type(".a"), "世界名不能以“.”开头或含有 / \\ :");
  std::string longest;
  // Fifty of these characters take 150 bytes in UTF-8 yet are accepted, so the limit counts
  // characters and not bytes.
  for (int at = 0; at < 50; ++at) longest += "世";
  EXPECT_EQ(type(longest), "");
  form->Invoke("create");
  Settle();
  EXPECT_FALSE(form->IsOpen());
}

TEST_F(WorldTest, TheMenuOffersToSaveBeforeLeadingToAnotherWorld) {
  EnterNewWorld();
  Blocks().SetBlock(kSpot, kRed);
  ASSERT_TRUE(RunCommand("/menu file.createworld"));
  EXPECT_FALSE(FindPage(CreateNewWorld::kPageName));
  // The page may open only after the question is answered. Yes saves first, which takes the
  // revision from 1 to 2, and then goes on to the page.
  FindPage(MessageBox::kPageName)->Invoke("choose", {ToValue(DialogResult::Yes)});
  Settle();
  EXPECT_EQ(Common().GetRevision(), 2);
  EXPECT_TRUE(FindPage(CreateNewWorld::kPageName));
}

TEST_F(WorldTest, AReplacedWorldHearsEachWriteTwiceAndItsEnd) {
  struct Shared : World {
    // Reads the block at each call, which shows that the world is told both before and after a
    // write: first 0, then the new id. The accessor is static, so this local type can call it
    // without a fixture object.
    void MarkBlockForUpdate(BlockPos pos) override { ids.push_back(Blocks().GetBlockId(pos)); }
    void OnExit() override { ids.push_back(-1); }
    std::vector<int> ids;
  };
  EnterNewWorld();
  const auto shared = std::make_shared<Shared>();
  Use<Game>().ReplaceWorld(shared);
  EXPECT_TRUE(Blocks().SetBlock(kSpot, kRed));
  // Refused writes must not reach the world. A negative index gives a position outside it, and 1
  // << 16 is 65536, one more than 16 bits can hold.
  EXPECT_FALSE(Blocks().SetBlock(FromSparseIndex(-5), kRed));
  EXPECT_FALSE(Blocks().SetBlock(kSpot, {1 << 16}));
  Use<Game>().Exit();
  EXPECT_THAT(shared->ids, ElementsAre(0, block_id::kColorBlock, -1));
  // The index is y * 900,000,000 + x * 30,000 + z, here 180,000,060,003. The LL suffix is needed
  // because the first product alone is too big for a 32-bit int.
  EXPECT_EQ(GetSparseIndex({2, 200, 3}), 200 * 900'000'000LL + 2 * 30'000 + 3);
  EXPECT_EQ(FromSparseIndex(GetSparseIndex(kSpot)), kSpot);
}

TEST_F(WorldTest, ModsAddBlockTypesWhoseDataOutlivesThem) {
  kept_.Keep(Use<Filters>().AddFilter("block_types", [](Args arguments) {
    xml::SelectFirst(arguments[0].AsObject<XmlDocument>()->root, "/blocks")
        ->children.push_back(
            {.name = "block", .attr = {{"id", 10512}, {"name", "Map"}, {"entity_class", "Map"}}});
    return arguments[0];
  }));
  const fs::Path folder = EnterNewWorld();
  // The raw string needs its own delimiter because the text contains a closing bracket followed by
  // a quote, which would end a plain one early.
  ASSERT_TRUE(RunCommand("take", R"x(Map {zemCode="importStl('a')"})x"));
  EXPECT_EQ(Use<Inventory>().RightHand(), (ItemStack{10512, 0, {{"zemCode", "importStl('a')"}}}));
  ASSERT_TRUE(RunCommand("/setblock 19203 5 19200 Map north"));
  const Value saved = Blocks().GetBlockEntityData(kSpot);
  ASSERT_TRUE(RunCommand("/save"));

  StartAgain();
  Enter(folder);
  // The new host has no filter that adds the type, so the name is unknown. The data saved with the
  // block must come back unchanged even so.
  EXPECT_FALSE(RunCommand("/take Map"));
  EXPECT_EQ(Blocks().GetBlockEntityData(kSpot), saved);
}

TEST_F(WorldTest, MalformedCommandsSayHowTheyAreUsed) {
  CommandManager& commands = Use<CommandManager>();
  // With no world open the command reports that instead of its usage, so this check has to come
  // before a world is entered.
  EXPECT_EQ(commands.RunTyped("/save").Message(), "没有打开的世界");
  EnterNewWorld();
  for (const char* line :
       {"/setblock 1 2", "/setblock 1 2 3", "/setblock 1 2 3 (1 1 10", "/setblock 1 2 3 10:x",
        "/goto 1 999 1", "/goto 1e30 5 5", "/mode loud", "/fov wide", "/panorama 1,2,3,4"}) {
    EXPECT_THAT(commands.RunTyped(line).Message(), HasSubstr("用法：/")) << line;
  }
  // Well formed, but the box holds more than 16 billion blocks. It must be refused before the
  // first block is set, which the unmodified world confirms.
  EXPECT_FALSE(commands.RunTyped("/setblock 0 0 0 (9000 200 9000) 10"));
  EXPECT_FALSE(Common().IsModified());
}

TEST_F(WorldTest, TheExportDialogOffersTheChoiceToTheExporters) {
  EnterNewWorld();
  kept_.Keep(Use<Filters>().AddFilter("GetExporters", [](Args arguments) {
    Value exporters = arguments[0];
    exporters.Push(Record{{"id", "STL"}});
    return exporters;
  }));
  kept_.Keep(Use<Filters>().AddFilter("select_exporter", [](Args arguments) {
    // An empty result means that an exporter took the choice, so no message appears. Passing the
    // id on leaves it unhandled, and the user is told.
    return arguments[0] == "STL" ? Value() : arguments[0];
  }));
  for (const std::string id : {"STL", "other"}) {
    ASSERT_TRUE(RunCommand("/export"));
    const auto dialog = FindPage(ExportDialog::kPageName);
    EXPECT_EQ(dialog->GetValue("exporters").At(0)["id"], "STL");
    dialog->Invoke("choose", {id});
    EXPECT_EQ(TakeMessage().empty(), id == "STL");
  }
}

TEST_F(WorldTest, PreviewAndPanoramaShowTheWorld) {
  const fs::Path folder = EnterNewWorld();
  // Builds a red wall at x 19203, from y 5 to 8 and z 19198 to 19202, three blocks from where the
  // panorama is taken.
  ASSERT_TRUE(RunCommand("/setblock 19203 5 19198 (0 3 4) 10:0xf00"));
  const auto isRed = [](const fs::Path& file) {
    const gui::Image image = *gui::Image::Load(file);
    const gui::Color color = image.At(image.Width() / 2 + 60, image.Height() / 2 - 20);
    // Uses thresholds and not an exact colour, since JPEG compression alters pixel values.
    return color.r > 150 && color.g < 60;
  };
  ASSERT_TRUE(ShareWorldPage::TakeSharePageImage());
  EXPECT_TRUE(isRed(folder / "preview.jpg"));

  int events = 0;
  kept_.Keep(Use<CodeGlobals>().RegisterTextEvent("after_generate_panorama",
                                                  [&](const Value&) { ++events; }));
  ASSERT_TRUE(RunCommand("/panorama 19200,5,19200"));
  Settle();
  EXPECT_EQ(events, 1);
  for (int face = 0; face < 6; ++face) {
    // The wall stands on one side only, so just one of the six images may show red at the probed
    // pixel. This catches faces saved in the wrong order.
    EXPECT_EQ(isRed(data_ / fmt::format("Screen Shots/{}.jpg", face)), face == 2) << face;
  }
}

}  // namespace
}  // namespace tovimar::host
