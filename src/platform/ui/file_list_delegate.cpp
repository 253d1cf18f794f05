/*
 * Paints one list item by hand: the style supplies the cell background and focus frame, while
 * icon, title band and text are placed here. Everything runs off one copied option, and the title
 * lines from titleLines set both the band size and the text positions, so the two stay aligned.
 */
#include "platform/ui/file_list_delegate.h"

#include "platform/ui/title_lines.h"

#include <QApplication>
#include <QPainter>

namespace yyf {

void FileListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QWidget* widget = opt.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  const bool selected = opt.state & QStyle::State_Selected;
  // The style would highlight where its own layout puts the text; the
  // highlight goes behind the title as it is drawn here instead.
  QStyleOptionViewItem panel = opt;
  panel.state &= ~QStyle::State_Selected;
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, widget);

  const QRect iconRect(opt.rect.left() + (opt.rect.width() - kIconEdge) / 2,
                       opt.rect.top() + kGap / 2, kIconEdge, kIconEdge);
  if (!opt.icon.isNull())
    opt.icon.paint(painter, iconRect, Qt::AlignCenter, selected ? QIcon::Selected : QIcon::Normal);

  const QFontMetrics metrics(opt.font);
  // The same width wraps the title and bounds its drawing: a 100 pixel cell gives 96, two pixels
  // clear on either side.
  const int width = opt.rect.width() - kGap;
  const QStringList lines = titleLines(opt.text, opt.font, width);
  const QPalette::ColorGroup group =
      opt.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
  // QRect::bottom() is the last row inside the rectangle, hence the + 1. In a cell starting at 0
  // the icon covers 2 to 81 and the title starts at 86.
  int top = iconRect.bottom() + 1 + kGap;
  painter->save();
  if (selected && !lines.isEmpty()) {
    int widest = 0;
    for (const QString& line : lines) widest = qMax(widest, metrics.horizontalAdvance(line));
    // A widest line of 60 gives a band of 64, starting 18 pixels into a 100 pixel cell.
    const int bandWidth = qMin(widest + kGap, opt.rect.width());
    const int bandHeight = int(lines.size() - 1) * metrics.lineSpacing() + metrics.height();
    painter->fillRect(QRect(opt.rect.left() + (opt.rect.width() - bandWidth) / 2, top - 1,
                            bandWidth, bandHeight + 2),
                      opt.palette.brush(group, QPalette::Highlight));
  }
  painter->setFont(opt.font);
  painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
  for (const QString& line : lines) {
    painter->drawText(QRect(opt.rect.left() + kGap / 2, top, width, metrics.height()),
                      Qt::AlignHCenter | Qt::AlignTop, line);
    top += metrics.lineSpacing();
  }
  painter->restore();
  if (opt.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(opt);
    focus.rect = opt.rect;
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
  }
}

}  // namespace yyf
