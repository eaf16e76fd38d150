#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QObject;

// Opens a web page or a file with the desktop's program for it and tells,
// later, whether a program took it. The desktop's opener (xdg-open) says so
// by its exit status, also when it exists but finds no browser; an opener
// still running after a grace period has handed the page to a program that
// stays, which counts as opened. GUI thread; `done` is called once, on the
// GUI thread, unless `context` goes first.
class DesktopOpener {
public:
  // `opener`: the program to run with the address; empty finds xdg-open.
  explicit DesktopOpener(QString opener = {}, int graceMs = 5000);

  void open(const QUrl &url, QObject *context, std::function<void(bool opened)> done) const;

private:
  QString m_opener;
  int m_graceMs;
};
