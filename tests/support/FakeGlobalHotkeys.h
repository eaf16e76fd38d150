#pragma once

// Global hot keys held in memory, for tests of what registers hot keys. A
// refused combination fails like one that another program holds.
#include "platform/GlobalHotkeys.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace testsupport {

class FakeGlobalHotkeys final : public GlobalHotkeys {
public:
  struct Grab {
    quint32 keysym;
    Qt::KeyboardModifiers modifiers;
    quint32 id;
  };

  int install() override {
    log << QStringLiteral("install");
    installed = installStatus == 0;
    return installStatus;
  }
  void uninstall() override { installed = false; }
  bool isInstalled() const override { return installed; }
  Result<Handle> grab(quint32 keysym, Qt::KeyboardModifiers modifiers, quint32 id) override {
    log << QStringLiteral("grab %1 %2").arg(keysym, 0, 16).arg(id);
    if (refused.count({keysym, modifiers.toInt()})) return refusal(kAccessDenied);
    grabs.emplace(next, Grab{keysym, modifiers, id});
    return next++;
  }
  void release(Handle handle) override {
    log << QStringLiteral("release %1").arg(grabs.at(handle).id);
    grabs.erase(handle);
  }

  void press(quint32 id) { Q_EMIT pressed(id); }
  void refuse(quint32 keysym, Qt::KeyboardModifiers modifiers) { refused.insert({keysym, modifiers.toInt()}); }
  [[nodiscard]] QList<quint32> grabbedIds() const {
    QList<quint32> ids;
    for (const auto &[handle, grab] : grabs) ids << grab.id;
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  [[nodiscard]] std::optional<Grab> grabOf(quint32 id) const {
    for (const auto &[handle, grab] : grabs)
      if (grab.id == id) return grab;
    return std::nullopt;
  }

  int installStatus = 0;
  bool installed = false;
  std::set<std::pair<quint32, int>> refused;
  std::map<Handle, Grab> grabs;
  Handle next = 1;
  QStringList log;
};

}  // namespace testsupport
