#include "core/main_window.h"

#include "platform/ui/accessible_combo_box.h"

#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace yyf {

namespace {

enum Flag : unsigned { Visible = 1, Hidden = 2, Enabled = 4, Disabled = 8, TabStop = 16 };

template <typename W>
W* place(W* widget, const char* name, int left, int top, int width, int height, unsigned flags) {
  widget->setObjectName(QString::fromUtf8(name));
  widget->setGeometry(left, top, width, height);
  widget->setVisible(!(flags & Hidden));
  widget->setEnabled(!(flags & Disabled));
  widget->setFocusPolicy((flags & TabStop) ? Qt::StrongFocus : Qt::NoFocus);
  return widget;
}

QLabel* label(QWidget* parent, const char* name, int left, int top, int width, int height,
              const char* text) {
  auto* widget = new QLabel(QString::fromUtf8(text), parent);
  widget->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return place(widget, name, left, top, width, height, Visible);
}

QPushButton* button(QWidget* parent, const char* name, int left, int top, int width, int height,
                    const char* caption, unsigned flags) {
  return place(new QPushButton(QString::fromUtf8(caption), parent), name, left, top, width, height,
               flags);
}

CheckBox* checkBox(QWidget* parent, const char* name, int left, int top, int width, int height,
                   const char* caption) {
  auto* box = new CheckBox(QString::fromUtf8(caption), parent);
  box->setChecked(true);
  return place(box, name, left, top, width, height, Visible | Enabled | TabStop);
}

EditBox* editBox(QWidget* parent, const char* name, int left, int top, int width, int height,
                 const char* text, EditBox::InputFilter filter) {
  auto* box = new EditBox(filter, parent);
  box->setText(QString::fromUtf8(text));  // the definition's text raises no event
  return place(box, name, left, top, width, height, Visible | Enabled | TabStop);
}

ComboBox* comboBox(QWidget* parent, const char* name, int left, int top, int width, int height,
                   std::initializer_list<const char*> items, int selected) {
  auto* box = new ComboBox(parent);
  for (const char* item : items) box->addItem(QString::fromUtf8(item));
  box->writeSelection(selected);
  return place(box, name, left, top, width, height, Visible | Enabled | TabStop);
}

RadioButton* radioButton(QWidget* parent, const char* name, int left, int top, int width,
                         int height, const char* caption, bool checked) {
  auto* radio = new RadioButton(QString::fromUtf8(caption), parent);
  radio->writeChecked(checked);
  return place(radio, name, left, top, width, height, Visible | Enabled | TabStop);
}

// What a screen reader says for a control; a label beside a field becomes
// its buddy, so the reader ties the two together.
void name(QWidget* widget, const char* spoken, QLabel* label = nullptr) {
  widget->setAccessibleName(QString::fromUtf8(spoken));
  if (auto* list = qobject_cast<QComboBox*>(widget)) ReadByAccessibleName(list);
  if (label) label->setBuddy(widget);
}

}  // namespace

