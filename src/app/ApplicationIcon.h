#pragma once

#include <QObject>
#include <QString>

// The application's window icon, set when the first window of the task bar
// (a main window or a dialog) shows: drawing it from its SVG loads the SVG
// engine and renders the icon at every size (some 600 kB resident), which the
// floating panels of a login launch, all kept out of the task bar, have no
// use for. Windows shown before it take it up when it is set.
class ApplicationIcon final : public QObject {
  Q_OBJECT
public:
  // Watches the whole application from here on. GUI thread only.
  explicit ApplicationIcon(QString iconPath, QObject *parent = nullptr);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QString m_iconPath;
};
