// The built-in fills of AnnotationBackgroundColor and AnnotationBackgroundGradient.
#include "annotation/AnnotationBackgroundSettings.h"

#include <QCoreApplication>
#include <QHash>

namespace {

QString fillText(const char *english) { return QCoreApplication::translate("AnnotationBackground", english); }

AnnotationBackgroundColor namedFillColor(const char *id, const char *title, double red, double green, double blue) {
  return {QString::fromLatin1(id), QString::fromLatin1(title), red, green, blue, 1};
}

AnnotationBackgroundColor eightBitFillColor(const char *id, const char *title, int red, int green, int blue) {
  return namedFillColor(id, title, red / 255.0, green / 255.0, blue / 255.0);
}

// Stops evenly spaced from the top-left to the bottom-right corner; stop k is
// named "<id>-k" and "<title> k+1".
AnnotationBackgroundGradient brandGradient(const char *id, const char *title, std::initializer_list<quint32> values) {
  AnnotationBackgroundGradient gradient;
  gradient.id = QString::fromLatin1(id);
  gradient.title = QString::fromLatin1(title);
  int index = 0;
  for (const quint32 value : values) {
    gradient.colors.append({gradient.id + QLatin1Char('-') + QString::number(index),
                            gradient.title + QLatin1Char(' ') + QString::number(index + 1),
                            ((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0, 1});
    ++index;
  }
  gradient.startPoint = {0, 0};
  gradient.endPoint = {1, 1};
  return gradient;
}

}  // namespace

#define GLIMMORA_NAMED_FILL(name, expression)                            \
  const AnnotationBackgroundColor &AnnotationBackgroundColor::name() {   \
    static const AnnotationBackgroundColor color = expression;           \
    return color;                                                        \
  }

GLIMMORA_NAMED_FILL(black, namedFillColor("black", "Black", 0.02, 0.02, 0.024))
GLIMMORA_NAMED_FILL(graphite, namedFillColor("graphite", "Graphite", 0.17, 0.18, 0.21))
GLIMMORA_NAMED_FILL(paperLight, eightBitFillColor("paper-light", "Paper", 251, 250, 246))
GLIMMORA_NAMED_FILL(mist, eightBitFillColor("mist", "Mist", 231, 228, 220))
GLIMMORA_NAMED_FILL(silver, eightBitFillColor("silver", "Silver", 201, 204, 211))
GLIMMORA_NAMED_FILL(grey, eightBitFillColor("grey", "Grey", 107, 111, 125))
GLIMMORA_NAMED_FILL(darkLine, eightBitFillColor("dark-line", "Dark line", 43, 47, 62))
GLIMMORA_NAMED_FILL(ink, eightBitFillColor("ink", "Ink", 18, 20, 28))
GLIMMORA_NAMED_FILL(readyGreen, eightBitFillColor("ready-green", "Ready green", 47, 215, 139))
GLIMMORA_NAMED_FILL(leafGreen, eightBitFillColor("leaf-green", "Leaf green", 11, 138, 94))
GLIMMORA_NAMED_FILL(brandBlue, eightBitFillColor("brand-blue", "Blue", 79, 111, 184))
GLIMMORA_NAMED_FILL(terracotta, eightBitFillColor("terracotta", "Terracotta", 217, 115, 78))

#undef GLIMMORA_NAMED_FILL

const QList<AnnotationBackgroundColor> &AnnotationBackgroundColor::plainPresets() {
  static const QList<AnnotationBackgroundColor> presets{paperLight(), mist(),       silver(),    grey(),
                                                        darkLine(),   ink(),        readyGreen(), leafGreen(),
                                                        brandBlue(),  terracotta()};
  return presets;
}

const QList<AnnotationBackgroundGradient> &AnnotationBackgroundGradient::presets() {
  static const QList<AnnotationBackgroundGradient> presets{
      brandGradient("tinta", "Ink", {0x262A38, 0x12141C, 0x0E3A2C}),
      brandGradient("papel", "Paper", {0xFFFFFF, 0xF1EEE7, 0xD6D1C5}),
      brandGradient("verde", "Green", {0x2FD78B, 0x0B8A5E}),
      brandGradient("ceu", "Sky", {0x8FB3F2, 0x4F6FB8}),
      brandGradient("tijolo", "Terracotta", {0xFF9F6B, 0xD9734E}),
      brandGradient("lilas", "Lilac", {0xC3A6FF, 0x7B6BB0}),
      brandGradient("areia", "Sand", {0xFFE29A, 0xE9A15B}),
      brandGradient("grafite", "Graphite", {0xA8ACBA, 0x4A4D5A}),
      brandGradient("menta", "Mint", {0xB8F0D6, 0x7FD3E8}),
      brandGradient("rosa", "Pink", {0xFFC2D1, 0xFF8FA3}),
      brandGradient("mata", "Forest", {0x1C1F2B, 0x0B8A5E})};
  return presets;
}

QString AnnotationBackgroundColor::displayTitle() const {
  static const QHash<QString, const char *> kColorTitles{
      {QStringLiteral("black"), "Black"},           {QStringLiteral("white"), "White"},
      {QStringLiteral("graphite"), "Graphite"},     {QStringLiteral("red"), "Red"},
      {QStringLiteral("orange"), "Orange"},         {QStringLiteral("yellow"), "Yellow"},
      {QStringLiteral("green"), "Green"},           {QStringLiteral("blue"), "Blue"},
      {QStringLiteral("purple"), "Purple"},         {QStringLiteral("custom"), "Custom"},
      {QStringLiteral("paper-light"), "Light paper"}, {QStringLiteral("mist"), "Mist"},
      {QStringLiteral("silver"), "Silver"},         {QStringLiteral("grey"), "Grey"},
      {QStringLiteral("dark-line"), "Dark line"},   {QStringLiteral("ink"), "Ink"},
      {QStringLiteral("ready-green"), "Ready green"}, {QStringLiteral("leaf-green"), "Leaf green"},
      {QStringLiteral("brand-blue"), "Blue"},       {QStringLiteral("brand-purple"), "Purple"},
      {QStringLiteral("terracotta"), "Terracotta"}};
  const auto known = kColorTitles.constFind(id);
  return known == kColorTitles.cend() ? title : fillText(*known);
}

AnnotationBackgroundColor AnnotationBackgroundColor::custom(const QColor &chosen) {
  const QColor rgb = chosen.isValid() ? chosen.toRgb() : QColor(0, 0, 0);
  return {QStringLiteral("custom"), QStringLiteral("Custom"), rgb.redF(), rgb.greenF(), rgb.blueF(), 1};
}

QString AnnotationBackgroundGradient::displayTitle() const {
  static const QHash<QString, const char *> kGradientTitles{
      {QStringLiteral("tinta"), "Ink"},         {QStringLiteral("papel"), "Paper"},  {QStringLiteral("verde"), "Green"},
      {QStringLiteral("ceu"), "Sky"},           {QStringLiteral("tijolo"), "Terracotta"},
      {QStringLiteral("lilas"), "Lilac"},       {QStringLiteral("areia"), "Sand"},
      {QStringLiteral("grafite"), "Graphite"},  {QStringLiteral("menta"), "Mint"},   {QStringLiteral("rosa"), "Pink"},
      {QStringLiteral("mata"), "Forest"}};
  const auto known = kGradientTitles.constFind(id);
  return known == kGradientTitles.cend() ? title : fillText(*known);
}