MainWindow::MainWindow() {
  using Filter = EditBox::InputFilter;
  setWindowTitle(QString::fromUtf8("印影坊2022"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  resize(kOuterWidth, kOuterHeight);

  // The components sit on a client area of the defined size that scrolls
  // inside the window where the screen is too small for it; the status bar
  // stays docked along the window's bottom edge.
  scroller_ = new QScrollArea(this);
  scroller_->setFrameShape(QFrame::NoFrame);
  scroller_->setFocusPolicy(Qt::NoFocus);
  scroller_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  client_ = new QWidget;
  client_->resize(kOuterWidth, kOuterHeight);
  scroller_->setWidget(client_);
  QWidget* const client = client_;

  // The settings group comes 31st but parents components 2 to 30.
  分组框1 = new QGroupBox(client);
  QGroupBox* group = 分组框1;

  按钮顺时针90度 = button(client, "按钮顺时针90度", 672, 280, 104, 32, "顺时针90度旋转",
                          Visible | Enabled | TabStop);
  选择框_显示边框 = checkBox(group, "选择框_显示边框", 128, 184, 71, 24, "显示边框");
  选择框_显示边框->putCaptionLeft();
  标签10 = label(group, "标签10", 8, 184, 40, 24, "份数：");
  编辑框_份数 = editBox(group, "编辑框_份数", 51, 187, 40, 20, "1", Filter::Integer);
  编辑框_份数->attachSpinner();
  选择框_自动旋转 = checkBox(group, "选择框_自动旋转", 124, 156, 68, 24, "自动旋转");
  按钮_打印机设置 =
      button(group, "按钮_打印机设置", 64, 40, 80, 22, "打印机设置", Visible | Disabled | TabStop);
  按钮_下一张 =
      button(group, "按钮_下一张", 96, 344, 80, 22, "下一张", Visible | Disabled | TabStop);
  按钮_上一张 =
      button(group, "按钮_上一张", 8, 344, 80, 22, "上一张", Visible | Disabled | TabStop);
  编辑框_右边距 = editBox(group, "编辑框_右边距", 160, 313, 40, 24, "0.5", Filter::Decimal);
  标签9 = label(group, "标签9", 112, 312, 40, 24, "右边距：");
  编辑框_左边距 = editBox(group, "编辑框_左边距", 56, 313, 40, 24, "0.5", Filter::Decimal);
  标签8 = label(group, "标签8", 8, 312, 40, 24, "左边距：");
  编辑框_下边距 = editBox(group, "编辑框_下边距", 160, 281, 40, 24, "0.5", Filter::Decimal);
  标签7 = label(group, "标签7", 112, 280, 40, 24, "下边距：");
  标签6 = label(group, "标签6", 8, 280, 40, 24, "上边距：");
  编辑框_上边距 = editBox(group, "编辑框_上边距", 56, 281, 40, 24, "0.5", Filter::Decimal);
  标签5 = label(group, "标签5", 8, 208, 40, 24, "位置：");
  组合框_纸张1 = comboBox(group, "组合框_纸张1", 51, 211, 152, 20, {"居中", "靠左", "靠右"}, 0);
  按钮_打印 = button(group, "按钮_打印", 44, 381, 80, 32, "打印", Visible | Enabled | TabStop);
  标签2 = label(group, "标签2", 5, 40, 40, 24, "打印机：");
  组合框_打印机 = comboBox(group, "组合框_打印机", 8, 64, 192, 20, {"A4", "A6（10×15）"}, -1);
  标签4 = label(group, "标签4", 5, 16, 56, 24, "打印方案：");
  组合框_打印方案 =
      comboBox(group, "组合框_打印方案", 64, 18, 136, 24,
               {"铺满", "标准一寸", "标准二寸", "小二寸", "大二寸", "三寸", "五寸", "原图"}, 0);
  标签3 = label(group, "标签3", 5, 244, 40, 24, "边距：");
  选择框_统一边距 = checkBox(group, "选择框_统一边距", 47, 247, 97, 24, "统一边距(cm)");
  编辑框_统一边距 = editBox(group, "编辑框_统一边距", 144, 246, 48, 24, "0.5", Filter::Decimal);
  单选框_横向 = radioButton(group, "单选框_横向", 70, 156, 49, 24, "横向", false);
  单选框_纵向 = radioButton(group, "单选框_纵向", 16, 156, 49, 24, "纵向", true);
  标签1 = label(group, "标签1", 5, 122, 40, 24, "纸张：");
  组合框_纸张 = comboBox(group, "组合框_纸张", 48, 125, 152, 20, {"A4", "A6（10×15）"}, 0);
  place(group, "分组框1", 960, 237, 208, 419, Visible);
  画板_效果图 =
      place(new DrawingPanel(Qt::white, true, client), "画板_效果图", 0, 232, 600, 424, Visible);
  画板_缩略图 = place(new DrawingPanel(palette().color(QPalette::Button), false, client),
                      "画板_缩略图", 224, 136, 82, 82, Hidden);
  状态条 = new StatusBar({100, 70, 300, 80, 0}, this);
  状态条->setObjectName(QStringLiteral("状态条"));
  状态条->setPaneText(1, QString::fromUtf8("图片像素："));
  状态条->setPaneText(3, QString::fromUtf8("缩放比例："));
  超级列表框_文件 = place(new FileListView(client), "超级列表框_文件", 203, 5, 973, 224,
                          Visible | Enabled | TabStop);
  目录框1 = place(new FolderTree(client), "目录框1", 0, 32, 200, 198, Visible | Enabled | TabStop);
  驱动器框1 = place(new DriveBox(client), "驱动器框1", 0, 5, 200, 30, Visible | Enabled | TabStop);

  name(按钮顺时针90度, "顺时针90度旋转");
  name(选择框_显示边框, "显示边框");
  name(编辑框_份数, "份数", 标签10);
  name(编辑框_份数->spinnerUp(), "份数加一");
  name(编辑框_份数->spinnerDown(), "份数减一");
  name(选择框_自动旋转, "自动旋转");
  name(按钮_打印机设置, "打印机设置");
  name(按钮_下一张, "下一张");
  name(按钮_上一张, "上一张");
  name(编辑框_右边距, "右边距（厘米）", 标签9);
  name(编辑框_左边距, "左边距（厘米）", 标签8);
  name(编辑框_下边距, "下边距（厘米）", 标签7);
  name(编辑框_上边距, "上边距（厘米）", 标签6);
  name(组合框_纸张1, "位置", 标签5);
  name(按钮_打印, "打印");
  name(组合框_打印机, "打印机", 标签2);
  name(组合框_打印方案, "打印方案", 标签4);
  name(选择框_统一边距, "统一边距");
  name(编辑框_统一边距, "统一边距（厘米）", 标签3);
  name(单选框_横向, "横向");
  name(单选框_纵向, "纵向");
  name(组合框_纸张, "纸张", 标签1);
  name(分组框1, "打印设置");
  name(画板_效果图, "页面预览");
  name(画板_缩略图, "缩略图");
  name(状态条, "状态栏");
  name(超级列表框_文件, "图片文件");
  name(目录框1, "文件夹");
  name(驱动器框1, "驱动器");

  // Tab follows the window from the top left: the browsing column and the
  // list, the rotate button, then the settings top to bottom, row by row.
  const QWidget* const order[] = {
      驱动器框1,       目录框1,       超级列表框_文件, 按钮顺时针90度, 组合框_打印方案,
      按钮_打印机设置, 组合框_打印机, 组合框_纸张,     单选框_纵向,    单选框_横向,
      选择框_自动旋转, 编辑框_份数,   选择框_显示边框, 组合框_纸张1,   选择框_统一边距,
      编辑框_统一边距, 编辑框_上边距, 编辑框_下边距,   编辑框_左边距,  编辑框_右边距,
      按钮_上一张,     按钮_下一张,   按钮_打印};
  for (std::size_t k = 1; k < std::size(order); ++k)
    setTabOrder(const_cast<QWidget*>(order[k - 1]), const_cast<QWidget*>(order[k]));
}

void MainWindow::fitOuterSize() {
  // The outer size counts the frame the window manager adds. The manager
  // frames the window only after it is first shown: the window fits again,
  // and centres again the first time, once the frame is known.
  QMargins frame;
  if (QWindow* window = windowHandle()) frame = window->frameMargins();
  const bool centre = fittedFrame_.isNull();
  fittedFrame_ = frame;
  const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
  const QSize defined = QSize(kOuterWidth, kOuterHeight) - frameSize;
  client_->setFixedSize(defined - QSize(0, 状态条->sizeHint().height()));
  // On a screen too small for it the window takes what the screen has and
  // its content scrolls; its title bar stays on the screen.
  const QRect available = screen() ? screen()->availableGeometry() : QRect(QPoint(), defined);
  normalSize_ = defined.boundedTo(available.size() - frameSize);
  // Not a minimum equal to the maximum: window managers would then offer no
  // maximise button. The size is kept fixed by resizeEvent instead.
  setMinimumSize(normalSize_);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  resize(normalSize_);
  if (!centre) return;
  const QSize outer = normalSize_ + frameSize;
  move(available.left() + qMax(0, (available.width() - outer.width()) / 2),
       available.top() + qMax(0, (available.height() - outer.height()) / 2));
}

void MainWindow::refitToFrame() {
  if (!placed_ || windowState() != Qt::WindowNoState || !windowHandle()) return;
  if (windowHandle()->frameMargins() != fittedFrame_) fitOuterSize();
}

void MainWindow::keepNormalSize() {
  if (placed_ && windowState() == Qt::WindowNoState && size() != normalSize_) resize(normalSize_);
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!placed_) {
    placed_ = true;
    fitOuterSize();
  }
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Back from maximised, the window takes its own size again.
  if (event->type() == QEvent::WindowStateChange)
    QTimer::singleShot(0, this, &MainWindow::keepNormalSize);
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (event->spontaneous()) QTimer::singleShot(0, this, &MainWindow::refitToFrame);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int barHeight = 状态条->sizeHint().height();
  状态条->setGeometry(0, height() - barHeight, width(), barHeight);
  scroller_->setGeometry(0, 0, width(), height() - barHeight);
  // The border cannot resize the window: a size the window manager gives
  // outside of maximising goes back to the window's own, once the manager
  // has also said whether it maximised the window.
  if (event->spontaneous()) {
    QTimer::singleShot(0, this, &MainWindow::refitToFrame);
    QTimer::singleShot(150, this, &MainWindow::keepNormalSize);
  }
}

}  // namespace yyf
