/*
 * Measures the separately started program first, then drawing inside this process.
 */
#include "bench/host/Drawing.h"
#include "bench/host/Program.h"

int main() {
  tovimar::bench::MeasureProgram();
  tovimar::bench::MeasureDrawing();
}
