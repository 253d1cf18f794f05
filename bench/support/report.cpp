/*
 * Formats benchmark figures as aligned text lines on standard output. The comparing functions work
 * out a ratio and pass it to one shared layout, which prints both figures, the ratio and a verdict
 * against the aim; a single figure is judged by its own value. Nothing is stored between calls, so
 * the report is simply the lines in call order.
 */
#include "support/report.h"

#include <QFile>

#include <cmath>
#include <cstdio>

namespace yyf::bench {

namespace {

// About three significant digits, whatever the unit.
QString number(double value) {
  // Decimals follow the magnitude, ignoring the sign: 123.4 gives "123", 12.34 gives "12.3" and
  // 0.05 gives "0.0500". A NaN fails every comparison and prints as "nan".
  const double size = std::abs(value);
  if (size == 0) return QStringLiteral("0");
  const int decimals = size >= 100 ? 0 : size >= 10 ? 1 : size >= 1 ? 2 : size >= 0.1 ? 3 : 4;
  return QString::number(value, 'f', decimals);
}

// An aim of at most 1.5 with a value of 1.2 gives "aim <= 1.5: met". A NaN compares false with any
// bound, so a ratio that could not be computed reads as MISSED.
QString verdict(const Aim& aim, double value) {
  QString bound;
  bool met = true;
  switch (aim.op) {
    case Aim::Op::None:
      return aim.note.isEmpty() ? QStringLiteral("info") : aim.note;
    case Aim::Op::AtMost:
      bound = QStringLiteral("<= ");
      met = value <= aim.bound;
      break;
    case Aim::Op::Below:
      bound = QStringLiteral("< ");
      met = value < aim.bound;
      break;
    case Aim::Op::AtLeast:
      bound = QStringLiteral(">= ");
      met = value >= aim.bound;
      break;
  }
  QString text = QStringLiteral("aim %1%2: %3")
                     .arg(bound, QString::number(aim.bound, 'g', 4),
                          met ? QStringLiteral("met") : QStringLiteral("MISSED"));
  if (!aim.note.isEmpty()) text += QStringLiteral(" (%1)").arg(aim.note);
  return text;
}

void print(const QString& line) {
  std::fputs(line.toUtf8().constData(), stdout);
  std::fputc('\n', stdout);
  // Flushed per line, so progress shows at once even when the output goes to a file or pipe.
  std::fflush(stdout);
}

QString value(double v, const QString& unit) {
  return QStringLiteral("%1 %2").arg(number(v), 9).arg(unit, -2);
}

void sideBySide(const QString& what, double ours, const QString& against, double theirs,
                const QString& unit, const QString& ratio, double shown, const Aim& aim) {
  // Negative widths pad on the right and positive ones on the left, which lines up names and
  // numbers; longer text is not cut and pushes its row out.
  print(QStringLiteral("  %1 %2 | %3 %4 | %5 %6  %7")
            .arg(what, -46)
            .arg(value(ours, unit))
            .arg(against, -40)
            .arg(value(theirs, unit))
            .arg(ratio, 8)
            .arg(number(shown), 7)
            .arg(verdict(aim, shown)));
}

}  // namespace

void section(const QString& title) {
  QFile load(QStringLiteral("/proc/loadavg"));
  QByteArray average;
  // The first three fields are the averages over 1, 5 and 15 minutes; the rest of the line is
  // dropped. The brackets hold no figures if the file can't be opened.
  if (load.open(QIODevice::ReadOnly)) average = load.readAll().split(' ').mid(0, 3).join(' ');
  print(QStringLiteral("\n== %1 (load average %2)").arg(title, QString::fromLatin1(average)));
}

void note(const QString& text) {
  print(QStringLiteral("  ") + text);
}

void compare(const QString& what, double ours, const QString& against, double theirs,
             const QString& unit, const Aim& aim) {
  // With ours at 2 ms and theirs at 6 ms this shows 0.333, where speedUp shows 3.00, so an upper
  // bound suits one and a lower bound the other.
  sideBySide(what, ours, against, theirs, unit, QStringLiteral("ratio"),
             theirs != 0 ? ours / theirs : NAN, aim);
}

void speedUp(const QString& what, double ours, const QString& against, double theirs,
             const QString& unit, const Aim& aim) {
  sideBySide(what, ours, against, theirs, unit, QStringLiteral("speed-up"),
             ours != 0 ? theirs / ours : NAN, aim);
}

void figure(const QString& what, double v, const QString& unit, const Aim& aim) {
  print(QStringLiteral("  %1 %2 | %3").arg(what, -46).arg(value(v, unit)).arg(verdict(aim, v)));
}

}  // namespace yyf::bench
