#pragma once

#include "platform/UserDefaults.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <utility>

// A control's two-way link to the settings: how to read the value, how to
// write it, and which keys to watch so that the control follows a change made
// anywhere else (another window, the tray menu). Reads apply the same
// fallbacks as the settings' typed readers.
template <typename T>
struct SettingsBinding {
  std::function<T()> read;
  std::function<void(const T &)> write;
  QStringList keys;
  UserDefaults *store = nullptr;

  // Runs `onChange` in `context`'s thread whenever one of the keys changes.
  QMetaObject::Connection watch(QObject *context, std::function<void()> onChange) const {
    if (!store) return {};
    return QObject::connect(store, &UserDefaults::valueChanged, context,
                            [keys = keys, onChange = std::move(onChange)](const QString &key) {
                              if (keys.contains(key)) onChange();
                            });
  }
};

namespace SettingsBindings {

// Any stored value read as a Boolean; `fallback` when nothing is stored.
[[nodiscard]] SettingsBinding<bool> boolean(UserDefaults &store, const QString &key, bool fallback);
// A stored number as an integer; `fallback` when nothing is stored. Writes integers.
[[nodiscard]] SettingsBinding<QVariant> integer(UserDefaults &store, const QString &key, qint64 fallback);
// A stored string; `fallback` when nothing is stored. Writes strings.
[[nodiscard]] SettingsBinding<QVariant> text(UserDefaults &store, const QString &key, const QString &fallback);
// A Boolean read through a typed reader, written under `key`.
[[nodiscard]] SettingsBinding<bool> readThrough(UserDefaults &store, const QString &key,
                                                std::function<bool(const UserDefaults &)> reader,
                                                QStringList watchedKeys = {});

}  // namespace SettingsBindings
