#pragma once

#include <cstdint>
#include <string>

// A number in decimal digits with a leading '-' when negative. Both programs
// write every number through this one function: std::to_string brings a
// digit table and a formatter for each integer width it is used with.
std::string DecimalText(std::int64_t number);
