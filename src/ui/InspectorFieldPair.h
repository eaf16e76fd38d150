#pragma once

#include <QWidget>

// Two inspector controls side by side, 8 points apart, each exactly half of
// the width whatever their own sizes; vertically centred.
class InspectorFieldPair : public QWidget {
  Q_OBJECT
public:
  static constexpr int kSpacing = 8;

  InspectorFieldPair(QWidget *leading, QWidget *trailing, QWidget *parent = nullptr);

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

protected:
  void resizeEvent(QResizeEvent *event) override;
  bool event(QEvent *event) override;

private:
  void place();

  QWidget *m_leading;
  QWidget *m_trailing;
};

// One control stretched to the whole width it is given, as one half of a pair
// or a lone half.
class InspectorHalfField : public QWidget {
  Q_OBJECT
public:
  explicit InspectorHalfField(QWidget *content, QWidget *parent = nullptr);

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  QWidget *m_content;
};
