#include <gtest/gtest.h>

#include "tests/support/x_session.h"

namespace {

// A window that is gone (closed between two requests) has no place and no
// title match: the X library's error does not end the test program.
TEST(XSessionX11, AWindowThatIsGoneHasNoGeometry) {
  if (!xtest::OnX()) GTEST_SKIP() << "runs on an X server (the test_support_tests_x11 entry)";
  const xtest::Rect r = xtest::Geometry("4194301");
  EXPECT_EQ(r.w, 0);
  EXPECT_EQ(r.h, 0);
  EXPECT_TRUE(xtest::Grab(r).pixels.empty());
}

}  // namespace
