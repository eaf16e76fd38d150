#pragma once

#include <QWidget>

class NoticePillModel;
class PoboSprites;

// The notice pill: a glass capsule 56 high with the mascot on a small disk
// and the notice's title and detail, each one line; 24 of room around it for
// the shadow. Texts are drawn as plain text.
class NoticePillView final : public QWidget {
  Q_OBJECT
public:
  NoticePillView(NoticePillModel &model, PoboSprites &sprites, QWidget *parent = nullptr);

  // The window size the current texts need: at least 378 wide, at most 510,
  // always 104 high.
  [[nodiscard]] QSize fittingSize() const;
  [[nodiscard]] QSize sizeHint() const override { return fittingSize(); }

  // The capsule in view coordinates for a view of `size`.
  [[nodiscard]] static QRectF capsuleRect(QSize size);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  NoticePillModel &m_model;
  PoboSprites &m_sprites;
};
