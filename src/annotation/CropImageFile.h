#pragma once

#include <QUrl>

// A temporary image the crop made (a cut, or the copy of an image before its
// first cut): removed when the last of the undo steps and image states that
// hold it lets it go. Thread-safety: GUI thread only.
class CropImageFile final {
public:
  explicit CropImageFile(QUrl url) : m_url(std::move(url)) {}
  ~CropImageFile();
  CropImageFile(const CropImageFile &) = delete;
  CropImageFile &operator=(const CropImageFile &) = delete;

  [[nodiscard]] const QUrl &url() const { return m_url; }

private:
  QUrl m_url;
};
