#pragma once

#include <QString>

#include <cstdint>

namespace yyf {

// Text boxes hold whatever was typed or pasted; these read a number from
// the start of such a text and never fail.

// Full-width forms U+FF01 … U+FF5E (digits, signs, point, letters) become
// their ASCII counterparts and the ideographic space U+3000 a space; every
// other character is kept.
QString foldFullWidth(const QString& text);

// The longest leading decimal number of the folded text: blanks skipped,
// optional sign, digits with an optional point and fraction, an optional
// exponent (e or E, optional sign, at least one digit). Rounded to single
// precision; 0 when the text does not start with a number. Beyond the single
// range the result is the largest finite single of that sign, below it zero.
float decimalValue(const QString& text);

// The leading integer of the folded text: blanks skipped, optional sign,
// decimal digits up to the first non-digit; 0 without digits. Saturates at
// the limits of the 32-bit range.
int32_t integerValue(const QString& text);

// The nearest single to value; beyond the single range the largest finite
// single of that sign, so that no infinity comes out of a finite input.
float roundToSingle(double value);

// Truncation toward zero, as every conversion of a length or a count to an integer makes it.
// Beyond the 32-bit range it stops at the limits; a value with no integer meaning (a ratio of a
// picture that reads 0 × 0, a page without free area) gives 0 instead of undefined behaviour.
int32_t truncToInt32(double value);

}  // namespace yyf
