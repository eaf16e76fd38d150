#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// A modal alert a recording shows: its look, texts and buttons. The model
// layer has no windows: it shows alerts through its RecordingAlerts port.
struct RecordingAlert {
  enum class Style { informational, warning, critical };
  Style style = Style::warning;
  QString message;
  QString information;
  QStringList buttons;

  bool operator==(const RecordingAlert &) const = default;

  // Gets the index of the chosen button.
  using Answer = std::function<void(int button)>;
};
