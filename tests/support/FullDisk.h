#pragma once

// A folder whose file system can be made full, for tests of what a write does
// when the disk runs out. Where the test may mount (it runs as root), the
// folder is a small tmpfs of its own, and filling it shrinks the file system
// to what it holds: a write then fails with ENOSPC, as on a real full disk.
// Elsewhere the folder is an ordinary one and filling it sets this process's
// file-size limit to 0 (RLIMIT_FSIZE, inherited by child processes): a write
// then fails with EFBIG, anywhere in the process. Either way no new byte
// reaches a file until `release()` or the end of the object.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace testsupport {

class FullDisk {
public:
  // `folder` is created when missing; anything in it is hidden while the
  // tmpfs is mounted over it.
  explicit FullDisk(QString folder) : m_folder(std::move(folder)) {
    QDir().mkpath(m_folder);
    if (::geteuid() == 0) {
      const QByteArray target = QFile::encodeName(m_folder);
      m_mounted = ::mount("glimmora-test", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                          "size=8m,mode=0755") == 0;
    }
  }
  ~FullDisk() {
    release();
    if (m_mounted) ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
  }
  FullDisk(const FullDisk &) = delete;
  FullDisk &operator=(const FullDisk &) = delete;

  [[nodiscard]] const QString &folder() const { return m_folder; }

  void fill() {
    if (m_full) return;
    m_full = true;
    if (m_mounted) {
      struct statvfs info {};
      ::statvfs(QFile::encodeName(m_folder).constData(), &info);
      const unsigned long long used = (info.f_blocks - info.f_bfree) * info.f_frsize;
      // Shrunk to what it holds (size=0 would mean no limit at all, so an
      // empty one falls back to the file-size limit, as does a kernel that
      // will not shrink it).
      const QByteArray options = "size=" + QByteArray::number(used);
      if (used > 0 && ::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr,
                              MS_REMOUNT | MS_NOSUID | MS_NODEV, options.constData()) == 0)
        return;
    }
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &m_previousLimit);
    rlimit limit = m_previousLimit;
    limit.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    m_limited = true;
  }

  void release() {
    if (!m_full) return;
    m_full = false;
    if (m_limited) {
      ::setrlimit(RLIMIT_FSIZE, &m_previousLimit);
      std::signal(SIGXFSZ, m_previousHandler);
      m_limited = false;
    } else if (m_mounted) {
      ::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV, "size=8m");
    }
  }

private:
  QString m_folder;
  bool m_mounted = false;
  bool m_full = false;
  bool m_limited = false;
  rlimit m_previousLimit{};
  void (*m_previousHandler)(int) = nullptr;
};

}  // namespace testsupport
