#include "AppearanceScope.h"

#include "platform/Appearance.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char *kForcedDark = "glimmoraForcedDark";
}

namespace AppearanceScope {

bool isDark(const QWidget *widget) {
  for (const QWidget *w = widget; w; w = w->parentWidget()) {
    const QVariant forced = w->property(kForcedDark);
    if (forced.isValid()) return forced.toBool();
  }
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
