#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// A modal alert a recording shows: its look, texts and buttons. The
// application shows it through the runner it installs (the model layer has
// no windows). The runner returns at once and later answers with the index
// of the chosen button: no alert holds the caller in a loop of its own.
struct RecordingAlert {
  enum class Style { informational, warning, critical };
  Style style = Style::warning;
  QString message;
  QString information;
  QStringList buttons;

  bool operator==(const RecordingAlert &) const = default;

  using Answer = std::function<void(int button)>;
  using Runner = std::function<void(const RecordingAlert &, Answer)>;
  // The installed runner; without one an alert is only logged and answers 0 at once.
  static Runner &runner();
  static void run(const RecordingAlert &alert, Answer answer = {});
};
