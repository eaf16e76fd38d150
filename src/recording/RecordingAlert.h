#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// A modal alert a recording shows: its look, texts and buttons. The
// application shows it through the runner it installs (the model layer has
// no windows); the runner returns the index of the chosen button.
struct RecordingAlert {
  enum class Style { informational, warning, critical };
  Style style = Style::warning;
  QString message;
  QString information;
  QStringList buttons;

  bool operator==(const RecordingAlert &) const = default;

  using Runner = std::function<int(const RecordingAlert &)>;
  // The installed runner; without one an alert is only logged and answers 0.
  static Runner &runner();
  static int run(const RecordingAlert &alert);
};
