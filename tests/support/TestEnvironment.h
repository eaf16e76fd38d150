#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

namespace testsupport {

// The private home folder this test process runs in (HOME and the XDG folders
// point inside it). Created fresh for every test process by the test main.
QString sandboxHome();

// `name` in the sandbox home, with no file there: the tests of one process
// share the sandbox, and a fixture's file starts fresh for each test.
QString freshSandboxFile(const QString &name);

// Where tests write pictures and other artefacts meant to be looked at.
QString outputDir(const QString &subfolder = {});

// Checked-in fixtures.
QString dataPath(const QString &relative);

// The file's bytes (empty when it cannot be read).
QByteArray readFile(const QString &path);
// Writes `bytes` as the whole file, creating its folder; a failure fails the test.
void writeFile(const QString &path, const QByteArray &bytes);

// True when the test runs inside a D-Bus session (the test script provides one).
bool haveSessionBus();

// Spins the Qt event loop until `done` holds or the timeout passes.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000);

// Moves the real pointer to a corner of the screen outside the window and
// waits until the window has seen it go. Tests on one X server share the
// pointer: one left over a lane or the canvas would hover or skim there.
bool movePointerOutside(const QWidget &window);

// Files this process holds open whose path contains `name`, wherever they lie now.
int openFilesNamed(const QString &name);

}  // namespace testsupport

#include <QColor>
#include <QRectF>
#include <QStringList>
#include <QUrl>

#include <ostream>

// Readable failure messages for the Qt values tests compare most.
inline void PrintTo(const QString &value, std::ostream *out) { *out << '"' << value.toStdString() << '"'; }
inline void PrintTo(const QStringList &value, std::ostream *out) {
  *out << '[' << value.join(QStringLiteral(", ")).toStdString() << ']';
}
inline void PrintTo(const QColor &value, std::ostream *out) { *out << value.name(QColor::HexArgb).toStdString(); }
inline void PrintTo(const QUrl &value, std::ostream *out) { *out << value.toString().toStdString(); }
inline void PrintTo(const QRectF &value, std::ostream *out) {
  *out << "QRectF(" << value.x() << ", " << value.y() << ", " << value.width() << " x " << value.height() << ')';
}

// Rows of test tables print as their name in test listings.
template <typename Row>
  requires requires(const Row &row) { row.name; }
void PrintTo(const Row &row, std::ostream *out) {
  *out << row.name;
}
