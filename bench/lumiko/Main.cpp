/*
 * Runs the measurements one after another under one client state, whose port the upload takes.
 */
#include "bench/lumiko/Figures.h"
#include "bench/support/LumikoService.h"

int main() {
  using namespace tovimar;
  const bench::LumikoClientState client;
  bench::MeasureWindows();
  bench::MeasureWorldFiles();
  bench::MeasureCache();
  bench::MeasureUpload(client.port());
  bench::MeasureTagGame();
  return 0;
}
