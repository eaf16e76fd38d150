#include "PoboHost.h"

#include "platform/UserDefaults.h"

#include <QJsonObject>

PoboHost &PoboHost::shared() {
  static PoboHost *instance = new PoboHost;
  return *instance;
}

void PoboHost::start() {
  if (m_started) return;
  m_started = true;
  UserDefaults::standard().registerDefaults(QJsonObject{{QStringLiteral("poboEnabled"), true}});
}
