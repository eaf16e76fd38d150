#pragma once

#include "studio/model/RecordingStudioServices.h"

#include <QUrl>
#include <QWidget>

#include <memory>

class AppActivationPolicy;
class AppActivationPolicyGuard;
class CaptureLibraryEditorRegistration;
class EditorCloseGuard;
class EditorHeader;
class EditorPanel;
class GlassCapsuleButton;
class GlassCropBar;
class GlassIconButton;
class QLabel;
class RecordingStudioLookInspector;
class StudioInspector;
class RecordingStudioLookModel;
class RecordingStudioModel;
class SpringAnimator;
class StudioActionFooter;
class StudioExportController;
class StudioCanvas;
class StudioTimelineDock;
class WindowAccessor;

// The Studio window of one recording project: it makes the project's editor
// model, opens it and tears it down when the window goes. The header (title,
// crop, save, inspector toggle) runs across the top; below it the stage with
// the preview canvas and the timeline dock; the inspector at the right. A
// failed opening shows why instead of the stage and the dock.
class RecordingStudioWindow final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kInspectorWidth = 312;
  static constexpr int kFloatingFooterWidth = 300;

  // `policy` counts the window among the application's open windows while it shows.
  RecordingStudioWindow(const QUrl &url, const RecordingStudioServices &services, AppActivationPolicy &policy,
                        QWidget *parent = nullptr);
  ~RecordingStudioWindow() override;

  [[nodiscard]] QUrl url() const { return m_url; }
  [[nodiscard]] RecordingStudioModel &model() const { return *m_model; }
  [[nodiscard]] RecordingStudioLookModel &lookModel() const;
  // The look page's top while the inspector shows its look page.
  [[nodiscard]] RecordingStudioLookInspector *lookInspector() const;
  [[nodiscard]] StudioInspector *inspector() const { return m_inspector; }
  [[nodiscard]] StudioTimelineDock *dock() const { return m_dock; }
  [[nodiscard]] StudioExportController &exportController() const { return *m_export; }
  // The export footer floating over the stage while the inspector is hidden;
  // with the inspector shown, the one at the inspector's foot.
  [[nodiscard]] StudioActionFooter *actionFooter() const;
  [[nodiscard]] StudioCanvas *canvas() const { return m_canvas; }
  [[nodiscard]] EditorHeader *header() const { return m_header; }
  [[nodiscard]] EditorCloseGuard *closeGuard() const { return m_closeGuard; }
  [[nodiscard]] GlassIconButton *saveButton() const { return m_save; }
  [[nodiscard]] GlassCapsuleButton *cropButton() const { return m_crop; }
  [[nodiscard]] bool isInspectorPresented() const { return m_isInspectorPresented; }
  // Shows or hides the inspector; the whole layout follows along the window
  // spring (at once when motion is reduced).
  void setInspectorPresented(bool presented);
  // How far the inspector is in: 1 shown, 0 hidden, between while it slides.
  [[nodiscard]] double inspectorReveal() const;
  // How strongly the inspector is drawn: it fades in and out as it slides.
  [[nodiscard]] double inspectorOpacity() const;
  // The canvas's bottom reserve on its way to 72 points (inspector hidden or
  // cropping) or 0; the crop bar's and the floating footer's presence, 0…1.
  [[nodiscard]] double shownBottomReserve() const;
  [[nodiscard]] double cropBarPresence() const;
  [[nodiscard]] double floatingFooterPresence() const;
  [[nodiscard]] GlassCropBar *cropBar() const { return m_cropBar; }
  // What the opening left out of the edit, over the top of the stage until
  // clicked; null while there is nothing to tell.
  [[nodiscard]] QWidget *documentNoticeView() const { return m_documentNotice; }

  // "Recording · " and the date of a default project name, else the name.
  [[nodiscard]] static QString friendlyTitle(const QString &displayName);
  [[nodiscard]] QString windowTitleText() const;
  [[nodiscard]] QString windowSubtitle() const;
  // The delete command: removes the first selected item of the lanes.
  void deleteSelection();
  // Command-S: saves while there is something to save.
  void save();

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  void buildHeader();
  void installShortcuts();
  void configureCloseGuard();
  void windowChanged(QWidget *window);
  void showState();
  void refreshHeader();
  void refreshCrop();
  void refreshDocumentNotice();
  void layoutStage();
  // Starts the stage's springs towards the state's reserve and overlays.
  void followStage();

  QUrl m_url;
  const RecordingStudioServices m_services;
  RecordingStudioModel *m_model;
  std::unique_ptr<AppActivationPolicyGuard> m_policy;
  EditorCloseGuard *m_closeGuard;
  CaptureLibraryEditorRegistration *m_registration;
  WindowAccessor *m_accessor = nullptr;
  bool m_isInspectorPresented = true;
  bool m_dismissedShelf = false;
  bool m_askedForFrameOps = false;

  EditorHeader *m_header = nullptr;
  GlassCapsuleButton *m_crop = nullptr;
  GlassIconButton *m_save = nullptr;
  GlassIconButton *m_inspectorToggle = nullptr;
  QWidget *m_column;
  QWidget *m_stage;
  QWidget *m_workspace;
  StudioCanvas *m_canvas;
  GlassCropBar *m_cropBar = nullptr;
  QWidget *m_documentNotice = nullptr;
  QLabel *m_failure;
  StudioTimelineDock *m_dock;
  StudioInspector *m_inspector;
  EditorPanel *m_panel;
  QWidget *m_panelVeil;
  StudioExportController *m_export;
  StudioActionFooter *m_stageFooter;
  SpringAnimator *m_inspectorReveal;
  SpringAnimator *m_bottomReserve;
  SpringAnimator *m_cropBarPresence;
  SpringAnimator *m_footerPresence;
};
