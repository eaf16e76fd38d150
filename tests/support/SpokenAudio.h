#pragma once

// Speech made by the espeak-ng synthesiser, for tests that listen to it.

#include <QByteArray>
#include <QStringList>
#include <QProcess>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <optional>
#include <vector>

struct SpokenAudio {
  std::vector<float> samples;  // mono, in [-1, 1]
  int sampleRate = 0;
};

// `text` read out in American English by espeak-ng at its own rate (22,050 Hz), or nothing when
// the synthesiser is missing.
inline std::optional<SpokenAudio> speakWithSynthesizer(const QString &text, int wordsPerMinute = 150) {
  QProcess espeak;
  espeak.start(QStringLiteral("espeak-ng"),
               {QStringLiteral("--stdout"), QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-s"),
                QString::number(wordsPerMinute), text});
  if (!espeak.waitForFinished(60000) || espeak.exitCode() != 0) return std::nullopt;
  const QByteArray wav = espeak.readAllStandardOutput();
  if (wav.size() < 12 || !wav.startsWith("RIFF")) return std::nullopt;
  SpokenAudio audio;
  qsizetype at = 12;
  while (at + 8 <= wav.size()) {
    const QByteArray id = wav.mid(at, 4);
    const quint32 length = qFromLittleEndian<quint32>(wav.constData() + at + 4);
    const qsizetype body = at + 8;
    if (id == "fmt " && length >= 16) {
      audio.sampleRate = int(qFromLittleEndian<quint32>(wav.constData() + body + 4));
    } else if (id == "data") {
      // espeak-ng streams with a placeholder length: the data runs to the end.
      const qsizetype end = wav.size();
      for (qsizetype i = body; i + 1 < end; i += 2)
        audio.samples.push_back(float(qFromLittleEndian<qint16>(wav.constData() + i)) / 32768.0f);
      break;
    }
    at = body + qsizetype(length) + (length & 1);
  }
  if (audio.sampleRate <= 0 || audio.samples.empty()) return std::nullopt;
  return audio;
}

// The words of a text in lower case, letters and apostrophes only.
inline QStringList spokenLowerWords(const QString &text) {
  QString letters;
  for (const QChar c : text) letters.append(c.isLetter() || c == u'\'' ? c.toLower() : QChar(u' '));
  return letters.split(u' ', Qt::SkipEmptyParts);
}

// Words of the reference matched in order by the hypothesis, over the
// reference's length (one minus the word error rate, ignoring insertions).
inline double spokenWordAccuracy(const QStringList &reference, const QStringList &hypothesis) {
  std::vector<std::vector<int>> cost(size_t(reference.size()) + 1, std::vector<int>(size_t(hypothesis.size()) + 1));
  for (size_t i = 0; i <= size_t(reference.size()); ++i) cost[i][0] = int(i);
  for (size_t j = 0; j <= size_t(hypothesis.size()); ++j) cost[0][j] = int(j);
  for (size_t i = 1; i <= size_t(reference.size()); ++i)
    for (size_t j = 1; j <= size_t(hypothesis.size()); ++j)
      cost[i][j] = std::min({cost[i - 1][j] + 1, cost[i][j - 1] + 1,
                             cost[i - 1][j - 1] + (reference[qsizetype(i - 1)] == hypothesis[qsizetype(j - 1)] ? 0 : 1)});
  const int errors = cost.back().back();
  return 1.0 - double(errors) / double(reference.size());
}

