#include "platform/ui/drawing_panel.h"

#include <QFrame>
#include <QPainter>

namespace yyf {

DrawingPanel::DrawingPanel(const QColor& background, bool border, QWidget* parent)
    : QWidget(parent), background_(background) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The border lies just outside the panel, so every pixel of the panel
  // stays drawable.
  if (border && parent) {
    outline_ = new QFrame(parent);
    outline_->setFrameStyle(QFrame::Box | QFrame::Plain);
    outline_->setLineWidth(1);
    outline_->lower();
  }
}

void DrawingPanel::fitCanvas() {
  // Hidden panels get no resize events, so the canvas follows the size here.
  // It has the screen's pixel density, so drawings stay sharp on HiDPI
  // screens while every coordinate stays in logical pixels.
  const qreal ratio = devicePixelRatioF();
  if (canvas_.deviceIndependentSize() == QSizeF(size()) && canvas_.devicePixelRatio() == ratio)
    return;
  const QImage old = canvas_;
  canvas_ = QImage(size() * ratio, QImage::Format_RGB32);
  canvas_.setDevicePixelRatio(ratio);
  canvas_.fill(background_);
  // Moved to a screen of another density, the drawing is kept until the
  // owner draws it again.
  if (!old.isNull() && old.deviceIndependentSize() == QSizeF(size())) {
    QPainter painter(&canvas_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), old);
  }
}

void DrawingPanel::clear() {
  fitCanvas();
  canvas_.fill(background_);
  update();
}

void DrawingPanel::drawDashedFrame(const QRect& rect) {
  fitCanvas();
  if (rect.isEmpty()) return;
  QPainter painter(&canvas_);
  // Dashes of four pixels and gaps of three, whole pixels at every density.
  const QColor grey(0x80, 0x80, 0x80);
  const auto dashes = [&](QPoint from, QPoint step, int length) {
    for (int i = 0; i < length; ++i)
      if (i % 7 < 4) painter.fillRect(QRect(from + step * i, QSize(1, 1)), grey);
  };
  dashes(rect.topLeft(), QPoint(1, 0), rect.width());
  dashes(rect.bottomLeft(), QPoint(1, 0), rect.width());
  dashes(rect.topLeft(), QPoint(0, 1), rect.height());
  dashes(rect.topRight(), QPoint(0, 1), rect.height());
  update();
}

void DrawingPanel::drawRectangle(int left, int top, int right, int bottom) {
  fitCanvas();
  if (right <= left || bottom <= top) return;
  QPainter painter(&canvas_);
  const QRect area(QPoint(left, top), QPoint(right - 1, bottom - 1));
  painter.fillRect(area, Qt::white);
  // The outline as four one-pixel strips: one logical pixel wide at every
  // pixel density.
  painter.fillRect(QRect(area.left(), area.top(), area.width(), 1), Qt::black);
  painter.fillRect(QRect(area.left(), area.bottom(), area.width(), 1), Qt::black);
  painter.fillRect(QRect(area.left(), area.top(), 1, area.height()), Qt::black);
  painter.fillRect(QRect(area.right(), area.top(), 1, area.height()), Qt::black);
  update();
}

void DrawingPanel::drawLine(const QLine& line, const QColor& colour) {
  fitCanvas();
  QPainter painter(&canvas_);
  // As a strip of whole pixels: one logical pixel wide at every density.
  painter.fillRect(QRect(line.p1(), line.p2()).normalized(), colour);
  update();
}

void DrawingPanel::drawPicture(const QImage& picture, int left, int top, int width, int height) {
  fitCanvas();
  if (picture.isNull() || width <= 0 || height <= 0) return;
  QPainter painter(&canvas_);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.drawImage(QRect(left, top, width, height), picture);
  update();
}

void DrawingPanel::paintEvent(QPaintEvent*) {
  fitCanvas();
  QPainter painter(this);
  painter.drawImage(0, 0, canvas_);
}

void DrawingPanel::resizeEvent(QResizeEvent*) {
  // A resized panel starts blank; its owner draws it again.
  fitCanvas();
  placeOutline();
}

void DrawingPanel::moveEvent(QMoveEvent*) {
  placeOutline();
}

void DrawingPanel::placeOutline() {
  if (!outline_) return;
  outline_->setGeometry(geometry().adjusted(-1, -1, 1, 1));
  outline_->setVisible(isVisibleTo(parentWidget()));
}

}  // namespace yyf
