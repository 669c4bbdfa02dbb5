#pragma once

#include <optional>

namespace tovimar::host {

/// The steps from the start of the application to its first world.
class MainLogin {
 public:
  struct Progress {
    /// A mod sets it when the application must not update itself.
    bool isUpdaterStarted = false;
    bool isLoginModeSelected = false;
  };
  struct Update {
    std::optional<bool> isLoginModeSelected;
  };

  /// Shows the first step that is not done: the sign-in screens (or, when no mod supplies any, an
  /// offline start), then the world of the command line or the world list.
  void NextStep(Update update = {});
  /// Enters the world named on the command line; false when there is none. Once in a run.
  bool CheckLoadWorldFromCmdLine();
  /// Tells the mods, once for each pass through the sign-in screens, that they have been passed.
  void FinishLogin();

  Progress state;

 private:
  bool loginFinished_ = false;
};

/// The page that stands behind everything while no world is open.
namespace QuillfarrowMainPage {
inline constexpr char kPageName[] = "QuillfarrowMainPage";
/// Leaves the open world, if there is one, without saving.
void Show();
void Close();
}  // namespace QuillfarrowMainPage

}  // namespace tovimar::host
