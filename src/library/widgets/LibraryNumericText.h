#pragma once

#include <QFont>
#include <QObject>
#include <QString>

#include <vector>

class QPainter;
class QRectF;
class SpringAnimator;

// Text, mostly digits, that changes by rolling: each character that differs
// leaves upwards and fades while its successor rises into place from below,
// the way a counter counts up. Texts of another length roll as a whole. The
// roll follows the kit's morph spring, and is skipped when motion is reduced.
class LibraryNumericText final : public QObject {
  Q_OBJECT
public:
  explicit LibraryNumericText(QString text = {}, QObject *parent = nullptr);

  [[nodiscard]] const QString &text() const { return m_text; }
  [[nodiscard]] bool isRolling() const;
  // Shows `text`; rolls to it from the current text when `animated`.
  void setText(const QString &text, bool animated);
  // Paints into `box` with the painter's font and pen: left-, right- or
  // centre-aligned as `alignment` says, vertically centred, clipped to `box`.
  void paint(QPainter &painter, const QRectF &box, Qt::Alignment alignment) const;

  // Which characters of `to` roll in when `from` gives way to it: those that
  // differ at the same place, or all of them when the lengths differ.
  [[nodiscard]] static std::vector<bool> rollingCharacters(const QString &from, const QString &to);

Q_SIGNALS:
  void changed();

private:
  // Where each character of a text starts and how wide the text is, in one font.
  struct Advances {
    QString text;
    QFont font;
    std::vector<qreal> starts;
    qreal width = 0;
  };
  // A roll repaints at every frame: the advances are measured once a text and font.
  static const Advances &measured(Advances &kept, const QString &text, const QFont &font);

  QString m_from;
  QString m_text;
  SpringAnimator *m_progress;
  mutable Advances m_fromAdvances;
  mutable Advances m_textAdvances;
};
