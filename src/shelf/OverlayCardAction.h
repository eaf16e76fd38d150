#pragma once

#include "capture/PreviewMediaKind.h"
#include "platform/EnumNames.h"
#include "shelf/ShelfItem.h"

#include <QList>
#include <QString>

#include <optional>

// The actions a shelf card offers on its hover cover.
enum class OverlayCardAction { copy, save, pin, annotate, view, deleteCapture, close };

template <>
struct EnumNames<OverlayCardAction> {
  static constexpr std::array names{"copy", "save", "pin", "annotate", "view", "delete", "close"};
};

namespace OverlayCardActions {

[[nodiscard]] QString label(OverlayCardAction action, PreviewMediaKind kind);
[[nodiscard]] QString help(OverlayCardAction action, PreviewMediaKind kind);
// The symbol of a corner chip.
[[nodiscard]] QString cornerSymbol(OverlayCardAction action, PreviewMediaKind kind);
// Pinning exists for screenshots only.
[[nodiscard]] bool isOffered(OverlayCardAction action, PreviewMediaKind kind);

}  // namespace OverlayCardActions

// Where the actions sit on the hover cover.
struct OverlayCardLayout {
  OverlayCardAction topLeading = OverlayCardAction::deleteCapture;
  OverlayCardAction topTrailing = OverlayCardAction::close;
  OverlayCardAction bottomLeading = OverlayCardAction::annotate;
  OverlayCardAction bottomTrailing = OverlayCardAction::view;
  QList<OverlayCardAction> pills{OverlayCardAction::copy, OverlayCardAction::save, OverlayCardAction::pin};

  bool operator==(const OverlayCardLayout &) const = default;

  [[nodiscard]] static const OverlayCardLayout &standard();
};

// The entries of a card's context menu, in order; a divider has no entry.
struct ShelfMenuEntry {
  enum class Command { annotate, quickLook, copy, copyText, compress, save, saveAs, pin, dismiss, deleteCapture };

  std::optional<Command> command;  // none: a divider
  QString title;
  bool isDestructive = false;

  bool operator==(const ShelfMenuEntry &) const = default;
};

namespace ShelfCardMenu {
[[nodiscard]] QList<ShelfMenuEntry> entries(PreviewMediaKind kind);
}  // namespace ShelfCardMenu

// The tooltip and the accessibility name of a card.
namespace ShelfCardTexts {
[[nodiscard]] QString toolTip(PreviewMediaKind kind);
[[nodiscard]] QString accessibleName(PreviewMediaKind kind);
[[nodiscard]] QString deleteBlockedHelp();
// The text of a busy card.
[[nodiscard]] QString status(ShelfActivity activity);
}  // namespace ShelfCardTexts
