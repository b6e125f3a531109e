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
  struct Case {
    const char* value;
    bool flag;
  };
  const Case cases[] = {
      {"1", true},           {" 1", true},       {"1 ", true},       {"\t1\n", true},
      {"\v\f\r1", true},     {"+1", true},       {"01", true},       {"001", true},
      {"0x1", true},         {"0X01", true},     {"+0x1", true},     {"0b1", true},
      {"0B001", true},       {"0000000000001", true},  // thirteen characters
      {"00000000000001", false},                      // fourteen
      {"            1", true},  {"             1", false},
      {"", false},           {" ", false},       {"0", false},       {"00", false},
      {"2", false},          {"10", false},      {"11", false},      {"-1", false},
      {"- 1", false},        {"+ 1", false},     {"1.0", false},     {"1e0", false},
      {"1a", false},         {"1 1", false},     {"0x", false},      {"0x 1", false},
      {"0o1", false},        {"true", false},    {"yes", false},     {"0b2", false},
      {"08", false},         {"0x10", false},    {"0b11", false},
  };
  for (const Case& c : cases) {
    setenv(kName, c.value, 1);
    EXPECT_EQ(environmentFlag(kName), c.flag) << '"' << c.value << '"';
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
