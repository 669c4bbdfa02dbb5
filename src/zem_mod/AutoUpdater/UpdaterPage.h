#pragma once

// The updater's window: versions, state, progress, and the buttons to check and to update. It
// shows what `Use<Updates>()` holds, and the run goes on when it closes.

namespace tovimar::autoupdater::UpdaterPage {

inline constexpr char kPageName[] = "AutoUpdater.UpdaterPage";

void Show();

}  // namespace tovimar::autoupdater::UpdaterPage
