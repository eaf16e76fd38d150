#pragma once

// The editors a shelf panel opens, as the lists of what each was asked to open.
#include "shelf/widgets/ShelfEditorOpeners.h"

#include <QList>
#include <QUrl>

namespace testsupport {

class FakeShelfEditorOpeners final : public ShelfEditorOpeners {
public:
  void annotate(const QUrl &file) override { annotated.append(file); }
  void editVideo(const QUrl &movie) override { editedVideos.append(movie); }

  QList<QUrl> annotated;
  QList<QUrl> editedVideos;
};

}  // namespace testsupport
