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
  if (canvas_.size() == size()) return;
  canvas_ = QImage(size(), QImage::Format_RGB32);
  canvas_.fill(background_);
}

void DrawingPanel::clear() {
  fitCanvas();
  canvas_.fill(background_);
  update();
}

void DrawingPanel::drawRectangle(int left, int top, int right, int bottom) {
  fitCanvas();
  if (right <= left || bottom <= top) return;
  QPainter painter(&canvas_);
  painter.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), Qt::white);
  painter.setPen(QPen(Qt::black, 0));
  painter.drawRect(QRect(QPoint(left, top), QPoint(right - 2, bottom - 2)));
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
