#pragma once

#include <QString>

#include <functional>

namespace testsupport {

// The private home folder this test process runs in (HOME and the XDG folders
// point inside it). Created fresh for every test process by the test main.
QString sandboxHome();

// Where tests write pictures and other artefacts meant to be looked at.
QString outputDir(const QString &subfolder = {});

// Checked-in fixtures.
QString dataPath(const QString &relative);

// Spins the Qt event loop until `done` holds or the timeout passes.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000);

}  // namespace testsupport

#include <ostream>

// Rows of test tables print as their name in test listings.
template <typename Row>
  requires requires(const Row &row) { row.name; }
void PrintTo(const Row &row, std::ostream *out) {
  *out << row.name;
}
