#include "InspectorValueFormat.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

double roundedAwayFromZero(double x, int digits) {
  const double scale = std::pow(10.0, digits);
  const double rounded = std::round(x * scale) / scale;  // std::round takes halves away from zero
  return std::abs(rounded) < std::numeric_limits<double>::epsilon() ? 0.0 : rounded;
}

QLocale numberLocale() {
  QLocale locale;  // the current locale, following changes of the default
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale;
}

}  // namespace

const InspectorValueFormat &InspectorValueFormat::integer() {
  static const InspectorValueFormat format{1, 0, QString(), false, 1, {}};
  return format;
}

const InspectorValueFormat &InspectorValueFormat::pixels() {
  static const InspectorValueFormat format{1,     0, QStringLiteral(" px"), false,
                                           1,     {QStringLiteral("pixels"), QStringLiteral("pixel"), QStringLiteral("px")}};
  return format;
}

const InspectorValueFormat &InspectorValueFormat::seconds() {
  static const InspectorValueFormat format{
      1, 2, QStringLiteral(" s"), false, 0.01,
      {QStringLiteral("seconds"), QStringLiteral("second"), QStringLiteral("sec"), QStringLiteral("s")}};
  return format;
}

QString InspectorValueFormat::formattedNumber(double shown) const {
  if (!std::isfinite(shown)) shown = 0;  // a broken value reads as 0, never "nan" or "inf"
  const int digits = std::max(0, fractionDigits);
  return numberLocale().toString(roundedAwayFromZero(shown, digits), 'f', digits);
}

QString InspectorValueFormat::displayText(double value) const {
  const double shown = std::isfinite(value * multiplier) ? value * multiplier : 0;
  const bool plus = showsPositiveSign && roundedAwayFromZero(shown, std::max(0, fractionDigits)) > 0;
  return (plus ? QStringLiteral("+") : QString()) + formattedNumber(shown) + suffix;
}

QString InspectorValueFormat::editingText(double value) const { return formattedNumber(value * multiplier); }

std::optional<double> InspectorValueFormat::parse(const QString &text) const {
  QString rest = text.trimmed();
  rest.replace(QChar(0x2212), QLatin1Char('-'));
  for (const QString &unit : acceptedSuffixes)
    if (!unit.isEmpty() && rest.endsWith(unit, Qt::CaseInsensitive)) rest.chop(unit.size());
  rest = rest.trimmed();
  bool ok = false;
  const double number = QLocale().toDouble(rest, &ok);
  if (!ok || !std::isfinite(number)) return std::nullopt;
  return number / multiplier;
}
