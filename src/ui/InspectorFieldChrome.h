#pragma once

#include <QLineEdit>
#include <QRectF>
#include <QWidget>

#include <optional>

class QPainter;

// The common look of inspector fields: a fixed height and a softly filled
// rounded rectangle behind the content, which is also the field's hit area.
// No border and no focus ring.
namespace InspectorFieldChrome {
// The filled rounded rectangle, in the fill colour of `widget`'s appearance.
void paint(QPainter &painter, const QRectF &rect, qreal cornerRadius, const QWidget *widget);
}  // namespace InspectorFieldChrome

// A field chrome around any control (`inspectorField(height:cornerRadius:)`):
// the control fills the field and, with a height, the field has exactly that
// height; a click in the field's empty parts reaches the control.
class InspectorField : public QWidget {
  Q_OBJECT
public:
  InspectorField(QWidget *content, std::optional<qreal> height, qreal cornerRadius, QWidget *parent = nullptr);

  [[nodiscard]] QWidget *content() const { return m_content; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

private:
  QWidget *m_content;
  qreal m_cornerRadius;
};

// A plain inspector text field (`inspectorTextField()`): value font, 10 points
// of padding left and right, 32 points high on the field chrome of radius 8.
class InspectorTextField : public QLineEdit {
  Q_OBJECT
public:
  explicit InspectorTextField(QWidget *parent = nullptr);

protected:
  void paintEvent(QPaintEvent *event) override;
};
