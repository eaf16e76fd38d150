#pragma once

#include <QList>
#include <QUrl>

// Where the quick panel's recents and the images dropped on the mascot open.
// GUI thread.
class PoboEditors {
public:
  virtual ~PoboEditors() = default;

  virtual void annotate(const QUrl &image) = 0;
  virtual void editVideo(const QUrl &projectOrMovie) = 0;
  virtual void openImages(const QList<QUrl> &images) = 0;
};
