/*
 * Puts the service's settings into environment_ before calling Restart, replacing entries of the
 * same name.
 */
#include "tests/support/lumiko/LumikoTest.h"

namespace tovimar::test {

LumikoTest::LumikoTest() {
  for (const auto& [name, value] : lumiko_.Settings()) environment_.settings[name] = value;
  Restart();
}

}  // namespace tovimar::test
