#pragma once

// Speech made by the espeak-ng synthesiser, for tests that listen to it.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QtEndian>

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
