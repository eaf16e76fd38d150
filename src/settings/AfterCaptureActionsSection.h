#pragma once

#include "capture/AfterCaptureActions.h"

#include <QWidget>

class SettingsGroup;
class UserDefaults;

// The group of switches of what runs by itself after a screenshot or a
// recording: one row per action offered for the type, bound to the key the
// capture pipeline reads, with the same default.
class AfterCaptureActionsSection final : public QWidget {
  Q_OBJECT
public:
  AfterCaptureActionsSection(AfterCaptureType type, const QString &title, UserDefaults &defaults,
                             QWidget *parent = nullptr);

  [[nodiscard]] SettingsGroup *group() const { return m_group; }

  // The actions offered for a type, in the order shown.
  [[nodiscard]] static QList<AfterCaptureAction> actions(AfterCaptureType type);

private:
  SettingsGroup *m_group;
};
