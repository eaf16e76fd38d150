#include "OverlayCardAction.h"

#include <QCoreApplication>

namespace {

QString cardText(const char *text) { return QCoreApplication::translate("CaptureShelfCard", text); }

}  // namespace

namespace OverlayCardActions {

QString label(OverlayCardAction action, PreviewMediaKind kind) {
  const bool isVideo = kind == PreviewMediaKind::video;
  switch (action) {
  case OverlayCardAction::copy: return cardText("Copy");
  case OverlayCardAction::save: return cardText("Save");
  case OverlayCardAction::pin: return cardText("Pin");
  case OverlayCardAction::annotate: return isVideo ? cardText("Edit") : cardText("Annotate");
  case OverlayCardAction::view: return cardText("View");
  case OverlayCardAction::deleteCapture: return cardText("Delete");
  case OverlayCardAction::close: return cardText("Dismiss");
  }
  return {};
}

QString help(OverlayCardAction action, PreviewMediaKind kind) {
  const bool isVideo = kind == PreviewMediaKind::video;
  switch (action) {
  case OverlayCardAction::copy: return cardText("Copy to clipboard");
  case OverlayCardAction::save: return cardText("Save to disk");
  case OverlayCardAction::pin: return cardText("Pin to screen");
  case OverlayCardAction::annotate: return isVideo ? cardText("Edit recording") : cardText("Annotate screenshot");
  case OverlayCardAction::view: return cardText("Quick Look");
  case OverlayCardAction::deleteCapture: return isVideo ? cardText("Delete recording") : cardText("Delete screenshot");
  case OverlayCardAction::close: return cardText("Dismiss preview");
  }
  return {};
}

QString cornerSymbol(OverlayCardAction action, PreviewMediaKind kind) {
  switch (action) {
  case OverlayCardAction::copy: return QStringLiteral("doc.on.doc");
  case OverlayCardAction::save: return QStringLiteral("square.and.arrow.down");
  case OverlayCardAction::pin: return QStringLiteral("pin.fill");
  case OverlayCardAction::annotate:
    return kind == PreviewMediaKind::video ? QStringLiteral("scissors") : QStringLiteral("pencil.tip");
  case OverlayCardAction::view: return QStringLiteral("eye");
  case OverlayCardAction::deleteCapture: return QStringLiteral("trash");
  case OverlayCardAction::close: return QStringLiteral("xmark");
  }
  return {};
}

bool isOffered(OverlayCardAction action, PreviewMediaKind kind) {
  return !(action == OverlayCardAction::pin && kind == PreviewMediaKind::video);
}

}  // namespace OverlayCardActions

const OverlayCardLayout &OverlayCardLayout::standard() {
  static const OverlayCardLayout layout;
  return layout;
}

namespace ShelfCardMenu {

QList<ShelfMenuEntry> entries(PreviewMediaKind kind) {
  using Command = ShelfMenuEntry::Command;
  const bool isVideo = kind == PreviewMediaKind::video;
  QList<ShelfMenuEntry> menu;
  const auto add = [&](Command command, const char *title) { menu.append({command, cardText(title), false}); };
  const auto divider = [&] { menu.append({std::nullopt, QString(), false}); };
  add(Command::annotate, isVideo ? "Edit Recording" : "Annotate");
  add(Command::quickLook, "Quick Look");
  divider();
  add(Command::copy, "Copy");
  if (!isVideo) {
    add(Command::copyText, "Copy Text from Image");
    add(Command::compress, "Copy as Compressed JPG");
  }
  add(Command::save, "Save");
  add(Command::saveAs, "Save As\u2026");
  if (!isVideo) add(Command::pin, "Pin to Screen");
  divider();
  add(Command::dismiss, "Dismiss");
  menu.append({Command::deleteCapture, isVideo ? cardText("Delete Recording") : cardText("Delete Screenshot"), true});
  return menu;
}

}  // namespace ShelfCardMenu

namespace ShelfCardTexts {

QString toolTip(PreviewMediaKind kind) {
  return kind == PreviewMediaKind::video ? cardText("Double-click to edit") : cardText("Double-click to annotate");
}

QString accessibleName(PreviewMediaKind kind) {
  return kind == PreviewMediaKind::video ? cardText("Recording") : cardText("Screenshot");
}

QString deleteBlockedHelp() { return cardText("Close its editor to delete it"); }

QString status(ShelfActivity activity) {
  return activity == ShelfActivity::compressing ? cardText("Compressing") : cardText("Preparing");
}

}  // namespace ShelfCardTexts
