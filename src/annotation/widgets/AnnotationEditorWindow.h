#pragma once

#include "annotation/widgets/AnnotationEditorCollaborators.h"
#include "annotation/widgets/AnnotationEditorInspector.h"
#include "desktop/GlimmoraPreferences.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AnnotationCanvas;
class AnnotationFileDialogs;
class AnnotationOpenEditors;
class AnnotationShelf;
class AnnotationEditorModel;
class AnnotationKeyCommandHandler;
class AnnotationToolDock;
class AppActivationPolicy;
class AppActivationPolicyGuard;
class EditorCloseGuard;
class EditorHeader;
class EditorPanel;
class EditorToast;
class GlassActionCapsule;
class GlassCapsuleButton;
class GlassCropBar;
class GlassIconButton;
class QTimer;
class WindowAccessor;

// The window in which one capture is annotated: the canvas column with its
// header, tool dock and status chrome, and the inspector with its footer. It
// owns the editor model of the capture for as long as it exists, and carries
// out save, Done, save a copy, crop and the close prompt.
class AnnotationEditorWindow final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kInspectorWidth = 320;
  static constexpr int kSaveFlashMs = 1400;
  static constexpr int kErrorToastMs = 5000;
  static constexpr int kInfoToastMs = 2600;

  // `model` is the capture's editor model, built with the application's services;
  // `shelf` gets the committed edit, `openEditors` the capture while the window
  // shows, and `dialogs` ask where a copy goes and which wallpaper to use;
  // `policy` counts the window, and tucks the shelf away, while it shows.
  AnnotationEditorWindow(const QUrl &url, const AnnotationEditorCollaborators &collaborators, AnnotationShelf &shelf,
                         AnnotationOpenEditors &openEditors, AnnotationFileDialogs &dialogs, AppActivationPolicy &policy,
                         std::unique_ptr<AnnotationEditorModel> model, QWidget *parent = nullptr);
  ~AnnotationEditorWindow() override;

  [[nodiscard]] QUrl url() const { return m_url; }
  [[nodiscard]] AnnotationEditorModel &model() { return *m_model; }
  [[nodiscard]] AnnotationCanvas *canvas() const { return m_canvas; }
  [[nodiscard]] EditorHeader *header() const { return m_header; }
  [[nodiscard]] AnnotationToolDock *toolDock() const { return m_dock; }
  [[nodiscard]] GlassCropBar *cropBar() const { return m_cropBar; }
  [[nodiscard]] AnnotationEditorInspector *inspector() const { return m_inspector; }
  [[nodiscard]] GlassIconButton *saveButton() const { return m_save; }
  [[nodiscard]] GlassIconButton *inspectorToggle() const { return m_inspectorToggle; }
  [[nodiscard]] GlassIconButton *headerSaveAsButton() const { return m_headerSaveAs; }
  [[nodiscard]] GlassCapsuleButton *headerDoneButton() const { return m_headerDone; }
  [[nodiscard]] GlassIconButton *footerSaveAsButton() const { return m_footerSaveAs; }
  [[nodiscard]] GlassActionCapsule *footerDoneButton() const { return m_footerDone; }
  [[nodiscard]] EditorCloseGuard &closeGuard() const { return *m_closeGuard; }

  struct Toast {
    QString text;
    bool isError = false;
    bool operator==(const Toast &) const = default;
  };
  [[nodiscard]] std::optional<Toast> toastMessage() const;
  // The toast on screen, if any.
  [[nodiscard]] QWidget *toastView() const;
  [[nodiscard]] bool isBusy() const;
  [[nodiscard]] bool hasImage() const;
  [[nodiscard]] bool isSaving() const { return m_isSaving; }
  [[nodiscard]] bool isFinishing() const { return m_isFinishing; }
  [[nodiscard]] bool saveFlash() const { return m_saveFlash; }
  [[nodiscard]] bool isInspectorPresented() const { return m_isInspectorPresented; }
  [[nodiscard]] std::optional<AnnotationEditorFocusedField> focusedField() const { return m_focusedField; }
  void setFocusedField(std::optional<AnnotationEditorFocusedField> field);
  [[nodiscard]] QString headerTitle() const;
  [[nodiscard]] QString headerSubtitle() const;

  // The window's actions.
  void saveEdits();
  void finishEditing();
  void saveAs();
  void pickCustomWallpaper();
  void enterCrop();
  void exitCrop();
  void applyCropAction();
  void clearToast();
  void toggleInspector();
  // How far the inspector panel is in view: 0 hidden, 1 in full.
  [[nodiscard]] double inspectorReveal() const;
  // How far the bottom chrome has come into its crop or drawing form: 1 settled.
  [[nodiscard]] double cropMorphProgress() const;

