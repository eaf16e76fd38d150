#pragma once

#include "studio/lanes/RecordingCameraLayoutResolver.h"
#include "studio/look/RecordingStudioStylePresetStore.h"

#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <optional>

class InspectorPopover;
class InspectorTextField;
class KitLabel;
class QHBoxLayout;

class RecordingStudioLookModel;

// A miniature of the recording in a style: its background, the screen card
// with the poster frame, and the camera as the style places it.
struct StudioStylePreview {
  RecordingStudioStyle style;
  QImage poster;
  double contentAspect = 16.0 / 9.0;
  bool showsCamera = true;

  // Where card and camera go on a preview of `size`.
  [[nodiscard]] RecordingCameraLayoutFrame frame(QSizeF size) const;
  [[nodiscard]] double cardShadowOpacity() const;
  // `isDark` picks the look of the faint fill that stands for no background.
  void paint(QPainter &painter, QSizeF size, bool isDark = false) const;
};

// The row of saved styles at the top of the Studio's look page: apply one
// with a click, save the current look as a new style (which new recordings
// then start with), choose the style for new recordings, delete a style.
class RecordingStudioStyleStrip final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kColumnWidth = 56;
  static constexpr double kTileAspect = 14.0 / 9.0;

  RecordingStudioStyleStrip(RecordingStudioLookModel &model, RecordingStudioStylePresetStore &presetStore,
                            QWidget *parent = nullptr);
  ~RecordingStudioStyleStrip() override;

  // When the poster frame of a movie is taken: half-way, but no later than one second.
  [[nodiscard]] static double posterTime(std::optional<double> durationSeconds);
  // The frame at posterTime, at most 360 × 360; null when none can be read. Any thread.
  [[nodiscard]] static QImage poster(const QString &moviePath);

  [[nodiscard]] bool isApplied(const RecordingStudioStylePreset &preset) const;
  [[nodiscard]] bool isUsedForNewRecordings(const RecordingStudioStylePreset &preset) const;
  [[nodiscard]] static bool isWallpaperMissing(const RecordingStudioStylePreset &preset);

  void apply(const RecordingStudioStylePreset &preset);
  // The "New Style" popover, its name field emptied.
  void presentNameEditor();
  [[nodiscard]] bool isNameEditorPresented() const;
  [[nodiscard]] QString draftName() const { return m_draftName; }
  void setDraftName(const QString &name);
  [[nodiscard]] bool canSaveName() const;
  // The warning the popover shows for the draft name and the current look.
  [[nodiscard]] std::optional<QString> nameWarning() const;
  void savePreset();
  void requestDeletion(const RecordingStudioStylePreset &preset);
  [[nodiscard]] std::optional<RecordingStudioStylePreset> presetPendingDeletion() const { return m_pendingDeletion; }
  void confirmDeletion();
  void cancelDeletion();
  // The context menu of a style's column.
  [[nodiscard]] QMenu *makeContextMenu(const RecordingStudioStylePreset &preset, QWidget *parent);

  [[nodiscard]] const QImage &posterImage() const { return m_poster; }
  [[nodiscard]] QList<QWidget *> columns() const;
  [[nodiscard]] QWidget *nameEditor() const;
  [[nodiscard]] QMessageBox *deletionAlert() const { return m_alert; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  class StyleColumn;
  class AddColumn;
  void rebuild();
  void refresh();
  void loadPoster();
  void refreshNameEditor();
  void closeNameEditor();

  RecordingStudioLookModel &m_model;
  RecordingStudioStylePresetStore &m_store;
  QImage m_poster;
  QString m_posterPath;
  int m_posterGeneration = 0;
  QString m_draftName;
  std::optional<RecordingStudioStylePreset> m_pendingDeletion;
  QWidget *m_row;
  QHBoxLayout *m_rowLayout;
  QList<QWidget *> m_columns;
  AddColumn *m_addColumn = nullptr;
  QPointer<QWidget> m_popup;
  InspectorPopover *m_popover = nullptr;
  InspectorTextField *m_nameField = nullptr;
  QWidget *m_warning = nullptr;
  QPointer<QMessageBox> m_alert;
};
