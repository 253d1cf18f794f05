#include "platform/ui/title_lines.h"

#include <QFontMetrics>
#include <QTextLayout>

namespace yyf {

namespace {

// Where a title whose first fitting characters are text.left(fitting) had
// better break: before the extension, else after a separator, so long as the
// rest still fits on the second line; else where the line is full.
int naturalBreak(const QString& text, int fitting, const QFontMetrics& metrics, int width) {
  if (fitting >= text.size()) return fitting;
  const auto restFits = [&](int at) { return metrics.horizontalAdvance(text.mid(at)) <= width; };
  const int extension = int(text.lastIndexOf(QLatin1Char('.')));
  if (extension > 0 && extension <= fitting && restFits(extension)) return extension;
  for (int at = fitting; at > 0; --at) {
    const QChar before = text.at(at - 1);
    const bool separator = before == QLatin1Char('_') || before == QLatin1Char('-') ||
                           before == QLatin1Char('.') || before.isSpace();
    if (separator) return restFits(at) ? at : fitting;
  }
  return fitting;
}

}  // namespace

QStringList titleLines(const QString& text, const QFont& font, int width) {
  QTextLayout layout(text, font);
  QTextOption wrap;
  wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(wrap);
  layout.beginLayout();
  QTextLine first = layout.createLine();
  if (!first.isValid()) {
    layout.endLayout();
    return {};
  }
  first.setLineWidth(width);
  const int fitting = first.textLength();
  layout.endLayout();
  const QFontMetrics metrics(font);
  const int cut = naturalBreak(text, fitting, metrics, width);
  QStringList lines{text.left(cut)};
  const QString rest = text.mid(cut);
  if (!rest.isEmpty()) lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
  return lines;
}

}  // namespace yyf
