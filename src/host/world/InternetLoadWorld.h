#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Result.h"
#include "engine/core/Value.h"
#include "host/world/RemoteWorld.h"

namespace tovimar::host {

/// Whether a remote world is fetched although it is on this machine already.
enum class RefreshMode {
  /// When its address names no commit, and so may have changed. The copy serves if that fails.
  Auto,
  Never,
  Force,
};

/// The host's world list, and loading by address: `Use<InternetLoadWorld>()`.
class InternetLoadWorld {
 public:
  static constexpr char kPageName[] = "InternetLoadWorld";

  /// Answers true to take over: the host then neither starts the world nor reports a failure.
  using LoadCallback = std::function<bool(bool succeeded, const std::string& localPath)>;

  /// Fetches the world if need be, calls back once and later, and starts it.
  static void LoadWorld(const RemoteWorld& world, RefreshMode mode = RefreshMode::Auto,
                        LoadCallback callback = {});
  /// Enters a row of a world list, by its `worldpath` or else its `remotefile`.
  static Result<> LoadWorld(const Value& row);
  /// Enters what a person or a script named: an http(s) address, "home", or a world in the data
  /// folder, by its path or its name. `unavailable` is called when an address could not be fetched,
  /// so that no world loads and the one open stays.
  static Result<> GotoUrl(std::string_view text, std::function<void()> unavailable = {});

  /// Opens the list, unless a handler of "InternetLoadWorld.ShowPage" does. The page has the value
  /// `worlds` (rows of `index`, `title` and `date`), and the handlers `enter(index)` and `create`.
  void ShowPage();

  /// A mod that shows a list of its own puts its rows here, so that indexes mean the same to both,
  /// and names where they come from.
  void SetRows(List rows, std::string type);
  const List& GetRows() const { return rows_; }
  /// Replaces the rows by LocalLoadWorld's.
  void ReloadLocalWorlds();
  /// Selects a row, counted from 1.
  void OnSwitchWorld(std::size_t index) { selected_ = index; }
  /// Does nothing when there is no such row.
  void ReplaceSelectedRow(Value row) {
    if (selected_ >= 1 && selected_ <= rows_.size()) rows_[selected_ - 1] = std::move(row);
  }
  /// Enters the selected row, or tells the person why not.
  void EnterWorld();

  /// The player whose worlds the list shows; absent while nobody is signed in.
  static std::optional<std::string> GetPlayerNid();
  /// Gives the user that nickname for this sign-in, and ends its editing. A blank one is ignored.
  void ChangeNickName(std::string_view nickname);

  /// Whether the list's page is editing the nickname or the QQ number.
  bool changedName = false;
  bool changedQQ = false;
  /// Whether the list's page shows its search field.
  bool isSearching = false;
  /// Where the rows come from: "local" for the worlds on this machine, or the name that the mod
  /// gave with its rows.
  std::string type_ds = "local";

 private:
  List rows_;
  std::size_t selected_ = 1;
};

}  // namespace tovimar::host
