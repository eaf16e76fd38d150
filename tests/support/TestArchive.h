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
};

enum class TestArchiveFormat { zip, tar };

// Writes the entries as given (no path cleaning); a failure fails the test.
void writeTestArchive(const QString &archivePath, const QList<TestArchiveEntry> &entries,
                      TestArchiveFormat format = TestArchiveFormat::zip);

}  // namespace testsupport
