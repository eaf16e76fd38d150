#pragma once

#include <QWidget>

#include <functional>

// Stands in for controls that take long to build: the window shows and paints
// without them, and they are built in an event-loop turn after this stand-in
// first paints, or at once when someone asks for them before.
class DeferredPanelContent final : public QWidget {
  Q_OBJECT
public:
  explicit DeferredPanelContent(std::function<QWidget *()> build, QWidget *parent = nullptr);

  // The controls: built now if they were not yet.
  QWidget *content();
  [[nodiscard]] bool isBuilt() const { return m_built != nullptr; }

Q_SIGNALS:
  void built(QWidget *content);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  std::function<QWidget *()> m_build;
  QWidget *m_built = nullptr;
  bool m_scheduled = false;
};
