#pragma once

#include "recording/teleprompter/TeleprompterScript.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

class TeleprompterAudioTracker;
class ScreenRecordingManager;

// Where the teleprompter's switch, script and size are stored.
namespace TeleprompterPreferenceKeys {
inline const QString kEnabled = QStringLiteral("recordingTeleprompterEnabled");
inline const QString kScript = QStringLiteral("recordingTeleprompterScript");
inline const QString kLineCount = QStringLiteral("recordingTeleprompterLineCount");
}  // namespace TeleprompterPreferenceKeys

// "12 words · about 5 s": how long a script takes to read at 150 words a minute.
[[nodiscard]] QString teleprompterReadingSummary(const QString &script);

// What the teleprompter island shows: the script in lines, how far the
// speaker has got and the island's size.
class TeleprompterOverlayModel {
public:
  static constexpr double kLineHeight = 20;
  static constexpr double kExpandedWidth = 320;
  static constexpr double kTextInset = 48;
  static constexpr int kDefaultLineCount = 3;

  struct Notch {
    double width = 0;
    double height = 0;
    bool operator==(const Notch &) const = default;
  };

  std::optional<Notch> notch;  // nothing: the pill at the top edge
  bool isExpanded = false;
  TeleprompterScriptLayout layout;
  int spokenWordCount = 0;
  int visibleLineCount = kDefaultLineCount;
  double expandedWidth = kExpandedWidth;

  // The stored line count brought into 2 ... 5; 0 or absent gives 3.
  [[nodiscard]] static int lineCountFromSetting(qint64 stored);
  [[nodiscard]] static QFont font();
  [[nodiscard]] static QColor accentColor();

  [[nodiscard]] double expandedHeight() const;
  [[nodiscard]] QSizeF islandSize() const;
  // The first visible line: the one of the next word to read, kept so that
  // the last page stays full.
  [[nodiscard]] int topLineIndex() const;
  [[nodiscard]] QColor wordColor(qint64 wordIndex) const;
};

// Where the script shows: the island of the window layer.
class TeleprompterOverlay {
public:
  virtual ~TeleprompterOverlay() = default;
  virtual void showScript(const QString &script, std::optional<quint32> displayID) = 0;
  // Never moves back.
  virtual void updateProgress(int spokenWordCount) = 0;
  virtual void hideIsland() = 0;
};

// Whether and how the teleprompter runs during a recording: shows the script
// on the recorded display and follows the microphone through it.
// GUI thread, except ingest(), which the recording's audio thread calls.
class TeleprompterController final : public QObject {
  Q_OBJECT
public:
  explicit TeleprompterController(TeleprompterOverlay &overlay, QObject *parent = nullptr);

  // Makes the follower of a recording; left empty, the speech engine follows.
  std::function<std::shared_ptr<TeleprompterAudioTracker>(const TeleprompterScriptMatcher &,
                                                          std::function<void(int)> onProgress)>
      makeTracker;

  void beginRecordingSession(std::optional<quint32> displayID, bool microphoneActive);
  void ingest(std::span<const float> samples, int sampleRate);
  void setPaused(bool paused);
  // Stops following and closes the island.
  void endRecordingSession();
  [[nodiscard]] std::shared_ptr<TeleprompterAudioTracker> activeEngine() const;

  // Hands the recording manager the teleprompter of each recording.
  void install(ScreenRecordingManager &manager);

private:
  void setActiveEngine(std::shared_ptr<TeleprompterAudioTracker> engine);

  // Lends each speech engine its thread; declared first so that it goes last,
  // waiting for an engine still winding down.
  QThreadPool m_speechWork;
  TeleprompterOverlay &m_overlay;
  mutable std::mutex m_engineLock;
  std::shared_ptr<TeleprompterAudioTracker> m_activeEngine;
  quint64 m_session = 0;
};
