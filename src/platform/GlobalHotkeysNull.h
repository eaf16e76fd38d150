#pragma once

#include "platform/GlobalHotkeys.h"

// Where there is no X server (offscreen, Wayland without X): nothing installs
// and nothing can be grabbed.
class GlobalHotkeysNull final : public GlobalHotkeys {
public:
  using GlobalHotkeys::GlobalHotkeys;

  int install() override { return kNoDisplay; }
  void uninstall() override {}
  bool isInstalled() const override { return false; }
  Result<Handle> grab(quint32, Qt::KeyboardModifiers, quint32) override { return refusal(kNoDisplay); }
  void release(Handle) override {}
};
