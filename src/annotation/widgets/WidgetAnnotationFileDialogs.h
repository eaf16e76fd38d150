#pragma once

#include "annotation/AnnotationFileDialogs.h"

// The toolkit's own file dialogs, window-modal on the annotation window.
class WidgetAnnotationFileDialogs final : public AnnotationFileDialogs {
public:
  void chooseCopyDestination(QWidget *parent, const QString &proposedName, ScreenshotExportFormat format,
                             FileChoice done) override;
  void chooseWallpaper(QWidget *parent, FileChoice done) override;
};
