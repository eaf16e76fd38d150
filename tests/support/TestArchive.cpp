#include "support/TestArchive.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <sys/sysmacros.h>

namespace testsupport {

void writeTestArchive(const QString &archivePath, const QList<TestArchiveEntry> &entries, TestArchiveFormat format) {
  archive *writer = archive_write_new();
  if (format == TestArchiveFormat::zip)
    archive_write_set_format_zip(writer);
  else
    archive_write_set_format_pax_restricted(writer);
  ASSERT_EQ(archive_write_open_filename(writer, QFile::encodeName(archivePath).constData()), ARCHIVE_OK)
      << archive_error_string(writer);
  for (const TestArchiveEntry &item : entries) {
    archive_entry *entry = archive_entry_new();
    archive_entry_set_pathname(entry, item.path.toUtf8().constData());
    archive_entry_set_perm(entry, 0644);
    using Kind = TestArchiveEntry::Kind;
    switch (item.kind) {
      case Kind::file:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_size(entry, item.data.size());
        break;
      case Kind::directory:
        archive_entry_set_filetype(entry, AE_IFDIR);
        archive_entry_set_perm(entry, 0755);
        break;
      case Kind::symlink:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_symlink(entry, item.linkTarget.toUtf8().constData());
        break;
      case Kind::hardlink:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_hardlink(entry, item.linkTarget.toUtf8().constData());
        break;
      case Kind::characterDevice:
        archive_entry_set_filetype(entry, AE_IFCHR);
        archive_entry_set_rdev(entry, makedev(1, 3));
        break;
    }
    EXPECT_GE(archive_write_header(writer, entry), ARCHIVE_WARN) << archive_error_string(writer);
    if (item.kind == Kind::file && !item.data.isEmpty())
      archive_write_data(writer, item.data.constData(), size_t(item.data.size()));
    archive_entry_free(entry);
  }
  archive_write_close(writer);
  archive_write_free(writer);
}

}  // namespace testsupport
