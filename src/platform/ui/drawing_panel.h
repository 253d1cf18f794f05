#pragma once

#include <QImage>
#include <QWidget>

class QFrame;

namespace yyf {

// A panel that draws into an off-screen image and repaints from it, so what
// was drawn stays when the window is uncovered. Coordinates are pixels.
class DrawingPanel : public QWidget {
  Q_OBJECT

 public:
  DrawingPanel(const QColor& background, bool border, QWidget* parent);

  void clear();
  // GDI rectangle: outline with the 1-pixel pen on columns left and
  // right - 1 and rows top and bottom - 1, the inside filled with the brush.
  void drawRectangle(int left, int top, int right, int bottom);
  // A light grey dashed outline, one pixel wide, on the rectangle's edge rows and columns.
  void drawDashedFrame(const QRect& rect);
  // A line one pixel wide from one point to the other, both drawn; level or upright.
  void drawLine(const QLine& line, const QColor& colour);
  // The picture scaled smoothly to width × height at (left, top).
  void drawPicture(const QImage& picture, int left, int top, int width, int height);

  // The off-screen image: the panel's whole client area at natural size, in
  // device pixels at the screen's pixel ratio.
  const QImage& canvas() {
    fitCanvas();
    return canvas_;
  }
  QColor background() const { return background_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void fitCanvas();
  void placeOutline();

  QColor background_;
  QImage canvas_;
  QFrame* outline_ = nullptr;
};

}  // namespace yyf
