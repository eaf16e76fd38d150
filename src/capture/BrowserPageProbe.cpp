#include "BrowserPageProbe.h"

#include <QPointer>
#include <QProcess>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace BrowserPageProbe {

std::optional<TabTerms> tabTerms(const QString &browser) {
  static const TabTerms active{QStringLiteral("active tab"), QStringLiteral("title")};
  static const char *const chromiumFamily[] = {
      "Google-chrome",  "Google-chrome-beta", "Google-chrome-unstable", "Brave-browser",
      "Microsoft-edge", "Vivaldi-stable",     "Opera",
  };
  for (const char *name : chromiumFamily)
    if (browser == QLatin1String(name)) return active;
  return std::nullopt;
}

std::optional<QString> pageURL(const QString &output, const std::optional<QString> &windowTitle) {
  const qsizetype split = output.indexOf(QLatin1Char('\n'));
  if (split < 0) return std::nullopt;
  const QString title = output.left(split).trimmed();
  const QString address = output.mid(split + 1).trimmed();
  const QUrl url(address, QUrl::StrictMode);
  // The scheme as printed: parsing would lower-case it.
  const QString scheme = address.left(address.indexOf(QLatin1Char(':')));
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) return std::nullopt;
  if (windowTitle && !title.isEmpty() && !windowTitle->contains(title, Qt::CaseSensitive)) return std::nullopt;
  return address;
}

void pageURL(const std::optional<CaptureSource> &source, QObject *context, Completion done, const TabQuery &query) {
  auto answer = [context, done](const std::optional<QString> &value) {
    QMetaObject::invokeMethod(context, [done, value] { done(value); }, Qt::QueuedConnection);
  };
  if (!source || !source->bundleIdentifier) return answer(std::nullopt);
  const auto terms = tabTerms(*source->bundleIdentifier);
  if (!terms) return answer(std::nullopt);
  const std::optional<QString> windowTitle = source->windowTitle;
  query(*source->bundleIdentifier, *terms, context, [answer, windowTitle](const std::optional<QString> &output) {
    answer(output ? pageURL(*output, windowTitle) : std::nullopt);
  });
}

void pageURL(const std::optional<CaptureSource> &source, QObject *context, Completion done) {
  pageURL(source, context, std::move(done), &queryCurrentTab);
}

void queryCurrentTab(const QString &, const TabTerms &, QObject *context, Completion done) {
  QMetaObject::invokeMethod(context, [done] { done(std::nullopt); }, Qt::QueuedConnection);
}

void run(const QString &program, const QStringList &arguments, QObject *context, Completion done, int timeoutMs) {
  auto *process = new QProcess(context);
  process->setStandardErrorFile(QProcess::nullDevice());
  // One answer however the run ends.
  auto finish = std::make_shared<Completion>(std::move(done));
  auto answerOnce = [finish](const std::optional<QString> &value) {
    if (!*finish) return;
    const Completion callback = std::exchange(*finish, {});
    callback(value);
  };
  QObject::connect(process, &QProcess::finished, context, [process, answerOnce](int status, QProcess::ExitStatus exit) {
    const QByteArray bytes = process->readAllStandardOutput();
    process->deleteLater();
    if (exit != QProcess::NormalExit || status != 0) return answerOnce(std::nullopt);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    answerOnce(decoder.hasError() ? std::nullopt : std::optional<QString>(text));
  });
  QObject::connect(process, &QProcess::errorOccurred, context, [process, answerOnce](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    process->deleteLater();
    answerOnce(std::nullopt);
  });
  QPointer<QProcess> watched(process);
  QTimer::singleShot(timeoutMs, context, [watched] {
    if (watched && watched->state() != QProcess::NotRunning) watched->kill();
  });
  process->start(program, arguments);
}

}  // namespace BrowserPageProbe
