#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class GlassCapsuleButton;
class KitLabel;
class QVBoxLayout;

// The body of the inspectors' small confirm-or-cancel popovers: a title, an
// optional explanation, the caller's controls, then "Cancel" and the confirm
// button at the right. Escape runs onCancel, Return onConfirm (not while the
// confirm button is disabled). The caller presents it and closes it.
class InspectorPopover : public QWidget {
  Q_OBJECT
public:
  InspectorPopover(QString title, std::optional<QString> message, QString confirmTitle, bool isConfirmDisabled,
                   qreal width, std::function<void()> onCancel, std::function<void()> onConfirm,
                   QWidget *content = nullptr, QWidget *parent = nullptr);

  void setConfirmDisabled(bool disabled);
  [[nodiscard]] bool isConfirmDisabled() const { return m_confirmDisabled; }
  [[nodiscard]] GlassCapsuleButton *cancelButton() const { return m_cancel; }
  [[nodiscard]] GlassCapsuleButton *confirmButton() const { return m_confirm; }
  [[nodiscard]] QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  bool m_confirmDisabled;
  std::function<void()> m_onCancel;
  std::function<void()> m_onConfirm;
  GlassCapsuleButton *m_cancel;
  GlassCapsuleButton *m_confirm;
};
