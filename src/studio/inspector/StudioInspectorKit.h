#pragma once

#include <QWidget>

#include <functional>
#include <initializer_list>
#include <vector>

class QVBoxLayout;
class RecordingStudioModel;

// Small pieces the inspector's pages are built from.
namespace StudioInspectorKit {

// A column or row of widgets without margins.
[[nodiscard]] QWidget *column(int spacing, const std::vector<QWidget *> &children);
[[nodiscard]] QWidget *row(int spacing, const std::vector<QWidget *> &children, bool stretchAtEnd = false);

// Runs `update` now and after every one of the model's signals, while `owner` lives.
using ModelSignal = void (RecordingStudioModel::*)();
void follow(QObject *owner, RecordingStudioModel &model, std::initializer_list<ModelSignal> signals,
            const std::function<void()> &update);

// A place whose one widget is replaced when what it shows changes shape.
class Slot final : public QWidget {
public:
  explicit Slot(QWidget *parent = nullptr);
  void setContent(QWidget *content);
  [[nodiscard]] QWidget *content() const { return m_content; }

private:
  QVBoxLayout *m_layout;
  QWidget *m_content = nullptr;
};

// The smallest spinning progress indicator, centred in 24 by 24 points.
class Spinner final : public QWidget {
public:
  explicit Spinner(QWidget *parent = nullptr);

protected:
  void paintEvent(QPaintEvent *event) override;
  void timerEvent(QTimerEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  int m_turn = 0;
  int m_timer = 0;
};

}  // namespace StudioInspectorKit
