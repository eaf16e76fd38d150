#pragma once

#include <QFuture>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CapturedTextSecrets;
class NoticeSink;

// One recognised line: its box in normalised image coordinates (0 to 1, origin
// at the lower left, so a larger y is higher in the image) and its candidate
// strings, best first.
struct TextObservation {
  QRectF boundingBox;
  QStringList candidates;

  bool operator==(const TextObservation &) const = default;
};

// On-device text recognition of image files (English).
namespace ImageTextRecognizer {

// The text of the image file, one line per recognised line in reading order,
// joined with "\n". Never fails: an unreadable image, an image without text and
// a failed recognition all give "". Runs on the text thread, one image after
// the other, with the recogniser that thread keeps set up.
[[nodiscard]] QFuture<QString> recognizeText(const QString &path);

// Sets the text thread's recogniser up ahead of the first text capture: at
// once, whatever the machine's load, on a thread of its own at idle priority
// (so that it yields to everything else), then handed to the text thread.
// A quit does not wait for it: a set-up not yet begun never begins, and one
// under way is waited for only as the application object goes, after every
// window, so that the recogniser's library is not torn down under it.
// Call from the thread of the event loop; calling again does nothing.
void warmUpWhenIdle();

// A set-up in steps on a thread of its own: `setUp`, then, unless stopped,
// `handOver` with what it returned. Once stopped, neither begins any more.
class WarmUp final {
public:
  WarmUp(std::function<bool()> setUp, std::function<void()> handOver);
  ~WarmUp();
  WarmUp(const WarmUp &) = delete;
  WarmUp &operator=(const WarmUp &) = delete;

  // Starts the thread at idle priority (or at `idle` false, the caller's).
  void start(bool idle = true);
  // Nothing more begins; returns at once, even while a step runs.
  void stop();
  // stop(), then waits for a step under way to end (none waits for a thread
  // that has not reached one yet).
  void finish();
  // Whether `setUp` has begun (and so may be running).
  [[nodiscard]] bool hasBegun() const;

private:
  struct State;
  std::shared_ptr<State> m_state;
};

// The same, on the calling thread.
[[nodiscard]] QString recognizeTextNow(const QString &path);

// The lines of an image, in reading order.
[[nodiscard]] std::vector<TextObservation> observations(const QString &path);

// Rows from top to bottom, each row from left to right. A row keeps the middle
// of its first box; a box whose middle lies more than half its own height away
// from that starts a new row.
[[nodiscard]] std::vector<TextObservation> readingOrder(std::vector<TextObservation> observations);

}  // namespace ImageTextRecognizer

// The short notice after a text capture. The captured text itself is never
// shown in full: the notice gives the line count and, as its detail, the first
// line cut to kDetailLimit characters, and only when `secrets` says that line
// does not look like a secret.
namespace CaptureTextFeedbackPresenter {

inline constexpr int kDetailLimit = 60;

// "Copied 1 line." or "Copied N lines.", with the first non-empty line, cut
// short, as detail when it does not look like a secret.
void showCopied(NoticeSink &notices, const QString &text, const CapturedTextSecrets &secrets,
                std::optional<quint32> displayID);
void showNoTextFound(NoticeSink &notices, std::optional<quint32> displayID);

// The title of the copied notice for a text.
[[nodiscard]] QString copiedTitle(const QString &text);

}  // namespace CaptureTextFeedbackPresenter
