// DecimalDigits: how many decimal digits the whole part of a number has, for the rules that scale
// with an amount's size (the battle's steps per frame) and the number formats that show it.
#pragma once

namespace core {

// Digits of floor(x) for x >= 0 (1 for anything below 10, and for a value that is not finite).
int decimalDigits(double x);

}  // namespace core
