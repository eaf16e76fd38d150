#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// How an inspector number is shown and how typed text is read back.
// Shown: the model value times `multiplier`, rounded half away from zero to
// `fractionDigits` decimals, in the current locale without grouping, a "+"
// first for positive numbers when asked, then `suffix`. Typed: trimmed, "−"
// read as "-", each accepted unit word stripped where it ends the text
// (ignoring case), trimmed again, read in the current locale, divided by
// `multiplier`.
struct InspectorValueFormat {
  double multiplier = 1;
  int fractionDigits = 0;
  QString suffix;
  bool showsPositiveSign = false;
  double step = 1;  // one arrow-key step, in model units
  QStringList acceptedSuffixes;

  static const InspectorValueFormat &integer();
  static const InspectorValueFormat &pixels();
  static const InspectorValueFormat &seconds();

  // The shown number alone (already multiplied): no sign of its own beyond a
  // minus, never a negative zero, no suffix.
  [[nodiscard]] QString formattedNumber(double shown) const;
  // What the field shows at rest: sign, number, suffix.
  [[nodiscard]] QString displayText(double value) const;
  // What the field holds while it is edited: the plain number.
  [[nodiscard]] QString editingText(double value) const;
  // The model value of typed text; nothing for text that is not a finite number.
  [[nodiscard]] std::optional<double> parse(const QString &text) const;

  bool operator==(const InspectorValueFormat &) const = default;
};
