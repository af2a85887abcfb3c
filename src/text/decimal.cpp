#include "text/decimal.h"

std::string DecimalText(std::int64_t number) {
  // The magnitude is taken as unsigned so that the most negative number,
  // which has no positive counterpart, is written right.
  std::uint64_t magnitude = number < 0 ? 0 - static_cast<std::uint64_t>(number)
                                       : static_cast<std::uint64_t>(number);
  char digits[20];  // 18446744073709551615 has 20 digits
  char* first = digits + sizeof digits;
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  std::string text;
  if (number < 0) text += '-';
  text.append(first, digits + sizeof digits);
  return text;
}
