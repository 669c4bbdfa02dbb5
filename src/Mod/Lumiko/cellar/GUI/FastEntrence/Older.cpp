/*
 * Opens a page through QuickWindow with a full-canvas record of the file, order and name.
 */
#include "Mod/Lumiko/cellar/GUI/FastEntrence/Older.h"

namespace tovimar::lumiko::older {

AdaptWindow Open(const char* file, int zorder, std::string name) {
  return AdaptWindow::QuickWindow(ShowRecord::FullCanvas(file, zorder, std::move(name)));
}

}  // namespace tovimar::lumiko::older
