#pragma once

#include <memory>

class QNetworkAccessManager;

// The network access of the wallpaper downloads and the photo search, made at
// its first use: a process's first network access manager sets up Qt's
// network stack (half a megabyte resident), which a launch that never goes
// online need not hold. GUI thread.
class AnnotationNetwork final {
public:
  AnnotationNetwork();
  ~AnnotationNetwork();
  AnnotationNetwork(const AnnotationNetwork &) = delete;
  AnnotationNetwork &operator=(const AnnotationNetwork &) = delete;

  [[nodiscard]] QNetworkAccessManager &manager();

private:
  std::unique_ptr<QNetworkAccessManager> m_manager;
};
