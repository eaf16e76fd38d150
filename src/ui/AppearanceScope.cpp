#include "AppearanceScope.h"

#include "platform/Appearance.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char *kForcedDark = "glimmoraForcedDark";
}

namespace AppearanceScope {

bool isDark(const QWidget *widget) {
  // Asked at every paint of every widget: a widget's own dynamic properties
  // are read without a search of its class's declared properties by name.
  for (const QWidget *w = widget; w; w = w->parentWidget())
    if (w->dynamicPropertyNames().contains(kForcedDark)) return w->property(kForcedDark).toBool();
  return Appearance::shared().isDark();
}

void setForcedDark(QWidget *widget, std::optional<bool> dark) {
  widget->setProperty(kForcedDark, dark ? QVariant(*dark) : QVariant());
  widget->update();
  for (QWidget *child : widget->findChildren<QWidget *>()) child->update();
}

void repaintOnChange(QWidget *widget) {
  QObject::connect(&Appearance::shared(), &Appearance::changed, widget, [widget] { widget->update(); });
}

}  // namespace AppearanceScope
