/*
 * Makes chosen combo boxes report their accessible name as name and the current item as value. A
 * property marks each chosen box; the factory, which Qt asks for an interface, answers only for
 * marked ones and leaves other objects to Qt.
 */
#include "platform/ui/accessible_combo_box.h"

#include <QAccessibleWidget>
#include <QComboBox>

namespace yyf {

namespace {

const char kReadByName[] = "yyfReadByAccessibleName";

class AccessibleComboBox : public QAccessibleWidget {
 public:
  explicit AccessibleComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return box()->currentText();
    return QAccessibleWidget::text(t);  // the name and description the widget was given
  }

  QStringList actionNames() const override {
    return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& action) override {
    if (action == showMenuAction() || action == pressAction()) {
      box()->showPopup();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  // The constructor takes only a QComboBox, so the cast holds.
  QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* namedComboBox(const QString&, QObject* object) {
  auto* box = qobject_cast<QComboBox*>(object);
  if (!box || !box->property(kReadByName).toBool()) return nullptr;
  return new AccessibleComboBox(box);
}

}  // namespace

void ReadByAccessibleName(QComboBox* box) {
  // One factory serves every box, so only the first call installs it.
  static const bool installed = [] {
    QAccessible::installFactory(namedComboBox);
    return true;
  }();
  (void)installed;
  // Set before the old interface goes: the factory tests this property when it is asked for the
  // new one.
  box->setProperty(kReadByName, true);
  // Qt made the box's interface while the box was being built: drop it, so
  // the next query comes here.
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(box))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}  // namespace yyf
