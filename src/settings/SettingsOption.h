#pragma once

#include <QString>
#include <QVariant>

// One choice of a segmented control: the value it stands for and its title.
struct SettingsOption {
  QVariant value;
  QString title;
};
