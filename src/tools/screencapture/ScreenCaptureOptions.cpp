#include "ScreenCaptureOptions.h"

#include <optional>

namespace {

// A whole number in decimal, at least `minimum`.
std::optional<int> number(const QString &text, int minimum) {
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  if (!ok || value < minimum) return std::nullopt;
  return value;
}

}  // namespace

std::variant<ScreenCaptureOptions, QString> ScreenCaptureOptions::parse(const QStringList &arguments) {
  if (arguments.isEmpty()) return QStringLiteral("no file given");
  ScreenCaptureOptions options;
  options.path = arguments.last();
  if (options.path.isEmpty()) return QStringLiteral("the file name is empty");

  bool displayGiven = false;
  bool window = false;
  bool interactive = false;
  const qsizetype optionCount = arguments.size() - 1;
  for (qsizetype i = 0; i < optionCount; ++i) {
    const QString &option = arguments[i];
    const auto value = [&]() -> std::optional<QString> {
      if (i + 1 >= optionCount) return std::nullopt;
      return arguments[++i];
    };
    if (option == QLatin1String("-D")) {
      const auto text = value();
      const auto display = text ? number(*text, 1) : std::nullopt;
      if (!display) return QStringLiteral("-D needs a display number from 1");
      options.display = *display;
      displayGiven = true;
    } else if (option == QLatin1String("-T")) {
      const auto text = value();
      const auto delay = text ? number(*text, 0) : std::nullopt;
      if (!delay) return QStringLiteral("-T needs a number of seconds");
      options.delaySeconds = *delay;
    } else if (option == QLatin1String("-t")) {
      const auto format = value();
      if (!format || format->compare(QLatin1String("png"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("-t supports png only");
      options.format = QStringLiteral("png");
    } else if (option == QLatin1String("-w")) {
      window = true;
    } else if (option == QLatin1String("-i")) {
      interactive = true;
    } else if (option == QLatin1String("-r")) {
      options.readsText = true;
    } else if (option == QLatin1String("-o")) {
      options.omitShadow = true;
    } else if (option == QLatin1String("-x")) {
      options.silent = true;
    } else {
      return QStringLiteral("unknown option ") + option;
    }
  }
  if (displayGiven && (window || interactive)) return QStringLiteral("-D cannot be combined with -w or -i");
  if (options.readsText && (window || !interactive)) return QStringLiteral("-r needs -i alone");
  if (window)
    options.mode = Mode::window;
  else if (interactive)
    options.mode = Mode::area;
  return options;
}
