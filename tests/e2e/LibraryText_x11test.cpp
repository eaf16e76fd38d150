// What the library reads of captures, against the built application: the text
// of a full screen, line by line, and a picture of every recording.
#include "GlimmoraProcess.h"

#include "library/CaptureAnalysis.h"
#include "library/CaptureLibrarySearch.h"
#include "library/InterfaceCaptures.h"

#include <QDBusPendingCall>
#include <QDirIterator>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimeZone>
#include <QWidget>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// The page, over the whole screen, as a document window would show it.
class PageWindow final : public QWidget {
public:
  explicit PageWindow(QImage page) : m_page(std::move(page)) {
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setGeometry(QGuiApplication::primaryScreen()->geometry());
  }

protected:
  void paintEvent(QPaintEvent *) override { QPainter(this).drawImage(rect(), m_page); }

private:
  QImage m_page;
};

QString indexFolder() { return testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Library Index"); }

// The analyses the index has stored so far.
QList<CaptureAnalysis> storedAnalyses() {
  QList<CaptureAnalysis> analyses;
  QDirIterator files(indexFolder(), {QStringLiteral("*.json")}, QDir::Files);
  while (files.hasNext()) {
    QFile file(files.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    if (auto analysis = CaptureAnalysis::decode(file.readAll())) analyses << *analysis;
  }
  return analyses;
}

struct LibraryGlimmora {
  LibraryGlimmora()
      : process((writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false,
                                 "afterCapture.screenshot.showOverlay": false, "afterCapture.recording.showOverlay": false,
                                 "afterCapture.recording.openVideoEditor": false})"),
                 QStringList{QStringLiteral("--autostart")})) {}
  GlimmoraProcess process;
};

}  // namespace

// A full-screen capture of a page of known words: the library finds every
// word by searching, and reads every drawn line as one line.
TEST(LibraryText, AFullScreenPageIsFoundByEachWordAndKeepsItsLines) {
  const InterfaceCaptures::Page page = InterfaceCaptures::page(false);
  PageWindow window(page.image);
  window.show();
  ASSERT_TRUE(testsupport::waitUntil([&] { return window.isVisible(); }));
  ownWindowSettles(window);
  LibraryGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  xdotool({QStringLiteral("mousemove"), QStringLiteral("1900"), QStringLiteral("1060")});
  QDBusPendingCall call = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
  ASSERT_TRUE(finished(call));
  ASSERT_FALSE(call.isError()) << call.error().message().toStdString();
  window.hide();
  // The index starts a few seconds after launch and reads in the background.
  ASSERT_TRUE(testsupport::waitUntil([] { return storedAnalyses().size() == 1; }, 60000));
  const CaptureAnalysis analysis = storedAnalyses().first();
  CaptureLibraryItem item;
  item.id = analysis.id;
  item.name = QStringLiteral("Glimmora capture");
  const QString document = CaptureLibrarySearch::document(item, analysis, QTimeZone::systemTimeZone());
  for (const QString &word : page.words())
    EXPECT_TRUE(CaptureLibrarySearch::matches(document, CaptureLibrarySearch::tokens(word))) << word.toStdString();
  QStringList lines;
  for (const CaptureTextLine &line : analysis.lines) lines << line.text;
  for (const QString &line : page.sidebar + page.lines + page.terminal)
    EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\nread:\n" << lines.join(u'\n').toStdString();
  // What the inspector shows: paragraphs that keep each line whole.
  const QStringList paragraphs = CaptureReadableText::paragraphs(analysis.lines);
  for (const QString &line : page.lines)
    EXPECT_TRUE(std::any_of(paragraphs.begin(), paragraphs.end(), [&](const QString &p) { return p.contains(line); }))
        << line.toStdString();
  EXPECT_EQ(app.process.terminate(), 0);
}

// A recording is read from its frames like any capture: its picture gives it a
// print and its thumbnail, where before it stayed a grey tile.
TEST(LibraryText, ARecordingIsReadFromAFrameOfItsMovie) {
  int exitCode = -1;
  run(QStringLiteral("pactl"), {QStringLiteral("info")}, &exitCode);
  if (exitCode != 0) GTEST_SKIP() << "no sound server";
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  const InterfaceCaptures::Page page = InterfaceCaptures::page(true);
  PageWindow window(page.image);
  window.show();
  ASSERT_TRUE(testsupport::waitUntil([&] { return window.isVisible(); }));
  ownWindowSettles(window);
  LibraryGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  QDBusPendingCall start = callIntent(QStringLiteral("StartScreenRecording"));
  ASSERT_TRUE(finished(start));
  ASSERT_FALSE(start.isError()) << start.error().message().toStdString();
  pause(2500);
  QDBusPendingCall stop = callIntent(QStringLiteral("StopScreenRecording"));
  ASSERT_TRUE(finished(stop));
  ASSERT_FALSE(stop.isError()) << stop.error().message().toStdString();
  window.hide();
  ASSERT_TRUE(testsupport::waitUntil([] { return e2e::historyRecords().size() == 1; }, 20000));
  ASSERT_TRUE(testsupport::waitUntil([] { return storedAnalyses().size() == 1; }, 60000));
  const CaptureAnalysis analysis = storedAnalyses().first();
  EXPECT_TRUE(analysis.hasFeaturePrint);
  // Its frames were read: the terminal's words are searchable.
  EXPECT_TRUE(analysis.text().contains(QStringLiteral("scheduler"))) << analysis.text().toStdString();
  EXPECT_EQ(app.process.terminate(), 0);
}
