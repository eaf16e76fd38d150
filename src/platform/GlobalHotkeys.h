#pragma once

#include "platform/Result.h"

#include <QObject>
#include <qnamespace.h>

#include <memory>
#include <optional>

// System-wide key combinations: each grab is a key (an X11 keysym) with exact
// modifiers among Ctrl, Alt, Meta and Shift, and an identifier that a press of
// it reports. Caps Lock and Num Lock never change what matches.
// Thread-safety: GUI thread only.
class GlobalHotkeys : public QObject {
  Q_OBJECT
public:
  using Handle = quint64;

  // Failure codes. Grab refusals by the X server carry the X error code.
  static constexpr int kNoDisplay = -1;         // the application does not run on an X server
  static constexpr int kKeyNotOnKeyboard = -2;  // no key of the keyboard gives the keysym
  static constexpr int kAccessDenied = 10;      // X's BadAccess: another grab holds the combination
  // The kind of a refused grab: one of the codes above, or any other X error code.
  enum class Refusal : int { noDisplay = kNoDisplay, keyNotOnKeyboard = kKeyNotOnKeyboard, accessDenied = kAccessDenied };

  ~GlobalHotkeys() override;

  // Starts receiving presses; 0 on success, otherwise one of the codes above.
  [[nodiscard]] virtual int install() = 0;
  // Stops receiving presses; grabs stay until released.
  virtual void uninstall() = 0;
  [[nodiscard]] virtual bool isInstalled() const = 0;

  // Grabs the combination for the whole desktop. Refused when it cannot be
  // grabbed for every Caps Lock / Num Lock state, or when any grab of this
  // process already holds it; nothing stays grabbed then.
  [[nodiscard]] virtual Result<Handle> grab(quint32 keysym, Qt::KeyboardModifiers modifiers, quint32 id) = 0;
  // Releases one grab, done at the X server when it returns; unknown handles are ignored.
  virtual void release(Handle handle) = 0;

  // What the key with this hardware code shows without modifiers (its first
  // keysym); nothing off X11 or for a code without keysym.
  [[nodiscard]] static std::optional<quint32> baseKeysym(quint32 nativeScanCode);

Q_SIGNALS:
  // A grabbed combination was pressed; delivered on a later turn of the event loop.
  void pressed(quint32 id);

protected:
  explicit GlobalHotkeys(QObject *parent = nullptr);

  // A refused grab with the code's kind.
  [[nodiscard]] static Failure refusal(int code);
};

// The X11 backend when the application runs on an X server, else one that
// cannot install.
[[nodiscard]] std::unique_ptr<GlobalHotkeys> makeGlobalHotkeys();
