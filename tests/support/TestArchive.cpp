#include "support/TestArchive.h"

#include <QFile>
#include <QLibrary>

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <sys/sysmacros.h>
#include <zlib.h>

#include <algorithm>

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
  TEST_ARCHIVE_FUNCTION(archive_entry_sparse_add_entry);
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
        api.archive_entry_set_size(entry, std::max<qint64>(item.data.size(), item.sparseSize));
        if (item.sparseSize > item.data.size()) api.archive_entry_sparse_add_entry(entry, 0, item.data.size());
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

namespace {

void appendLittleEndian(QByteArray &bytes, quint64 value, int width) {
  for (int i = 0; i < width; ++i) bytes.append(char((value >> (8 * i)) & 0xFF));
}

}  // namespace

void writeZipBomb(const QString &archivePath, qint64 expandedBytes) {
  constexpr qint64 kChunk = qint64(1) << 20;
  ASSERT_EQ(expandedBytes % kChunk, 0);
  ASSERT_LT(expandedBytes, qint64(1) << 32);
  // One MiB of zeros, raw deflate, ended by a full flush: a run of blocks that
  // refers to nothing before it, so repeating it is still a valid stream.
  const QByteArray zeros(kChunk, '\0');
  z_stream stream{};
  ASSERT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
  QByteArray chunk(kChunk, '\0');
  stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
  stream.avail_in = uInt(zeros.size());
  stream.next_out = reinterpret_cast<Bytef *>(chunk.data());
  stream.avail_out = uInt(chunk.size());
  ASSERT_EQ(deflate(&stream, Z_FULL_FLUSH), Z_OK);
  ASSERT_EQ(stream.avail_in, 0u);
  chunk.resize(chunk.size() - qsizetype(stream.avail_out));
  deflateEnd(&stream);

  const qint64 count = expandedBytes / kChunk;
  QByteArray data;
  data.reserve(chunk.size() * count + 2);
  const uLong chunkCrc = crc32(0, reinterpret_cast<const Bytef *>(zeros.constData()), uInt(zeros.size()));
  uLong crc = 0;
  for (qint64 i = 0; i < count; ++i) {
    data.append(chunk);
    crc = i == 0 ? chunkCrc : crc32_combine(crc, chunkCrc, z_off_t(kChunk));
  }
  data.append("\x03\x00", 2);  // an empty final block

  const QByteArray name("zeros.png");
  QByteArray zip;
  const auto header = [&](quint32 signature, bool central) {
    appendLittleEndian(zip, signature, 4);
    if (central) appendLittleEndian(zip, 20, 2);  // made by
    appendLittleEndian(zip, 20, 2);               // needed
    appendLittleEndian(zip, 0, 2);                // flags
    appendLittleEndian(zip, 8, 2);                // deflate
    appendLittleEndian(zip, 0, 2);                // time
    appendLittleEndian(zip, 0x21, 2);             // 1980-01-01
    appendLittleEndian(zip, crc, 4);
    appendLittleEndian(zip, quint64(data.size()), 4);
    appendLittleEndian(zip, quint64(expandedBytes), 4);
    appendLittleEndian(zip, quint64(name.size()), 2);
    appendLittleEndian(zip, 0, 2);  // extra
    if (central) {
      appendLittleEndian(zip, 0, 2);  // comment
      appendLittleEndian(zip, 0, 2);  // disk
      appendLittleEndian(zip, 0, 2);  // internal attributes
      appendLittleEndian(zip, 0, 4);  // external attributes
      appendLittleEndian(zip, 0, 4);  // local header at 0
    }
    zip.append(name);
  };
  header(0x04034b50, false);
  zip.append(data);
  const qint64 directory = zip.size();
  header(0x02014b50, true);
  const qint64 directorySize = zip.size() - directory;
  appendLittleEndian(zip, 0x06054b50, 4);
  appendLittleEndian(zip, 0, 2);
  appendLittleEndian(zip, 0, 2);
  appendLittleEndian(zip, 1, 2);
  appendLittleEndian(zip, 1, 2);
  appendLittleEndian(zip, quint64(directorySize), 4);
  appendLittleEndian(zip, quint64(directory), 4);
  appendLittleEndian(zip, 0, 2);

  QFile file(archivePath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(zip), zip.size());
}

}  // namespace testsupport
