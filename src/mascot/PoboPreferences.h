#pragma once

#include "mascot/PetBalloons.h"

#include <QJsonObject>
#include <QSizeF>
#include <QString>
#include <QStringList>

class UserDefaults;

// The mascot's settings and remembered places: flat keys beginning with
// "pobo", registered with their defaults when the mascot host starts.
namespace PoboPreferences {

inline const QString kEnabled = QStringLiteral("poboEnabled");
inline const QString kSize = QStringLiteral("poboSize");
inline const QString kBalloons = QStringLiteral("poboBalloons");
inline const QString kSleep = QStringLiteral("poboSleep");
inline const QString kLook = QStringLiteral("poboLook");
inline const QString kTips = QStringLiteral("poboTips");
inline const QString kDocked = QStringLiteral("poboDocked");
inline const QString kDockY = QStringLiteral("poboDockY");
inline const QString kX = QStringLiteral("poboX");
inline const QString kY = QStringLiteral("poboY");
inline const QString kDisplay = QStringLiteral("poboDisplay");
inline const QString kIntroduced = QStringLiteral("poboIntroduced");
inline const QString kSideTab = QStringLiteral("poboSideTab");
inline const QString kSideTabPlace = QStringLiteral("poboSideTabPlace");

// Every "pobo" key with its default; built once.
[[nodiscard]] const QJsonObject &defaults();

// The keys whose changes re-synchronise the mascot, in snapshot order.
[[nodiscard]] const QStringList &watchedKeys();

// The stored text made into a choice; "all" for nothing stored or any other text.
[[nodiscard]] PetBalloons balloons(const UserDefaults &store);

// A docked mascot needs the side tab: true only when both keys read true.
[[nodiscard]] bool docked(const UserDefaults &store);

// The character size s of "poboSize": 88 small, 144 large, 112 otherwise.
[[nodiscard]] double characterSize(const QString &size);
// The pet window for a character size: width s * 205 / 145 * 1.06 and height
// s * 1.15, each rounded to whole points.
[[nodiscard]] QSizeF stageSize(double characterSize);

// The side tab's height on the edge as a fraction of the visible height from
// its top: 0.4 "upper", 0.5 "middle", 0.72 "lower", 0.4 for anything else.
[[nodiscard]] double sideTabPlaceFraction(const QString &place);

}  // namespace PoboPreferences
