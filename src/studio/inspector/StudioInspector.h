#pragma once

#include "annotation/widgets/AnnotationEditorCollaborators.h"
#include "studio/inspector/StudioInspectorContent.h"
#include "studio/lanes/RecordingRedaction.h"

#include <QPointer>

#include <QWidget>

#include <functional>
#include <tuple>
#include <optional>

class EditorSection;
class MotionTransaction;
class QFileDialog;
class QScrollArea;
class QVBoxLayout;
class RecordingStudioLookInspector;
class RecordingStudioModel;
class RecordingStudioStylePresetStore;
class StudioActionFooter;
class StudioExportController;
class StudioFeatureSections;
class StudioInspectorBackButton;
class UserDefaults;

// The Studio window's inspector column: one page at a time, chosen from the
// model's selection (StudioInspectorContent::choose), in a scroll area above
// the action footer. Sub-pages have a header with a way back; sections fold
// and the folded ones are remembered for every window.
class StudioInspector final : public QWidget {
  Q_OBJECT
public:
  // `background` is what the look page's background picker and the text colours offer.
  // `motion` is the window's: the timeline shows the changes the inspector's
  // animated actions make along their spring.
  StudioInspector(RecordingStudioModel &model, MotionTransaction &motion, UserDefaults &defaults,
                  RecordingStudioStylePresetStore &presetStore, const AnnotationBackgroundPickerCollaborators &background,
                  StudioExportController &exportController, QWidget *parent = nullptr);

  [[nodiscard]] const StudioInspectorContent &content() const { return m_content; }
  [[nodiscard]] std::optional<StudioInspectorPage> page() const { return m_page; }
  void setPage(std::optional<StudioInspectorPage> page);
  [[nodiscard]] StudioActionFooter *footer() const { return m_footer; }
  // The look page's top, while the look page shows.
  [[nodiscard]] RecordingStudioLookInspector *lookInspector() const { return m_lookInspector; }
  // The back button of a sub-page; none on the look page.
  [[nodiscard]] StudioInspectorBackButton *backButton() const { return m_backButton; }
  // The page shown; none before the inspector has first painted.
  [[nodiscard]] QWidget *pageWidget() const { return m_pageWidget; }
  [[nodiscard]] QScrollArea *scrollArea() const { return m_scroll; }

  // Whether a section is unfolded, from the stored setting; setting it writes the setting.
  [[nodiscard]] bool isExpanded(const QString &section) const;
  void setExpanded(const QString &section, bool expanded);
  // A foldable section titled `title` whose fold state is the stored one.
  [[nodiscard]] EditorSection *section(const QString &title, std::optional<QString> summary, QWidget *content);
  // A foldable section stored under `name` (its English title), with a switch when `isOn` is given.
  [[nodiscard]] EditorSection *section(const QString &name, const QString &title, std::optional<QString> summary,
                                       std::optional<bool> isOn, const QString &toggleTitle, QWidget *content);

  [[nodiscard]] RecordingStudioModel &model() const { return m_model; }
  // An animated action: what `change` does shows along the window spring, or
  // at once when motion is reduced at this moment.
  void animated(const std::function<void()> &change);
  [[nodiscard]] StudioExportController &exportController() const { return m_exportController; }
  // The captions page's tab; kept while the inspector lives.
  [[nodiscard]] StudioTranscriptTab transcriptTab() const { return m_transcriptTab; }
  void setTranscriptTab(StudioTranscriptTab tab) { m_transcriptTab = tab; }
  // Opens the panel that picks a wallpaper file and returns at once; a picked
  // image becomes the background and is listed among the recent wallpapers.
  void pickWallpaper();
  // The open wallpaper panel, if any.
  [[nodiscard]] QFileDialog *wallpaperPanel() const;
  // The feature sections, while the look page shows.
  [[nodiscard]] StudioFeatureSections *featureSections() const { return m_featureSections; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void refresh();
  // Makes the look page's top ahead of the first page, then builds the page a turn later.
  void prepareLookTop();
  [[nodiscard]] RecordingStudioLookInspector *makeLookInspector(QWidget *parent);
  // Builds the page if it is still to come.
  void buildPage();
  void rebuild();
  [[nodiscard]] QWidget *lookPage();
  [[nodiscard]] QWidget *captionsPage();
  [[nodiscard]] QWidget *itemPage();
  [[nodiscard]] QWidget *layoutBody(const QUuid &id);
  [[nodiscard]] static QString redactionSymbol(RecordingRedaction::Style style);
  // Title, symbol and trash help of the shown pixelate page, for the box's style.
  void showRedactionHeader(RecordingRedaction::Style style);
  // The header of a sub-page: back button over its symbol and title.
  [[nodiscard]] QWidget *pageHeader(const QString &title, const QString &systemImage, const QString &backTitle,
                                    std::function<void()> onBack, QWidget *accessory);
  // The frame around a sub-page's controls, dimmed and refusing input while inactive.
  [[nodiscard]] static QWidget *pageBody(bool isActive, QWidget *content);
  static void setBodyActive(QWidget *content, bool isActive);
  [[nodiscard]] QString itemBackTitle() const;
  void updateBackShortcut();

  RecordingStudioModel &m_model;
  MotionTransaction &m_motion;
  UserDefaults &m_defaults;
  RecordingStudioStylePresetStore &m_presetStore;
  AnnotationBackgroundPickerCollaborators m_background;
  QPointer<QFileDialog> m_wallpaperPanel;
  StudioExportController &m_exportController;
  StudioTranscriptTab m_transcriptTab = StudioTranscriptTab::captions;
  // What the zoom page was built for: the cue's switch and focus mode, and whether zooms are on.
  std::optional<std::tuple<bool, bool, bool>> m_zoomPageShape;
  std::optional<StudioInspectorPage> m_page;
  StudioInspectorContent m_content;
  bool m_hadCaptions = false;
  bool m_hasBuiltPage = false;
  bool m_pageComing = false;
  QScrollArea *m_scroll;
  QWidget *m_pageWidget = nullptr;
  RecordingStudioLookInspector *m_lookInspector = nullptr;
  // Made ahead of the first look page, and not yet on it.
  RecordingStudioLookInspector *m_comingLookInspector = nullptr;
  StudioFeatureSections *m_featureSections = nullptr;
  StudioInspectorBackButton *m_backButton = nullptr;
  StudioActionFooter *m_footer;
};
