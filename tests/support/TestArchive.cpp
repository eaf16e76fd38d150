#include "support/TestArchive.h"

#include <QFile>
#include <QLibrary>

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <sys/sysmacros.h>

namespace testsupport {

namespace {

// libarchive is opened when a test first writes an archive rather than
// linked, so that test processes start without it, as the application does.
struct TestArchiveWriterLibrary {
  QLibrary library{QStringLiteral("archive"), 13};
  bool complete = true;
  template <typename Function>
  Function resolved(const char *name) {
    const QFunctionPointer function = library.resolve(name);
    complete = complete && function;
    return reinterpret_cast<Function>(function);
  }
#define TEST_ARCHIVE_FUNCTION(name) decltype(&::name) name = resolved<decltype(&::name)>(#name)
  TEST_ARCHIVE_FUNCTION(archive_write_new);
  TEST_ARCHIVE_FUNCTION(archive_write_set_format_zip);
  TEST_ARCHIVE_FUNCTION(archive_write_set_format_pax_restricted);
  TEST_ARCHIVE_FUNCTION(archive_write_open_filename);
  TEST_ARCHIVE_FUNCTION(archive_error_string);
  TEST_ARCHIVE_FUNCTION(archive_entry_new);
  TEST_ARCHIVE_FUNCTION(archive_entry_set_pathname);
  TEST_ARCHIVE_FUNCTION(archive_entry_set_perm);
  TEST_ARCHIVE_FUNCTION(archive_entry_set_filetype);
  TEST_ARCHIVE_FUNCTION(archive_entry_set_size);
  TEST_ARCHIVE_FUNCTION(archive_entry_set_symlink);
  TEST_ARCHIVE_FUNCTION(archive_entry_set_hardlink);
  TEST_ARCHIVE_FUNCTION(archive_entry_set_rdev);
  TEST_ARCHIVE_FUNCTION(archive_write_header);
  TEST_ARCHIVE_FUNCTION(archive_write_data);
  TEST_ARCHIVE_FUNCTION(archive_entry_free);
  TEST_ARCHIVE_FUNCTION(archive_write_close);
  TEST_ARCHIVE_FUNCTION(archive_write_free);
#undef TEST_ARCHIVE_FUNCTION
};

}  // namespace

void writeTestArchive(const QString &archivePath, const QList<TestArchiveEntry> &entries, TestArchiveFormat format) {
  static TestArchiveWriterLibrary api;
  ASSERT_TRUE(api.complete) << "libarchive: " << api.library.errorString().toStdString();
  archive *writer = api.archive_write_new();
  if (format == TestArchiveFormat::zip)
    api.archive_write_set_format_zip(writer);
  else
    api.archive_write_set_format_pax_restricted(writer);
  ASSERT_EQ(api.archive_write_open_filename(writer, QFile::encodeName(archivePath).constData()), ARCHIVE_OK)
      << api.archive_error_string(writer);
  for (const TestArchiveEntry &item : entries) {
    archive_entry *entry = api.archive_entry_new();
    api.archive_entry_set_pathname(entry, item.path.toUtf8().constData());
    api.archive_entry_set_perm(entry, 0644);
    using Kind = TestArchiveEntry::Kind;
    switch (item.kind) {
      case Kind::file:
        api.archive_entry_set_filetype(entry, AE_IFREG);
        api.archive_entry_set_size(entry, item.data.size());
        break;
      case Kind::directory:
        api.archive_entry_set_filetype(entry, AE_IFDIR);
        api.archive_entry_set_perm(entry, 0755);
        break;
      case Kind::symlink:
        api.archive_entry_set_filetype(entry, AE_IFLNK);
        api.archive_entry_set_symlink(entry, item.linkTarget.toUtf8().constData());
        break;
      case Kind::hardlink:
        api.archive_entry_set_filetype(entry, AE_IFREG);
        api.archive_entry_set_hardlink(entry, item.linkTarget.toUtf8().constData());
        break;
      case Kind::characterDevice:
        api.archive_entry_set_filetype(entry, AE_IFCHR);
        api.archive_entry_set_rdev(entry, makedev(1, 3));
        break;
    }
    EXPECT_GE(api.archive_write_header(writer, entry), ARCHIVE_WARN) << api.archive_error_string(writer);
    if (item.kind == Kind::file && !item.data.isEmpty())
      api.archive_write_data(writer, item.data.constData(), size_t(item.data.size()));
    api.archive_entry_free(entry);
  }
  api.archive_write_close(writer);
  api.archive_write_free(writer);
}

}  // namespace testsupport
