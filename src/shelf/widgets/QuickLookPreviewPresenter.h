#pragma once

#include "shelf/QuickLookContent.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUrl>

#include <memory>
#include <optional>

class CaptureShelfPresenter;
class QScreen;
class QThreadPool;
class QuickLookPanel;

// The Quick Look panel of the application: shows a still or plays a
// movie at a readable size, expands to fill most of the screen and back, and
// hands the file to its editor. Files are read off the GUI thread; the newest
// request wins. GUI thread.
class QuickLookPreviewPresenter final : public QObject {
  Q_OBJECT
public:
  // Places itself beside `shelf`'s panel, keeps that panel above it, opens
  // editors through its openers and closes when that panel closes.
  explicit QuickLookPreviewPresenter(CaptureShelfPresenter &shelf, QObject *parent = nullptr);
  ~QuickLookPreviewPresenter() override;

  // Previews `url`; "Open with Glimmora" hands `editorURL` (else `url`) to
  // its editor. Returns at once; the panel shows once the file is read.
  void show(const QUrl &url, const std::optional<QUrl> &editorURL = std::nullopt);
  // Closes the panel and forgets the request; safe when nothing is shown.
  void dismiss();
  void toggleExpanded();
  // Dismisses, then opens the editor of what was shown.
  void openInEditor();

  [[nodiscard]] QuickLookPanel *panel() const;
  [[nodiscard]] bool isVisible() const;
  // The file most recently asked for and not dismissed (set before it is read).
  [[nodiscard]] std::optional<QUrl> previewURL() const { return m_previewURL; }
  [[nodiscard]] const std::optional<QuickLookContent> &content() const { return m_content; }
  [[nodiscard]] bool isExpanded() const { return m_isExpanded; }
  // True while a file is being read.
  [[nodiscard]] bool isLoading() const { return m_isLoading; }

Q_SIGNALS:
  // The panel was shown with new content, expanded, shrunk or dismissed.
  void presented();
  void dismissed();

private:
  void present(QuickLookContent content, const QUrl &editorURL);
  [[nodiscard]] QScreen *targetScreen() const;
  // The screen's free area, less the shelf's column when the shelf shows there.
  [[nodiscard]] QRect roomBesideShelf(QScreen *screen) const;
  [[nodiscard]] QuickLookPanel *makePanel();
  // The window manager raises the panel when it activates it, whenever it
  // gets to that; the shelf goes back on top once the panel is active.
  void keepShelfAbove();

  CaptureShelfPresenter &m_shelf;
  QPointer<QuickLookPanel> m_panel;
  std::optional<QUrl> m_previewURL;
  std::optional<QuickLookContent> m_content;
  QUrl m_editorURL;
  quint64 m_request = 0;
  bool m_isLoading = false;
  bool m_isExpanded = false;
  std::optional<QRect> m_frameBeforeExpanding;
  // Decodes the previews apart from Qt's global pool, which painting waits on.
  std::unique_ptr<QThreadPool> m_loading;
};
