// Built into every test program: what the tests started and kept for the
// whole program ends with them, before the leak check at exit, which stops
// every thread still running and reads it.
#include <gtest/gtest.h>

#include "tests/support/gl_window.h"

namespace {

class TestProgramEnvironment : public ::testing::Environment {
 public:
  // The GL driver's raster, shader-cache and queue threads end with its
  // display, before the leak check at exit.
  void TearDown() override { orv::test::CloseSharedGlWindow(); }
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new TestProgramEnvironment);

}  // namespace
