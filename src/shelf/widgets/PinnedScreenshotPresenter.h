#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

class CaptureShelfPresenter;
class PinnedPanel;
class UserDefaults;

// Pins captures to the screen: each pin is a frameless picture of the capture
// floating above ordinary windows until the user closes it. Several may be
// open; each new one opens 28 points right of and below the last. GUI thread.
class PinnedScreenshotPresenter final : public QObject {
  Q_OBJECT
public:
  // A new pin puts `shelf`'s panel back above it. The pins save in the format
  // `defaults` holds; the store outlives the presenter.
  PinnedScreenshotPresenter(CaptureShelfPresenter &shelf, const UserDefaults &defaults, QObject *parent = nullptr);
  ~PinnedScreenshotPresenter() override;

  // Opens a pin of the image file; nothing when it cannot be read.
  void pin(const QUrl &url);

  // The pins open now, oldest first.
  [[nodiscard]] QList<PinnedPanel *> panels() const;

private:
  void close(PinnedPanel *panel);

  CaptureShelfPresenter &m_shelf;
  const UserDefaults &m_defaults;
  QList<QPointer<PinnedPanel>> m_panels;
};
