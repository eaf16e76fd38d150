#pragma once

#include "capture/CaptureHotkeyAction.h"
#include "library/CaptureLibraryItem.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class CaptureCoordinator;
class CaptureLibraryIndex;
class CaptureLibraryInspector;
class CaptureLibraryModel;
class CaptureLibraryThumbnails;
class LibraryNeighbours;
class LibraryCollectionView;
class QLabel;
class QLineEdit;
class QSplitter;
class QStackedWidget;
class QVBoxLayout;
class RecordingBarPresenter;
class ScreenRecordingManager;
class UpdaterManager;
class UserDefaults;

// The library window: a sidebar of scopes, the collection of visible items
// with its toolbar, status bar, sort offer, notice and empty states, and the
// inspector of the selection. Bound to the application's library model and index;
// keeps its own settings in the user defaults.
class CaptureLibraryView final : public QWidget {
  Q_OBJECT
public:
  // The index's progress in the status bar changes at most this often.
  static constexpr int kCountsPauseMs = 250;

  // `capture` takes the captures its menus and empty states start; "Record
  // Screen" opens `recordingBar`'s picker while `recorder` is idle.
  // `updater`: the application's updater owner, whose newer version the
  // sidebar offers; none shows no offer.
  CaptureLibraryView(CaptureLibraryModel &model, CaptureLibraryIndex &index, CaptureLibraryThumbnails &thumbnails,
                     UserDefaults &defaults, CaptureCoordinator &capture, ScreenRecordingManager &recorder,
                     RecordingBarPresenter &recordingBar, LibraryNeighbours &neighbours, UpdaterManager *updater = nullptr,
                     QWidget *parent = nullptr);
  ~CaptureLibraryView() override;

  // Moves the model's scope through the sidebar's scopes by `offset` rows.
  void moveScope(int offset);
  [[nodiscard]] std::vector<CaptureLibraryScope> sidebarScopes() const;
  [[nodiscard]] QString scopeTitle() const;
  [[nodiscard]] QString hotkey(CaptureHotkeyAction action) const;
  [[nodiscard]] bool showsSortOffer() const;
  [[nodiscard]] CaptureLibraryLayout layout() const;
  void setLayout(CaptureLibraryLayout layout);
  [[nodiscard]] bool inspectorVisible() const;
  void setInspectorVisible(bool visible);
  // Which of loading, collection or empty state the browser shows.
  enum class Browser { loading, collection, empty };
  [[nodiscard]] Browser browser() const;
  [[nodiscard]] LibraryCollectionView &collection() { return *m_collection; }
  [[nodiscard]] CaptureLibraryInspector &inspector() { return *m_inspector; }
  [[nodiscard]] QString statusText() const;
  [[nodiscard]] QString statusProgressText() const;
  [[nodiscard]] QLineEdit &searchField() { return *m_search; }
  // The alert on screen for the model's rename, move to the Trash or failure; null when none.
  [[nodiscard]] QMessageBox *alert() const { return m_alert; }

protected:
  void showEvent(QShowEvent *event) override;
  void changeEvent(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  struct Parts;
  struct SidebarSection;
  void build();
  // The parts of the window, each built in the file that keeps it up.
  void buildSidebar();
  void buildToolbar(QVBoxLayout *detailColumn);
  void buildBrowser(QVBoxLayout *detailColumn);
  void buildNotice();
  [[nodiscard]] std::vector<SidebarSection> sidebarSections() const;
  void refreshSidebar();
  void refreshDetail();
  void refreshToolbar();
  void refreshStatus();
  void refreshNotice();
  void refreshAlerts();
  void pushCollection();
  void settingChanged(const QString &key);

  CaptureLibraryModel &m_model;
  CaptureLibraryIndex &m_index;
  CaptureLibraryThumbnails &m_thumbnails;
  UserDefaults &m_defaults;
  CaptureCoordinator &m_capture;
  ScreenRecordingManager &m_recorder;
  RecordingBarPresenter &m_recordingBar;
  LibraryNeighbours &m_neighbours;
  UpdaterManager *m_updater;
  std::unique_ptr<Parts> m_parts;
  LibraryCollectionView *m_collection = nullptr;
  CaptureLibraryInspector *m_inspector = nullptr;
  QLineEdit *m_search = nullptr;
  QPointer<QMessageBox> m_alert;
};
