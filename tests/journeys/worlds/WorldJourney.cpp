/*
 * Carries out the steps that world journeys share, by clicking and typing in the app as its user
 * would. Creating a world starts from the main page and ends inside the world, where marking and
 * uploading take place; leaving leads back to the main page. The steps return only when the app
 * has reached the page or state that the next one builds on.
 */
#include "tests/journeys/worlds/WorldJourney.h"

#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "host/blocks/BlockEngine.h"
#include "host/core/Events.h"
#include "host/ui/MainLogin.h"
#include "host/world/WorldPaths.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {
namespace {

// One place for writing and reading, so a second mark replaces the first.
constexpr host::BlockPos kMark{19203, 5, 19202};

}  // namespace

// The accounts are member initialisers and exist before this body runs, so the statement reaches
// both. A user added later would not get a `realname` from it.
WorldJourney::WorldJourney() { platform_->Sql("UPDATE users SET realname = '13800000000'"); }

void WorldJourney::UntilEntered(App& app, const std::function<void()>& step) {
  app.Activate();
  bool loaded = false;
  // Listens before the step runs, or a world that loads during it would be missed. The
  // subscription is held in a local until the wait is over.
  const Subscription listening = Use<host::Events>().AddEventListener(
      host::kWorldLoaded, [&](const Value&) { loaded = true; });
  step();
  // The store's flag alone could still stand from a world entered earlier; the event ties it to
  // this step.
  app.Until([&] { return loaded && Use<vudod::Store>().GetOr(vudod::keys::kLoadWorldFinish); });
}

void WorldJourney::CreateWorld(App& app, std::string_view name) {
  app.Click("create_world");
  app.Type("new_world_name", name);
  UntilEntered(app, [&] { app.Click("create"); });
}

vudod::ProjectId WorldJourney::Upload(App& app) {
  // Saved first, so that the files to be uploaded contain the latest marks.
  app.Command("/save");
  app.Click("project");
  app.Click("project.share");
  app.UntilPage("Mod.VudodUrove.ShareWorld");
  app.Shot("worlds-share");
  app.Click("start_upload");
  app.UntilPage("Mod.VudodUrove.Progress.Finish");
  WaitForNetwork();
  app.Shot("worlds-finish");
  app.Click("done");
  // The project id is read only after the requests that follow the finish page, and while the
  // world is still entered.
  WaitForNetwork();
  return vudod::GetEnteredProjectId();
}

void WorldJourney::Leave(App& app) {
  app.Command("/menu file.exit");
  app.Click("Yes");
  app.UntilPage(host::QuillfarrowMainPage::kPageName);
}

App& WorldJourney::StartAliceInUploadedWorld() {
  App& alice = StartSignedIn(alice_);
  CreateWorld(alice, "house");
  // Placed before the upload, so block 10 is part of the first version.
  PlaceMark(alice, 10);
  house_ = Upload(alice);
  return alice;
}

void WorldJourney::PlaceMark(App& app, int blockId) {
  // For block 10 this sends `/setblock 19203 5 19202 10`.
  app.Command(fmt::format("/setblock {} {} {} {}", kMark.x, kMark.y, kMark.z, blockId));
}

int WorldJourney::BlockAtMark(App& app) {
  // `Use` takes no app, so the one to be asked has to be active.
  app.Activate();
  return Use<host::BlockEngine>().GetBlockId(kMark);
}

std::filesystem::path WorldJourney::Folder(const App& app, std::string_view name) {
  return app.data / host::kWorldsFolder / name;
}

}  // namespace tovimar::test
