// The Wayland client's tests: the connections they make are watched on
// virtual time, so no application object is needed.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
