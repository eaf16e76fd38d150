#pragma once

// Finds the texts a user can read in a window (titles, labels, buttons,
// tooltips, accessible names, menu actions) that name keys the way another
// platform does ("⌘S", "⌥", "Cmd+S") instead of the desktop's words, or that
// name that platform itself ("on this Mac", "in Finder").
#include "ui/KitLabel.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

namespace testsupport {

inline bool namesMacKeys(const QString &text) {
  static const QRegularExpression pattern(QStringLiteral("[⌘⌥⌃⇧⎋⏎]|\\bCmd\\b|\\bCommand[-+]|\\bMac\\b|\\bmacOS\\b|\\bFinder\\b"));
  return pattern.match(text).hasMatch();
}

// Every offending text under `root`, each with the object it came from.
inline QStringList macKeyNamesIn(const QWidget &root) {
  QStringList found;
  const auto check = [&found](const QObject &owner, const QString &text) {
    if (namesMacKeys(text)) found << owner.metaObject()->className() + QStringLiteral(": ") + text;
  };
  QList<const QWidget *> widgets{&root};
  for (const QWidget *child : root.findChildren<QWidget *>()) widgets << child;
  for (const QWidget *widget : widgets) {
    for (const QString &text : {widget->windowTitle(), widget->toolTip(), widget->statusTip(), widget->whatsThis(),
                                widget->accessibleName(), widget->accessibleDescription()})
      check(*widget, text);
    if (const auto *label = qobject_cast<const QLabel *>(widget)) check(*label, label->text());
    if (const auto *label = qobject_cast<const KitLabel *>(widget)) check(*label, label->text());
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) check(*button, button->text());
    for (const QAction *action : widget->actions()) {
      check(*action, action->text());
      check(*action, action->toolTip());
    }
  }
  return found;
}

}  // namespace testsupport
