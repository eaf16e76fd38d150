#pragma once

#include <QUrl>

// The editors that everything showing a capture opens it in; the application
// implements it with its windows. GUI thread.
class ShelfEditorOpeners {
public:
  virtual ~ShelfEditorOpeners() = default;

  // Opens the annotation editor on an image file.
  virtual void annotate(const QUrl &file) = 0;
  // Opens the recording editor on a movie or a project folder.
  virtual void editVideo(const QUrl &movie) = 0;
};
