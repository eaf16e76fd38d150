#include "CaptureAnalysis.h"

#include "platform/JsonCoding.h"
#include "platform/JsonReader.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString analysisTr(const char *text) { return QCoreApplication::translate("CaptureCategory", text); }

}  // namespace

QString captureCategoryTitle(CaptureCategory category) {
  switch (category) {
    case CaptureCategory::code: return analysisTr("Code");
    case CaptureCategory::design: return analysisTr("Design");
    case CaptureCategory::website: return analysisTr("Websites");
    case CaptureCategory::document: return analysisTr("Documents");
    case CaptureCategory::chat: return analysisTr("Conversations");
    case CaptureCategory::email: return analysisTr("Email");
    case CaptureCategory::data: return analysisTr("Charts & Data");
    case CaptureCategory::error: return analysisTr("Errors");
    case CaptureCategory::receipt: return analysisTr("Receipts & Orders");
    case CaptureCategory::social: return analysisTr("Social");
    case CaptureCategory::media: return analysisTr("Photos & Video");
    case CaptureCategory::settings: return analysisTr("Settings");
    case CaptureCategory::other: return analysisTr("Other");
  }
  return {};
}

QString captureCategorySymbol(CaptureCategory category) {
  switch (category) {
    case CaptureCategory::code: return QStringLiteral("apple.terminal.fill");
    case CaptureCategory::design: return QStringLiteral("paintpalette");
    case CaptureCategory::website: return QStringLiteral("globe");
    case CaptureCategory::document: return QStringLiteral("doc.text");
    case CaptureCategory::chat: return QStringLiteral("bubble.left.and.bubble.right");
    case CaptureCategory::email: return QStringLiteral("envelope");
    case CaptureCategory::data: return QStringLiteral("chart.bar");
    case CaptureCategory::error: return QStringLiteral("exclamationmark.triangle");
    case CaptureCategory::receipt: return QStringLiteral("receipt");
    case CaptureCategory::social: return QStringLiteral("person.2");
    case CaptureCategory::media: return QStringLiteral("photo.on.rectangle.angled");
    case CaptureCategory::settings: return QStringLiteral("gearshape");
    case CaptureCategory::other: return QStringLiteral("photo.stack");
  }
  return {};
}

QString CaptureAnalysis::text() const {
  QStringList texts;
  texts.reserve(qsizetype(lines.size()));
  for (const CaptureTextLine &line : lines) texts << line.text;
  return texts.join(QLatin1Char('\n'));
}

QJsonObject CaptureAnalysis::toJson() const {
  QJsonArray lineArray;
  for (const CaptureTextLine &line : lines) {
    QJsonObject object{{QStringLiteral("text"), line.text}};
    if (line.box) object.insert(QStringLiteral("box"), JsonCoding::rectValue(*line.box));
    lineArray.append(object);
  }
  QJsonObject object{
      {QStringLiteral("id"), id},
      {QStringLiteral("version"), version},
      {QStringLiteral("fingerprint"), fingerprint},
      {QStringLiteral("lines"), lineArray},
      {QStringLiteral("keywords"), QJsonArray::fromStringList(keywords)},
      {QStringLiteral("modelDeclined"), modelDeclined},
      {QStringLiteral("hasFeaturePrint"), hasFeaturePrint},
  };
  if (transcript) object.insert(QStringLiteral("transcript"), *transcript);
  if (category) object.insert(QStringLiteral("category"), enumName(*category));
  if (title) object.insert(QStringLiteral("title"), *title);
  if (classifier) object.insert(QStringLiteral("classifier"), enumName(*classifier));
  return object;
}

std::optional<CaptureAnalysis> CaptureAnalysis::fromJson(const QJsonObject &object) {
  JsonReader reader;
  const QString root;
  CaptureAnalysis analysis;
  const auto id = reader.string(object, QStringLiteral("id"), root);
  const auto versionValue = reader.required(object, QStringLiteral("version"), root);
  const auto fingerprint = reader.string(object, QStringLiteral("fingerprint"), root);
  const auto lineArray = reader.array(object, QStringLiteral("lines"), root);
  const auto keywordArray = reader.array(object, QStringLiteral("keywords"), root);
  const auto declined = reader.boolean(object, QStringLiteral("modelDeclined"), root);
  const auto hasPrint = reader.boolean(object, QStringLiteral("hasFeaturePrint"), root);
  if (!id || !versionValue || !fingerprint || !lineArray || !keywordArray || !declined || !hasPrint) return std::nullopt;
  // The version is an integer: a fraction or a string does not decode.
  const double version = versionValue->toDouble(0.5);
  if (!versionValue->isDouble() || version != double(qint64(version))) return std::nullopt;
  analysis.id = *id;
  analysis.version = int(version);
  analysis.fingerprint = *fingerprint;
  analysis.modelDeclined = *declined;
  analysis.hasFeaturePrint = *hasPrint;
  for (const QJsonValue &value : *keywordArray) {
    if (!value.isString()) return std::nullopt;
    analysis.keywords << value.toString();
  }
  for (const QJsonValue &value : *lineArray) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject lineObject = value.toObject();
    const auto text = reader.string(lineObject, QStringLiteral("text"), root);
    if (!text) return std::nullopt;
    CaptureTextLine line{*text, std::nullopt};
    if (!JsonReader::isAbsent(lineObject, QStringLiteral("box"))) {
      line.box = JsonCoding::rect(lineObject.value(QStringLiteral("box")));
      if (!line.box) return std::nullopt;
    }
    analysis.lines.push_back(std::move(line));
  }
  if (!JsonReader::readOptional(object, QStringLiteral("transcript"), analysis.transcript,
                                [&] { return reader.string(object, QStringLiteral("transcript"), root); }) ||
      !JsonReader::readOptional(object, QStringLiteral("title"), analysis.title,
                                [&] { return reader.string(object, QStringLiteral("title"), root); }) ||
      !JsonReader::readOptional(object, QStringLiteral("category"), analysis.category,
                                [&] { return reader.enumeration<CaptureCategory>(object, QStringLiteral("category"), root); }) ||
      !JsonReader::readOptional(object, QStringLiteral("classifier"), analysis.classifier, [&] {
        return reader.enumeration<Classifier>(object, QStringLiteral("classifier"), root);
      }))
    return std::nullopt;
  return analysis;
}

std::optional<CaptureAnalysis> CaptureAnalysis::decode(const QByteArray &json) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  return fromJson(document.object());
}
