#pragma once

// What an annotation window reaches of the shelf, the library's open-editor
// list and the file dialogs, as recorders that a test reads and answers.
#include "annotation/AnnotationFileDialogs.h"
#include "annotation/AnnotationOpenEditors.h"
#include "annotation/AnnotationShelf.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace testsupport {

// Records each update of a shelf card and answers with whether a card showed the capture.
class FakeAnnotationShelf final : public AnnotationShelf {
public:
  struct Update {
    QUrl original;
    QUrl history;
    bool addsIfMissing = false;
  };

  bool applyAnnotation(const QUrl &original, const QUrl &history, bool addsIfMissing) override {
    updates.append({original, history, addsIfMissing});
    return hasCard;
  }
  void showShelf() override { ++shown; }

  QList<Update> updates;
  // What every update answers: no card by default, as with no shelf at all.
  bool hasCard = false;
  int shown = 0;
};

// The files counted as open, once for each add.
class FakeOpenEditors final : public AnnotationOpenEditors {
public:
  void addOpenEditor(const QUrl &file) override { open.append(file); }
  void removeOpenEditor(const QUrl &file) override { open.removeOne(file); }

  QList<QUrl> open;
};

// Records who asked and what was proposed, and answers each dialog at once
// with what the test set (none cancels).
class FakeAnnotationFileDialogs final : public AnnotationFileDialogs {
public:
  void chooseCopyDestination(QWidget *parent, const QString &proposedName, ScreenshotExportFormat,
                             FileChoice done) override {
    asker = parent;
    proposed = proposedName;
    if (whileAsking) whileAsking();
    done(copyAnswer);
  }
  void chooseWallpaper(QWidget *parent, FileChoice done) override {
    asker = parent;
    if (whileAsking) whileAsking();
    done(wallpaperAnswer);
  }

  std::optional<QUrl> copyAnswer;
  std::optional<QUrl> wallpaperAnswer;
  QWidget *asker = nullptr;
  QString proposed;
  // What happens while a dialog is open, before it answers; a test that
  // changes nothing meanwhile leaves it empty.
  std::function<void()> whileAsking;
};

}  // namespace testsupport
