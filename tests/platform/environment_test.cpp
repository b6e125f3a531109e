// The environment as the program reads it: a flag is a whole number equal to
// 1 in any of the ways such a number may be written, set is set even to
// nothing.
#include "platform/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tovrik {
namespace {

constexpr char kName[] = "TOVRIK_TEST_ENVIRONMENT_FLAG";

TEST(Environment, FlagIsAWholeNumberEqualToOne) {
  // clang-format off
  const char* const ones[] = {
      "1", " 1", "1 ", "\t1\n", "\v\f\r1", "+1", "01", "001", "0x1", "0X01", "+0x1", "0b1",
      "0B001",
      "0000000000001", "            1",  // thirteen characters
  };
  const char* const others[] = {
      "00000000000001", "             1",  // fourteen characters
      "", " ", "0", "00", "2", "10", "11", "-1", "- 1", "+ 1", "1.0", "1e0", "1a", "1 1", "0x",
      "0x 1", "0o1", "true", "yes", "0b2", "08", "0x10", "0b11",
  };
  // clang-format on
  for (const char* value : ones) {
    setenv(kName, value, 1);
    EXPECT_TRUE(environmentFlag(kName)) << '"' << value << '"';
  }
  for (const char* value : others) {
    setenv(kName, value, 1);
    EXPECT_FALSE(environmentFlag(kName)) << '"' << value << '"';
  }
  unsetenv(kName);
  EXPECT_FALSE(environmentFlag(kName)) << "not set";
}

TEST(Environment, ValueAndWhetherSetEvenToNothing) {
  unsetenv(kName);
  EXPECT_FALSE(environmentIsSet(kName));
  EXPECT_EQ(environmentValue(kName), "");
  setenv(kName, "", 1);
  EXPECT_TRUE(environmentIsSet(kName)) << "set to nothing";
  EXPECT_EQ(environmentValue(kName), "");
  setenv(kName, " a b ", 1);
  EXPECT_EQ(environmentValue(kName), " a b ");
  unsetenv(kName);
}

}  // namespace
}  // namespace tovrik
