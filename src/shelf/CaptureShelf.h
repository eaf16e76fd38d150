#pragma once

#include "capture/PreviewMediaKind.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

// The shelf of recent captures. Until the shelf lands it keeps no cards: a new
// capture only runs the after-capture actions that open an editor.
class CaptureShelf final : public QObject {
  Q_OBJECT
public:
  static CaptureShelf &shared();

  void add(const QUrl &url);
  void addVideo(const QUrl &url);
  void dismissVideo(const QUrl &url);
  void show(const QUrl &existing, PreviewMediaKind kind);

  // Cards that were never saved.
  [[nodiscard]] QList<QUrl> unsavedItems() const { return {}; }
};

// The shelf's floating panel and the callbacks its cards use to open editors.
class CaptureShelfPresenter final : public QObject {
  Q_OBJECT
public:
  static CaptureShelfPresenter &shared();

  std::function<void(const QUrl &)> onAnnotate;
  std::function<void(const QUrl &)> onEditVideo;
  std::optional<quint32> targetDisplayID;

  void show(std::optional<quint32> displayID);
  void applyPlacement() {}
};
