#pragma once

#include <QWidget>

#include <functional>

// Stands in for a section's controls until it first shows, then builds them
// inside itself: a folded, switched-off or hidden section costs nothing when
// the window opens.
class StudioDeferredContent final : public QWidget {
  Q_OBJECT
public:
  explicit StudioDeferredContent(std::function<QWidget *()> build, QWidget *parent = nullptr);

  // The controls, once built.
  [[nodiscard]] QWidget *built() const { return m_built; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  std::function<QWidget *()> m_build;
  QWidget *m_built = nullptr;
};
