#pragma once

#include "settings/SettingsOption.h"
#include "settings/model/SettingsBinding.h"

#include <QList>
#include <QWidget>

class QAbstractButton;

// The settings' own segmented choice: one segment per option on a quiet
// track; the segments whose value equals the bound value are chosen. A click
// writes the segment's value, also when it is already chosen. The chosen
// background fades between segments with the quick spring. Never stretches.
class SettingsSegmented final : public QWidget {
  Q_OBJECT
public:
  SettingsSegmented(const QString &label, QList<SettingsOption> options, SettingsBinding<QVariant> binding,
                    QWidget *parent = nullptr);

  [[nodiscard]] int count() const { return int(m_segments.size()); }
  [[nodiscard]] bool isChosen(int index) const;
  [[nodiscard]] QAbstractButton *segment(int index) const;
  // Reads the bound value again.
  void reload();

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  class Segment;

  QList<SettingsOption> m_options;
  SettingsBinding<QVariant> m_binding;
  QList<Segment *> m_segments;
};
