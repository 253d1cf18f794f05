/*
 * Checks how typed text becomes a number and how doubles are narrowed to float and int32_t, with
 * malformed and out-of-range input in the tables. Each _data slot fills a table of inputs and
 * expected results, and the slot of the same name runs once for each row. Floats are compared as
 * text through exact(), integers directly. The last test chains parsing, scaling and rounding as
 * one calculation. The tests share no state, so their order does not matter.
 */
#include "platform/text/lenient_number.h"

#include <QtTest>

#include <cstdint>
#include <limits>

using namespace yyf;

namespace {

// Values beyond a type's range are expected to stop at these limits instead of becoming infinite
// or wrapping round.
constexpr float kFloatMax = std::numeric_limits<float>::max();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// QCOMPARE on floats is fuzzy; nine significant digits tell every single apart.
QString exact(float value) {
  // For example, 30.0000019 and 30 differ as text, while the fuzzy comparison of floats would take
  // them as equal.
  return QString::number(value, 'g', 9);
}

}  // namespace

class LenientNumberTest : public QObject {
  Q_OBJECT

 private slots:
  void folding_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("full-width digits") << u"０１２３４５６７８９"_qs << "0123456789";
    QTest::newRow("signs and point") << u"＋－．"_qs << "+-.";
    // The block runs from U+FF01 to U+FF5E and lies 0xFEE0 above ASCII: U+FF01 becomes 0x21 and
    // U+FF5E becomes 0x7E.
    QTest::newRow("first and last of the block") << u"！～"_qs << "!~";
    QTest::newRow("letters") << u"ａｂｅＥＺ"_qs << "abeEZ";
    // U+3000 lies outside that block, so the common offset does not fit it and it needs a case of
    // its own.
    QTest::newRow("ideographic space") << u"\u3000１"_qs << " 1";
    // One code point before and one after the block. With the offset applied by mistake they would
    // turn into 0x20 and 0x7F.
    QTest::newRow("neighbours of the block kept") << u"\uFF00\uFF5F"_qs << u"\uFF00\uFF5F"_qs;
    QTest::newRow("other text kept") << u"厘米 cm"_qs << u"厘米 cm"_qs;
  }

  void folding() {
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(foldFullWidth(text), folded);
  }

  void decimal_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("value");
    QTest::newRow("plain") << "0.5" << 0.5f;
    QTest::newRow("single rounding of 0.3") << "0.3" << 0.3f;
    QTest::newRow("leading blanks") << " \t 0.5" << 0.5f;
    QTest::newRow("no integer part") << ".5" << 0.5f;
    QTest::newRow("no fraction digits") << "5." << 5.0f;
    QTest::newRow("plus sign") << "+2" << 2.0f;
    QTest::newRow("negative") << "-1.25" << -1.25f;
    // Text without a usable digit gives 0 and no error, so a caller cannot tell it from a typed
    // zero.
    QTest::newRow("empty") << "" << 0.0f;
    QTest::newRow("blanks only") << "   " << 0.0f;
    QTest::newRow("sign only") << "-" << 0.0f;
    QTest::newRow("point only") << "." << 0.0f;
    QTest::newRow("sign and point") << "-." << 0.0f;
    QTest::newRow("letters") << "abc" << 0.0f;
    QTest::newRow("number then unit") << "3cm" << 3.0f;
    QTest::newRow("stops at second point") << "1.2.3" << 1.2f;
    QTest::newRow("stops at inner blank") << "1 2" << 1.0f;
    // Blanks are skipped before the sign only; one after it ends the number before any digit is
    // read.
    QTest::newRow("sign after blank") << "- 1" << 0.0f;
    QTest::newRow("exponent") << "1e3" << 1000.0f;
    QTest::newRow("upper-case exponent with sign") << "25E-1" << 2.5f;
    // An exponent without digits is dropped and the mantissa stands, so "1e+" is 1 and not 0.
    QTest::newRow("exponent without digits") << "1e" << 1.0f;
    QTest::newRow("exponent sign without digits") << "1e+" << 1.0f;
    QTest::newRow("exponent then junk") << "2e1x" << 20.0f;
    QTest::newRow("exponent without mantissa") << "e3" << 0.0f;
    QTest::newRow("full-width two") << u"２"_qs << 2.0f;
    QTest::newRow("full-width negative one point five") << u"－１．５"_qs << -1.5f;
    QTest::newRow("ideographic space before number") << u"\u3000０．５"_qs << 0.5f;
    QTest::newRow("full-width exponent") << u"１ｅ２"_qs << 100.0f;
    // Reading stops at the x, which leaves the leading 0 and not 16.
    QTest::newRow("no hexadecimal") << "0x10" << 0.0f;
    QTest::newRow("no words for infinity") << "inf" << 0.0f;
    // Leading zeros add nothing to the magnitude, however many there are.
    QTest::newRow("many digits") << QString(400, u'0') + "1.5" << 1.5f;
    QTest::newRow("largest single") << "3.4028235e38" << kFloatMax;
    QTest::newRow("huge saturates") << "1e39" << kFloatMax;
    QTest::newRow("huge negative saturates") << "-1e39" << -kFloatMax;
    QTest::newRow("huge by its digits") << "1" + QString(60, u'0') << kFloatMax;
    // The range depends on digits and exponent together: 0.00001e50 is 1e45, still above the
    // largest float of about 3.4e38.
    QTest::newRow("huge small mantissa") << "0.00001e50" << kFloatMax;
    // This exponent has 20 digits and does not fit a 64-bit integer, so it has to saturate while
    // being read.
    QTest::newRow("exponent beyond any range") << "1e99999999999999999999" << kFloatMax;
    // Below the smallest normal float, about 1.2e-38, but still representable as a subnormal, so
    // it must not become zero.
    QTest::newRow("subnormal kept") << "1e-40" << 1e-40f;
    QTest::newRow("tiny becomes zero") << "1e-60" << 0.0f;
    QTest::newRow("tiny negative becomes zero") << "-1e-60" << -0.0f;
    // The counterpart for small values: 100000e-55 is 1e-50, below the smallest subnormal of about
    // 1.4e-45.
    QTest::newRow("tiny large mantissa") << "100000e-55" << 0.0f;
    // A zero mantissa wins over any exponent; saturating on the exponent alone would give the
    // largest float.
    QTest::newRow("zero with huge exponent") << "0e99999999999999999999" << 0.0f;
  }

  void decimal() {
    QFETCH(QString, text);
    QFETCH(float, value);
    QCOMPARE(exact(decimalValue(text)), exact(value));
  }

  void integer_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int32_t>("value");
    QTest::newRow("plain") << "12" << 12;
    QTest::newRow("stops at point") << "12.7" << 12;
    QTest::newRow("negative") << "-3" << -3;
    QTest::newRow("plus sign") << "+4" << 4;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("leading blanks") << "  5" << 5;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("sign only") << "-" << 0;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("number then letters") << "3份" << 3;
    // Here the e ends the number, whereas decimalValue() reads the same text as 1000.
    QTest::newRow("no exponent") << "1e3" << 1;
    QTest::newRow("full-width") << u"１２"_qs << 12;
    QTest::newRow("full-width negative") << u"－３"_qs << -3;
    QTest::newRow("largest") << "2147483647" << kIntMax;
    // Its magnitude, 2147483648, is one more than kIntMax, so it does not fit a positive int32_t
    // before the sign is applied.
    QTest::newRow("smallest") << "-2147483648" << kIntMin;
    QTest::newRow("just above saturates") << "2147483648" << kIntMax;
    QTest::newRow("just below saturates") << "-2147483649" << kIntMin;
    QTest::newRow("many digits saturate") << QString(50, u'9') << kIntMax;
    QTest::newRow("many digits negative saturate") << "-" + QString(50, u'9') << kIntMin;
  }

  void integer() {
    QFETCH(QString, text);
    QFETCH(int32_t, value);
    QCOMPARE(integerValue(text), value);
  }

  void singleRounding_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<float>("single");
    QTest::newRow("nearest single") << 0.3 << 0.3f;
    // 0.3f is about 0.3000000119, times 100 about 30.00000119. Floats near 30 lie about 0.0000019
    // apart, so the nearest is 30.0000019 and not 30.
    QTest::newRow("margin of 0.3 cm") << static_cast<double>(0.3f) * 100.0 << 30.000001907348633f;
    QTest::newRow("beyond the range") << 1e300 << kFloatMax;
    QTest::newRow("beyond the range, negative") << -1e300 << -kFloatMax;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << kFloatMax;
  }

  void singleRounding() {
    QFETCH(double, value);
    QFETCH(float, single);
    QCOMPARE(exact(roundToSingle(value)), exact(single));
  }

  void truncation_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int32_t>("truncated");
    QTest::newRow("toward zero") << 2.9 << 2;
    // Rounding down would give -3.
    QTest::newRow("toward zero, negative") << -2.9 << -2;
    QTest::newRow("beyond the range") << 1e12 << kIntMax;
    QTest::newRow("beyond the range, negative") << -1e12 << kIntMin;
    // Infinity gives 0 like NaN, though large finite values saturate. roundToSingle() differs and
    // takes infinity to the largest float.
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 0;
    QTest::newRow("no number") << std::numeric_limits<double>::quiet_NaN() << 0;
  }

  void truncation() {
    QFETCH(double, value);
    QFETCH(int32_t, truncated);
    QCOMPARE(truncToInt32(value), truncated);
  }

  // The margin of "0.3" cm is not exactly 30 but the single nearest to
  // 0.3f × 100: the layout works with that value.
  void marginOfPointThree() {
    // The float is widened before the multiplication, so the product is rounded to single only
    // once. The comparison below is on doubles, whose tolerance is fine enough to tell this value
    // from 30.
    const double margin = roundToSingle(static_cast<double>(decimalValue("0.3")) * 100.0);
    QCOMPARE(margin, 30.000001907348633);
  }
};

QTEST_APPLESS_MAIN(LenientNumberTest)
#include "lenient_number_test.moc"
