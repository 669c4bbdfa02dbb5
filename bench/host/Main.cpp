#include "bench/host/Drawing.h"

int main() { tovimar::bench::MeasureDrawing(); }