Q_SIGNALS:
  // A save, Done or copy ended (for those who wait on it).
  void actionFinished();

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  class CanvasColumn;
  void buildHeader();
  void buildChrome();
  void runCommand(int command);
  void configureCloseGuard();
  void windowChanged(QWidget *window);
  void dismissWindow();
  void modelChanged(int property);
  void refreshStage();
  void refreshHeader();
  void refreshChrome();
  void refreshToast();
  void layoutColumn();
  void applyInspectorReveal();
  void fadeIn(QWidget *toast);
  void fadeOut(QWidget *toast);
  void applyCropMorph();
  void setBusyFlag(bool &flag, bool value);
  [[nodiscard]] std::optional<QUrl> titleURL() const;
  void morph(const std::function<void()> &change);

  QUrl m_url;
  std::unique_ptr<AnnotationEditorModel> m_model;
  std::unique_ptr<AppActivationPolicyGuard> m_policy;
  AnnotationEditorCollaborators m_collaborators;
  AnnotationShelf &m_shelf;
  AnnotationOpenEditors &m_openEditors;
  AnnotationFileDialogs &m_dialogs;
  EditorCloseGuard *m_closeGuard;
  WindowAccessor *m_accessor = nullptr;
  bool m_isInspectorPresented = true;
  bool m_isFinishing = false;
  bool m_isSaving = false;
  bool m_saveFlash = false;
  std::optional<AnnotationEditorFocusedField> m_focusedField;
  std::optional<QUrl> m_registeredURL;

  QWidget *m_column = nullptr;
  QWidget *m_workspace = nullptr;
  AnnotationCanvas *m_canvas = nullptr;
  QWidget *m_failure = nullptr;
  class KitLabel *m_failureMessage = nullptr;
  QWidget *m_loading = nullptr;
  EditorHeader *m_header = nullptr;
  GlassIconButton *m_headerSaveAs = nullptr;
  GlassCapsuleButton *m_headerDone = nullptr;
  GlassIconButton *m_save = nullptr;
  GlassIconButton *m_inspectorToggle = nullptr;
  QWidget *m_statusRow = nullptr;
  class AnnotationZoomControl *m_zoom = nullptr;
  class LowResolutionPreviewNotice *m_lowResolution = nullptr;
  class CropResolutionBadge *m_cropBadge = nullptr;
  EditorToast *m_toast = nullptr;
  std::optional<Toast> m_shownToast;
  QTimer *m_toastTimer = nullptr;
  QWidget *m_toolTip = nullptr;
  std::optional<int> m_toolTipTool;
  AnnotationToolDock *m_dock = nullptr;
  GlassCropBar *m_cropBar = nullptr;
  EditorPanel *m_panel = nullptr;
  class SpringAnimator *m_inspectorReveal = nullptr;
  class SpringAnimator *m_cropMorph = nullptr;
  bool m_shownCropping = false;
  AnnotationEditorInspector *m_inspector = nullptr;
  GlassIconButton *m_footerSaveAs = nullptr;
  GlassActionCapsule *m_footerDone = nullptr;
  AnnotationKeyCommandHandler *m_keys = nullptr;
};
