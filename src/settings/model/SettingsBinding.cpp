#include "SettingsBinding.h"

namespace SettingsBindings {

SettingsBinding<bool> boolean(UserDefaults &store, const QString &key, bool fallback) {
  return readThrough(
      store, key,
      [key, fallback](const UserDefaults &defaults) {
        const auto value = defaults.object(key);
        return value ? UserDefaults::boolFromValue(*value) : fallback;
      });
}

SettingsBinding<QVariant> integer(UserDefaults &store, const QString &key, qint64 fallback) {
  SettingsBinding<QVariant> binding;
  binding.read = [&store, key, fallback] {
    return store.contains(key) ? QVariant(store.integerValue(key)) : QVariant(fallback);
  };
  binding.write = [&store, key](const QVariant &value) { store.setInteger(key, value.toLongLong()); };
  binding.keys = {key};
  binding.store = &store;
  return binding;
}

SettingsBinding<QVariant> text(UserDefaults &store, const QString &key, const QString &fallback) {
  SettingsBinding<QVariant> binding;
  binding.read = [&store, key, fallback] { return QVariant(store.string(key).value_or(fallback)); };
  binding.write = [&store, key](const QVariant &value) { store.setString(key, value.toString()); };
  binding.keys = {key};
  binding.store = &store;
  return binding;
}

SettingsBinding<bool> readThrough(UserDefaults &store, const QString &key,
                                  std::function<bool(const UserDefaults &)> reader, QStringList watchedKeys) {
  SettingsBinding<bool> binding;
  binding.read = [&store, reader = std::move(reader)] { return reader(store); };
  binding.write = [&store, key](const bool &value) { store.setBool(key, value); };
  if (!watchedKeys.contains(key)) watchedKeys.prepend(key);
  binding.keys = watchedKeys;
  binding.store = &store;
  return binding;
}

}  // namespace SettingsBindings
