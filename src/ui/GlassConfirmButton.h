#pragma once

#include "ui/GlassIconButton.h"

#include <QTimer>

// A round glass button that runs its action at once and then shows a
// checkmark and its confirmation text for 1.4 seconds after the last click.
class GlassConfirmButton : public GlassIconButton {
  Q_OBJECT
public:
  static constexpr int kConfirmationMs = 1400;

  GlassConfirmButton(QString systemImage, QString help, QString confirmation, qreal size,
                     std::function<void()> action = {}, QWidget *parent = nullptr);

  [[nodiscard]] bool isConfirmed() const { return m_confirmed; }

protected:
  // Off screen the pending reset is cancelled and the button is back at rest.
  void hideEvent(QHideEvent *event) override;

private:
  void setConfirmed(bool confirmed);

  QString m_restImage;
  QString m_help;
  QString m_confirmation;
  std::function<void()> m_confirmAction;
  bool m_confirmed = false;
  QTimer m_reset;
};
