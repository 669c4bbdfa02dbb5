#pragma once

#include <cstddef>
#include <memory>

#include "Mod/VudodUrove/service/SyncService/Compare.h"

namespace tovimar::host {
class Page;
}

namespace tovimar::vudod {

/// The list of the worlds on this machine and of the user's online ones, which stands in for the
/// host's: `Use<Create>()`. Rows are counted from 1.
class Create {
 public:
  static constexpr char kPageName[] = "Mod.VudodUrove.Create";

  std::shared_ptr<host::Page> Show();
  /// The variant inside the works pages, whose top lies `y` / 2 from the middle of the screen.
  void ShowCreateEmbed(double y = -400);
  /// Also clears the status filter.
  void Close();

  /// Loads the rows and selects the one that was selected, else the first. Answers only if they
  /// came while the page is open.
  void GetWorldList(Callback<> done = {});
  void OnSwitchWorld(std::size_t index);

 private:
  void Bind(host::Page& page);
  void BindSelection(host::Page& page);
  void ShowRows(std::size_t pageNumber);
  /// Without `skip` it may ask the user to sign in, and then finds the row again in the new list.
  void EnterWorld(std::size_t index, bool skip = false);
  void AskToSignIn(const WorldInstance& world, std::size_t index);

  StatusFilter statusFilter_ = StatusFilter::All;
  /// The online list did not come, so the rows are the local worlds, none compared.
  bool unreachable_ = false;
  std::size_t worldIndex_ = 0;
};

}  // namespace tovimar::vudod
