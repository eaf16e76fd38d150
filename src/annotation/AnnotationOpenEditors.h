#pragma once

class QUrl;

// The files open in an editor window, which the library and the shelf will
// not delete. GUI thread.
class AnnotationOpenEditors {
public:
  virtual ~AnnotationOpenEditors() = default;

  // The file counts as open from now on.
  virtual void addOpenEditor(const QUrl &file) = 0;
  // The file no longer counts as open, once for each add.
  virtual void removeOpenEditor(const QUrl &file) = 0;
};
