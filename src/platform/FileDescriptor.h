#pragma once

#include <unistd.h>

#include <utility>

// An open file descriptor, closed when it goes out of scope. Any thread.
class FileDescriptor {
public:
  explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileDescriptor(const FileDescriptor &) = delete;
  FileDescriptor &operator=(const FileDescriptor &) = delete;

  [[nodiscard]] int get() const { return m_fd; }
  [[nodiscard]] bool isOpen() const { return m_fd >= 0; }
  // Closes now; false when the last writes did not make it.
  bool close() {
    const int fd = std::exchange(m_fd, -1);
    return fd < 0 || ::close(fd) == 0;
  }

private:
  int m_fd;
};
