#pragma once

#include <QUrl>

#include <functional>
#include <optional>

class QString;
class QWidget;
enum class ScreenshotExportFormat;

// The file dialogs an annotation window asks the user through. Each shows
// itself over `parent` and returns at once; the choice arrives later through
// `done`, none when cancelled. GUI thread.
class AnnotationFileDialogs {
public:
  using FileChoice = std::function<void(std::optional<QUrl>)>;

  virtual ~AnnotationFileDialogs() = default;

  // Where a copy in `format` goes, proposing `proposedName`.
  virtual void chooseCopyDestination(QWidget *parent, const QString &proposedName, ScreenshotExportFormat format,
                                     FileChoice done) = 0;
  // Which picture becomes the wallpaper.
  virtual void chooseWallpaper(QWidget *parent, FileChoice done) = 0;
};
