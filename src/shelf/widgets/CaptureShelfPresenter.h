#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>

class CaptureShelf;
class CaptureShelfPanel;
class PreviewWindowCaptureExclusion;
class QTimer;
class ShelfEditorOpeners;
class UserDefaults;

// Owns the shelf's panel: makes it when a capture is shown, places it on the
// right display and edge (again when the edge setting or the screens change),
// brings it to the front without taking the focus, and closes it once the
// shelf holds no card. It also keeps the two editor openers through which
// everything that shows a capture opens an editor for it. While a capture of
// `captures` runs, the panel is not brought up: it would be in the picture;
// it comes once the capture is over. GUI thread.
class CaptureShelfPresenter final : public QObject {
  Q_OBJECT
public:
  CaptureShelfPresenter(CaptureShelf &shelf, UserDefaults &defaults, ShelfEditorOpeners &editors,
                        PreviewWindowCaptureExclusion *captures = nullptr, QObject *parent = nullptr);
  ~CaptureShelfPresenter() override;

  // Opens the annotation editor on an image file, or the recording editor on a movie or a project folder.
  [[nodiscard]] ShelfEditorOpeners &editors() const { return m_editors; }
  // The display the panel is placed on; none means the active screen.
  std::optional<quint32> targetDisplayID;

  // Makes the panel when missing, places it on the display (the active one
  // when none is given) and brings it to the front; during a capture, once it ends.
  void show(std::optional<quint32> displayID);
  // Frames an existing panel on the target display at the configured edge.
  void applyPlacement();
  // Closes the panel once the shelf is empty and the last card has slid out.
  void closeIfEmpty();
  // Puts an existing panel back above the other floating panels (Quick Look,
  // pins): the shelf stands above them all, and X11 stacks windows that stay
  // on top by the order they were raised.
  void keepAbove();

  [[nodiscard]] CaptureShelfPanel *panel() const;

Q_SIGNALS:
  // The empty shelf's panel is about to go; what floats beside it goes too.
  void panelClosing();

private:
  void closeNow();

  CaptureShelf &m_shelf;
  UserDefaults &m_defaults;
  ShelfEditorOpeners &m_editors;
  QPointer<PreviewWindowCaptureExclusion> m_captures;
  // The display of a show asked for during a capture (none: the active one).
  std::optional<std::optional<quint32>> m_heldShow;
  QPointer<CaptureShelfPanel> m_panel;
  QTimer *m_closeAfterSlide;
};
