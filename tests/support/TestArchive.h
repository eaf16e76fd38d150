#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace testsupport {

// One entry of an archive made for a test, hostile ones included.
struct TestArchiveEntry {
  enum class Kind { file, directory, symlink, hardlink, characterDevice };
  QString path;
  QByteArray data;
  Kind kind = Kind::file;
  QString linkTarget;
  // A file whose `data` is followed by a hole up to this apparent size (tar only).
  qint64 sparseSize = 0;
};

enum class TestArchiveFormat { zip, tar };

// Writes the entries as given (no path cleaning); a failure fails the test.
void writeTestArchive(const QString &archivePath, const QList<TestArchiveEntry> &entries,
                      TestArchiveFormat format = TestArchiveFormat::zip);

// A zip of one file of `expandedBytes` zeros (a whole number of MiB) that
// deflate packs about a thousandfold, written without compressing it all.
void writeZipBomb(const QString &archivePath, qint64 expandedBytes);

}  // namespace testsupport
