#include "platform/text/lenient_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace yyf {

namespace {

constexpr char16_t kFirstFullWidth = u'\uFF01';
constexpr char16_t kLastFullWidth = u'\uFF5E';
constexpr char16_t kFullWidthOffset = kFirstFullWidth - u'!';
constexpr char16_t kIdeographicSpace = u'\u3000';

bool isDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// What the C library counts as white space in the "C" locale.
bool isBlank(QChar c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

qsizetype skipBlanks(const QString& text, qsizetype at) {
  while (at < text.size() && isBlank(text[at])) ++at;
  return at;
}

// Appends the run of digits starting at `at` to `out`; returns the position after it.
qsizetype takeDigits(const QString& text, qsizetype at, std::string& out) {
  while (at < text.size() && isDigit(text[at])) out += static_cast<char>(text[at++].unicode());
  return at;
}

// The leading decimal number of a folded text, split into its parts.
struct DecimalSpan {
  bool negative = false;
  std::string integerDigits;
  std::string fractionDigits;
  bool exponentNegative = false;
  std::string exponentDigits;

  bool empty() const { return integerDigits.empty() && fractionDigits.empty(); }

  // In the form std::from_chars reads: no "+" sign.
  std::string text() const {
    std::string s = negative ? "-" : "";
    s += integerDigits.empty() ? "0" : integerDigits;
    if (!fractionDigits.empty()) s += "." + fractionDigits;
    if (!exponentDigits.empty()) s += (exponentNegative ? "e-" : "e") + exponentDigits;
    return s;
  }

  // The power of ten of the leading non-zero digit, or a negative value for
  // zero; only its sign matters once the number is out of range.
  long long magnitude() const {
    constexpr long long kCap = 1'000'000'000;
    long long exponent = 0;
    for (char d : exponentDigits) exponent = std::min(exponent * 10 + (d - '0'), kCap);
    if (exponentNegative) exponent = -exponent;
    const auto leading = integerDigits.find_first_not_of('0');
    if (leading != std::string::npos)
      return static_cast<long long>(integerDigits.size() - leading - 1) + exponent;
    const auto first = fractionDigits.find_first_not_of('0');
    if (first == std::string::npos) return -1;
    return -static_cast<long long>(first + 1) + exponent;
  }
};

DecimalSpan leadingDecimal(const QString& text) {
  DecimalSpan span;
  qsizetype at = skipBlanks(text, 0);
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
    span.negative = text[at] == u'-';
    ++at;
  }
  at = takeDigits(text, at, span.integerDigits);
  if (at < text.size() && text[at] == u'.') at = takeDigits(text, at + 1, span.fractionDigits);
  if (span.empty()) return {};

  // Without digits the exponent is no part of the number: "1e" and "1e+"
  // read as 1 (text() leaves out an exponent without digits).
  if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
    qsizetype e = at + 1;
    if (e < text.size() && (text[e] == u'+' || text[e] == u'-')) {
      span.exponentNegative = text[e] == u'-';
      ++e;
    }
    takeDigits(text, e, span.exponentDigits);
  }
  return span;
}

}  // namespace

QString foldFullWidth(const QString& text) {
  QString folded = text;
  for (QChar& c : folded) {
    const char16_t u = c.unicode();
    if (u >= kFirstFullWidth && u <= kLastFullWidth)
      c = QChar(static_cast<char16_t>(u - kFullWidthOffset));
    else if (u == kIdeographicSpace)
      c = QChar(u' ');
  }
  return folded;
}

float decimalValue(const QString& text) {
  const DecimalSpan span = leadingDecimal(foldFullWidth(text));
  if (span.empty()) return 0.0f;
  const std::string digits = span.text();
  float value = 0.0f;
  const std::errc error = std::from_chars(digits.data(), digits.data() + digits.size(), value).ec;
  if (error == std::errc::result_out_of_range) {
    value = span.magnitude() >= 0 ? std::numeric_limits<float>::max() : 0.0f;
    if (span.negative) value = -value;
  }
  return value;
}

int32_t integerValue(const QString& text) {
  constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int32_t>::max()) + 1;
  const QString folded = foldFullWidth(text);
  qsizetype at = skipBlanks(folded, 0);
  bool negative = false;
  if (at < folded.size() && (folded[at] == u'+' || folded[at] == u'-')) {
    negative = folded[at] == u'-';
    ++at;
  }
  long long magnitude = 0;
  for (; at < folded.size() && isDigit(folded[at]); ++at)
    magnitude = std::min(magnitude * 10 + (folded[at].unicode() - u'0'), kLimit);
  if (negative) return static_cast<int32_t>(-magnitude);
  return static_cast<int32_t>(std::min(magnitude, kLimit - 1));
}

float roundToSingle(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(value, -kMax, kMax));
}

int32_t truncToInt32(double value) {
  if (!std::isfinite(value)) return 0;
  constexpr double kLow = std::numeric_limits<int32_t>::min();
  constexpr double kHigh = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::trunc(std::clamp(value, kLow, kHigh)));
}

}  // namespace yyf
