#pragma once

#include "mascot/PoboColors.h"
#include "mascot/PoboSideTabModel.h"

#include <QAbstractButton>

#include <optional>

// The pieces of the quick panel. None holds state but the button's own
// pressed state; each draws itself and is re-made by the panel with every
// input it needs. Texts are drawn as plain text.

// A large action tile: a symbol, a title and the shortcut that runs the same
// action, 70 high, the whole rounded rectangle clickable.
class PoboPanelTile final : public QAbstractButton {
  Q_OBJECT
public:
  PoboPanelTile(QString title, QString keys, QString symbol, std::optional<DynamicColor> tint, QWidget *parent = nullptr);

  [[nodiscard]] QString keys() const { return m_keys; }
  [[nodiscard]] QSize sizeHint() const override { return QSize(92, 70); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString m_keys;
  QString m_symbol;
  std::optional<DynamicColor> m_tint;
};

// A one-line action: symbol, title, and the shortcut at the right end; 30 high.
class PoboSmallAction final : public QAbstractButton {
  Q_OBJECT
public:
  PoboSmallAction(QString title, QString keys, QString symbol, QWidget *parent = nullptr);

  [[nodiscard]] QString keys() const { return m_keys; }
  [[nodiscard]] QSize sizeHint() const override { return QSize(140, 30); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString m_keys;
  QString m_symbol;
};

// One recent capture: a thumbnail box 52 high (the captured text for text
// captures, the picture, or a plain fill until it arrives), a duration badge
// for videos, and the name under it, cut to one line; the tooltip has it whole.
class PoboRecentTile final : public QAbstractButton {
  Q_OBJECT
public:
  explicit PoboRecentTile(PoboRecent recent, QWidget *parent = nullptr);

  [[nodiscard]] const PoboRecent &recent() const { return m_recent; }
  [[nodiscard]] QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  PoboRecent m_recent;
};

// A row whose background is clear at rest and filled while pressed: the
// library row, "Open the library" with its shortcut at the right end.
class PoboRowButton final : public QAbstractButton {
  Q_OBJECT
public:
  PoboRowButton(QString title, QString keys, QWidget *parent = nullptr);

  [[nodiscard]] QSize sizeHint() const override { return QSize(292, 30); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString m_keys;
};
