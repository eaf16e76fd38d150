#pragma once

#include "platform/GlobalHotkeys.h"

#include <memory>

// Passive key grabs on the root windows of the application's X connection,
// read back through a native event filter. The grabs of all instances of
// this process share one set of combinations, so that no combination is held
// twice.
class GlobalHotkeysX11 final : public GlobalHotkeys {
  Q_OBJECT
public:
  GlobalHotkeysX11();
  ~GlobalHotkeysX11() override;

  int install() override;
  void uninstall() override;
  bool isInstalled() const override;
  Result<Handle> grab(quint32 keysym, Qt::KeyboardModifiers modifiers, quint32 id) override;
  void release(Handle handle) override;

  [[nodiscard]] static std::optional<quint32> baseKeysym(quint32 nativeScanCode);

private:
  struct Private;
  std::unique_ptr<Private> d;
};
