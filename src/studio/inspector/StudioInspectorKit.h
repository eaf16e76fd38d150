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

}  // namespace StudioInspectorKit
