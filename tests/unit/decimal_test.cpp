// Every number either program writes (helper codes, log times, exit codes,
// counts) goes through DecimalText.

#include "text/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct DecimalCase {
  std::int64_t number;
  const char* text;
};

TEST(DecimalText, WritesEveryWidthAndSign) {
  const DecimalCase cases[] = {
      {0, "0"},
      {7, "7"},
      {10, "10"},
      {1000, "1000"},
      {-1, "-1"},
      {-40, "-40"},
      {2147483647, "2147483647"},
      {-2147483648LL, "-2147483648"},
      {4294967296LL, "4294967296"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const DecimalCase& c : cases)
    EXPECT_EQ(DecimalText(c.number), c.text) << c.text;
}

}  // namespace
