#pragma once

#include "platform/EnumNames.h"

#include <QByteArray>
#include <QJsonObject>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The thirteen library categories; raw values are the case names.
enum class CaptureCategory { code, design, website, document, chat, email, data, error, receipt, social, media, settings, other };
template <>
struct EnumNames<CaptureCategory> {
  static constexpr std::array names{"code",    "design", "website", "document", "chat",     "email", "data",
                                    "error",   "receipt", "social", "media",    "settings", "other"};
};
// The localised plural title ("Websites", "Receipts & Orders").
[[nodiscard]] QString captureCategoryTitle(CaptureCategory category);
// The name of the category's symbol.
[[nodiscard]] QString captureCategorySymbol(CaptureCategory category);

// One recognised line: its trimmed text and, when known, its box in normalised
// image coordinates (0 to 1, origin at the top left, y downwards).
struct CaptureTextLine {
  QString text;
  std::optional<QRectF> box;
  bool operator==(const CaptureTextLine &) const = default;
};

// The stored analysis of one library item: one JSON document per item.
struct CaptureAnalysis {
  enum class Classifier { model, rules };

  QString id;
  int version = 1;
  // The item's thumbnail key when it was read.
  QString fingerprint;
  std::vector<CaptureTextLine> lines;
  std::optional<QString> transcript;
  std::optional<CaptureCategory> category;
  std::optional<QString> title;
  QStringList keywords;
  std::optional<Classifier> classifier;
  bool modelDeclined = false;
  bool hasFeaturePrint = false;

  static constexpr int kCurrentVersion = 1;

  bool operator==(const CaptureAnalysis &) const = default;

  // The lines' texts joined with line feeds.
  [[nodiscard]] QString text() const;

  // Optional members are left out when absent; boxes as [[x, y], [w, h]].
  [[nodiscard]] QJsonObject toJson() const;
  // Nothing when a required key is missing, a value has the wrong type, or a
  // category or classifier names no case. Null optional members read as absent.
  [[nodiscard]] static std::optional<CaptureAnalysis> fromJson(const QJsonObject &object);
  [[nodiscard]] static std::optional<CaptureAnalysis> decode(const QByteArray &json);
};

template <>
struct EnumNames<CaptureAnalysis::Classifier> {
  static constexpr std::array names{"model", "rules"};
};
