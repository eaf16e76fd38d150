#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

// The mascot on the screen edge and its side panel. Until the mascot lands
// it only holds the callback for images dropped on the panel.
class PoboHost final : public QObject {
  Q_OBJECT
public:
  static PoboHost &shared();

  std::function<void(const QList<QUrl> &)> openImages;

  // Acts on the first call only.
  void start();
  void openPanel() {}
  [[nodiscard]] bool started() const { return m_started; }

private:
  bool m_started = false;
};
