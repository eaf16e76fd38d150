#include "ApplicationPalette.h"

#include "platform/Appearance.h"
#include "ui/Palette.h"

#include <QApplication>
#include <QStyle>

namespace ApplicationPalette {

QPalette forAppearance(bool dark, const QPalette &light) {
  if (!dark) return light;
  const QColor window = Palette::panel().resolve(true);
  const QColor base = Palette::page().resolve(true);
  const QColor text = Palette::label().resolve(true);
  const QColor disabledText = Palette::disabledLabel().resolve(true);
  const QColor accent = Palette::accent().resolve(true);
  const QColor control = window.lighter(125);

  QPalette palette;
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, window);
  palette.setColor(QPalette::ToolTipBase, window);
  palette.setColor(QPalette::ToolTipText, text);
  palette.setColor(QPalette::PlaceholderText, Palette::tertiaryLabel().resolve(true));
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Button, control);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::BrightText, Qt::white);
  palette.setColor(QPalette::Light, control.lighter(130));
  palette.setColor(QPalette::Midlight, control.lighter(115));
  palette.setColor(QPalette::Mid, control.darker(130));
  palette.setColor(QPalette::Dark, control.darker(160));
  palette.setColor(QPalette::Shadow, Qt::black);
  palette.setColor(QPalette::Highlight, accent);
  palette.setColor(QPalette::HighlightedText, Palette::onAccent().resolve(true));
  palette.setColor(QPalette::Link, accent);
  palette.setColor(QPalette::LinkVisited, accent.darker(120));
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, disabledText);
  return palette;
}

void follow() {
  static bool following = false;
  if (following) return;
  following = true;
  const auto apply = [] {
    const QPalette light = QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
    QApplication::setPalette(forAppearance(Appearance::shared().isDark(), light));
  };
  apply();
  QObject::connect(&Appearance::shared(), &Appearance::changed, qApp, apply);
}

}  // namespace ApplicationPalette
