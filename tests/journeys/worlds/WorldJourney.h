#pragma once

#include <string>
#include <string_view>

#include "Mod/VudodUrove/store/Ids.h"
#include "tests/support/accounts/OnlineJourney.h"

namespace tovimar::test {

/// Two accounts, and the steps of the main road as a person clicks them.
class WorldJourney : public OnlineJourney {
 protected:
  static constexpr char kWorldList[] = "Mod.VudodUrove.Create";

  WorldJourney();

  /// From the main page.
  static void CreateWorld(App& app, std::string_view name);
  /// Saves the entered world, uploads it from the share page and gives its project.
  static vudod::ProjectId Upload(App& app);
  /// Through the exit dialog, saving.
  static void Leave(App& app);
  /// Makes alice a world with a block at `kMark`, uploaded once, in which she stays.
  App& StartAliceInUploadedWorld();

  /// Runs the step and waits until another world has loaded and the store describes it.
  static void UntilEntered(App& app, const std::function<void()>& step);
  static void PlaceMark(App& app, int blockId);
  static int BlockAtMark(App& app);
  static std::filesystem::path Folder(const App& app, std::string_view name);

  Account alice_ = platform_.AddUser("alice");
  Account bob_ = platform_.AddUser("bobby");
  vudod::ProjectId house_ = 0;
};

}  // namespace tovimar::test
