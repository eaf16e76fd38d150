#pragma once

#include <QHash>
#include <QWidget>

class EditorSection;
class RecordingStudioModel;
class StudioInspector;

// The foldable feature sections at the foot of the look page: Camera, Zoom,
// Cursor, Captions, Keystrokes, Speed Badge, Clip and Audio, each with its
// switch, its one-line summary and its controls. Sections come and go with
// the recording's features; everything is read from and written to the model.
class StudioFeatureSections final : public QWidget {
  Q_OBJECT
public:
  StudioFeatureSections(RecordingStudioModel &model, StudioInspector &inspector, QWidget *cameraControls,
                        QWidget *parent = nullptr);

  // The section titled `title` ("Camera", "Speed Badge" …), shown or not.
  [[nodiscard]] EditorSection *section(const QString &title) const { return m_sections.value(title); }

private:
  [[nodiscard]] QWidget *zoomControls();
  [[nodiscard]] QWidget *cursorControls();
  [[nodiscard]] QWidget *placementControls(bool speedBadge);
  [[nodiscard]] QWidget *clipControls();
  void addSection(const QString &title, EditorSection *section);

  RecordingStudioModel &m_model;
  StudioInspector &m_inspector;
  QHash<QString, EditorSection *> m_sections;
};
