#include "platform/ui/accessible_combo_box.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>

namespace yyf {

namespace {

const char kReadByName[] = "yyfReadByAccessibleName";

// What Qt's own interface offers for a drop-down list (the list it drops
// down as its one child, the actions that open it), with the accessible
// name as the name and the choice as the value and as the text a reader
// reads.
class AccessibleComboBox : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit AccessibleComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return choice();
    return QAccessibleWidget::text(t);  // the name and description the widget was given
  }

  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && child->object() == box()->view() ? 0 : -1;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QStringList actionNames() const override {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action != showMenuAction() && action != pressAction()) {
      QAccessibleWidget::doAction(action);  // focus, as a reader asks
      return;
    }
    if (box()->view()->isVisible())
      box()->hidePopup();
    else
      box()->showPopup();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  // The choice as read-only text without a caret or selection.
  QString text(int start, int end) const override {
    const QString whole = choice();
    if (end < 0 || end > whole.size()) end = int(whole.size());
    start = qBound(0, start, end);
    return whole.mid(start, end - start);
  }
  int characterCount() const override { return int(choice().size()); }
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 private:
  QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
  QString choice() const { return box()->currentIndex() < 0 ? QString() : box()->currentText(); }
};

QAccessibleInterface* namedComboBox(const QString&, QObject* object) {
  auto* box = qobject_cast<QComboBox*>(object);
  if (!box || !box->property(kReadByName).toBool()) return nullptr;
  return new AccessibleComboBox(box);
}

// The list a box drops down shows its choice as selected only while it is
// open; a reader asks it at any time.
void selectChoiceInList(QComboBox* box) {
  QItemSelectionModel* selection = box->view()->selectionModel();
  if (!selection) return;
  const QModelIndex choice =
      box->model()->index(box->currentIndex(), box->modelColumn(), box->rootModelIndex());
  if (choice.isValid())
    selection->setCurrentIndex(choice, QItemSelectionModel::ClearAndSelect);
  else
    selection->clear();
}

}  // namespace

void ReadByAccessibleName(QComboBox* box) {
  static const bool installed = [] {
    QAccessible::installFactory(namedComboBox);
    return true;
  }();
  (void)installed;
  box->setProperty(kReadByName, true);
  selectChoiceInList(box);
  QObject::connect(box, &QComboBox::currentIndexChanged, box, [box] { selectChoiceInList(box); });
  // Qt made the box's interface while the box was being built: drop it, so
  // the next query comes here.
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(box))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}  // namespace yyf
