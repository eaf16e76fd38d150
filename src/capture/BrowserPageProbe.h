#pragma once

#include "capture/CaptureSource.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Finds the address of the browser page a text capture was taken from. The
// browser is named by the capture's source; its current tab's title and
// address are asked for and accepted only when the title occurs in the
// captured window's title.
namespace BrowserPageProbe {

struct TabTerms {
  QString tabTerm;
  QString titleProperty;
  bool operator==(const TabTerms &) const = default;
};

using Completion = std::function<void(const std::optional<QString> &)>;
// Asks a browser for its current tab; answers "<title>\n<address>" or nothing.
using TabQuery = std::function<void(const QString &browser, const TabTerms &terms, QObject *context, Completion done)>;

// The browsers that can be asked, by the window class that names them (exact match).
[[nodiscard]] std::optional<TabTerms> tabTerms(const QString &browser);

// The address in a query's output ("<title>\n<address>"), when it is a web
// address and its title occurs in the captured window's title.
[[nodiscard]] std::optional<QString> pageURL(const QString &output, const std::optional<QString> &windowTitle);

// Calls `done` on `context`'s thread with the page address, or nothing.
void pageURL(const std::optional<CaptureSource> &source, QObject *context, Completion done);
// The same with another query (tests).
void pageURL(const std::optional<CaptureSource> &source, QObject *context, Completion done, const TabQuery &query);

// Runs a program and answers its standard output when it exits with status 0;
// a program still running after `timeoutMs` is terminated and answers nothing.
// Output that is not UTF-8 answers nothing.
void run(const QString &program, const QStringList &arguments, QObject *context, Completion done,
         int timeoutMs = 60000);

// The tab query of this platform. Linux browsers offer no dependable way to
// read another program's current tab, so it answers nothing at once.
void queryCurrentTab(const QString &browser, const TabTerms &terms, QObject *context, Completion done);

}  // namespace BrowserPageProbe
