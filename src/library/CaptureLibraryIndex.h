#pragma once

#include <QObject>

// The background analysis of captures. Here only its start-once switch.
class CaptureLibraryIndex final : public QObject {
  Q_OBJECT
public:
  static CaptureLibraryIndex &shared();

  // Acts on the first call only.
  void start();
  [[nodiscard]] bool started() const { return m_started; }

private:
  bool m_started = false;
};
