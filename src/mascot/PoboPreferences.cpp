#include "PoboPreferences.h"

#include "platform/UserDefaults.h"

#include <cmath>

namespace PoboPreferences {

const QJsonObject &defaults() {
  static const QJsonObject values{
      {kEnabled, true},    {kSize, QStringLiteral("medium")},
      {kBalloons, QStringLiteral("all")},
      {kSleep, true},      {kLook, true},
      {kTips, false},      {kDocked, true},
      {kDockY, 0.4},       {kX, -1.0},
      {kY, -1.0},          {kDisplay, QString()},
      {kIntroduced, false}, {kSideTab, true},
      {kSideTabPlace, QStringLiteral("upper")},
  };
  return values;
}

const QStringList &watchedKeys() {
  static const QStringList keys{kEnabled, kSize, kBalloons, kSleep, kLook, kTips, kSideTab, kSideTabPlace};
  return keys;
}

PetBalloons balloons(const UserDefaults &store) {
  const QString text = store.string(kBalloons).value_or(QStringLiteral("all"));
  return enumFromName<PetBalloons>(text).value_or(PetBalloons::all);
}

bool docked(const UserDefaults &store) { return store.boolValue(kDocked) && store.boolValue(kSideTab); }

double characterSize(const QString &size) {
  if (size == QLatin1String("small")) return 88;
  if (size == QLatin1String("large")) return 144;
  return 112;
}

QSizeF stageSize(double s) {
  // std::round rounds halves away from zero.
  return QSizeF(std::round(s * 205.0 / 145.0 * 1.06), std::round(s * 1.15));
}

double sideTabPlaceFraction(const QString &place) {
  if (place == QLatin1String("middle")) return 0.5;
  if (place == QLatin1String("lower")) return 0.72;
  return 0.4;
}

}  // namespace PoboPreferences
