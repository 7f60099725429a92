// SPDX-License-Identifier: GPL-3.0-or-later
#include "table_accessible.h"

#include "form1.h"
#include "skill_bar.h"

#include <QAccessibleWidget>

namespace {

// Presents a SkillBar to a screen reader as a slider with Qt's value interface; it keeps no state
// of its own, so every value and range is read from or written to the bar itself.
class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit SliderAccessible(SkillBar* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

    // Answers a request for the value interface with itself; any other kind is answered as a plain
    // widget would answer it.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }
    // The value text is the bar's number in plain digits (40 reads as "40"); every other text
    // comes from the widget.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return QString::number(bar()->value());
        }
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return bar()->value(); }
    // A value that does not convert to an integer becomes 0 through toInt, and the bar then holds
    // it within its own range.
    void setCurrentValue(const QVariant& value) override { bar()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return bar()->minimum(); }
    QVariant minimumStepSize() const override { return bar()->singleStep(); }

  private:
    SkillBar* bar() const { return static_cast<SkillBar*>(widget()); }
};

} // namespace

// Chosen by class name alone, which is what the static casts rest on; nullptr leaves every other
// class to Qt's own factories.
QAccessibleInterface* tableAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("Form1")) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    if (className == QLatin1String("SkillBar")) {
        return new SliderAccessible(static_cast<SkillBar*>(object));
    }
    return nullptr;
}
