#include "platform/SystemSound.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// A file of the theme under the test's own data folder.
QString themeSound(const QString &eventId) {
  const QString folder =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/sounds/freedesktop/stereo");
  QDir().mkpath(folder);
  const QString path = folder + QLatin1Char('/') + eventId + QStringLiteral(".oga");
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("OggS");
  return path;
}

}  // namespace

// The sound server may take its time to answer, or never answer: the caller
// (the GUI thread, at every capture) goes on at once, and the plays reach the
// service one after the other, in order, on a thread other than the caller's.
TEST(SystemSound, PlaysReturnAtOnceAndReachTheServiceInOrderOffTheCallersThread) {
  const QString path = themeSound(QStringLiteral("glimmora-test-slow-server"));
  struct Heard {
    QMutex lock;
    QStringList plays;
    QList<QThread *> threads;
    std::atomic<int> finished{0};
    QSemaphore answer;
  };
  const auto heard = std::make_shared<Heard>();
  {
    SystemSound sound(QStringLiteral("glimmora-test-slow-server"),
                      [heard](unsigned, const QByteArray &eventId, const QByteArray &file) {
                        {
                          const QMutexLocker locker(&heard->lock);
                          heard->plays << QString::fromUtf8(eventId + ' ' + file);
                          heard->threads << QThread::currentThread();
                        }
                        // The server answers when the test lets it, or gives up.
                        (void)heard->answer.tryAcquire(1, 5000);
                        ++heard->finished;
                      });
    ASSERT_TRUE(sound.isValid());
    sound.play();
    sound.play();
    EXPECT_EQ(heard->finished, 0) << "play() waited for the sound server";
    heard->answer.release(2);
  }  // the sound's end waits for its plays
  EXPECT_EQ(heard->finished, 2);
  const QString expected = QStringLiteral("glimmora-test-slow-server ") + path;
  EXPECT_EQ(heard->plays, QStringList({expected, expected}));
  ASSERT_EQ(heard->threads.size(), 2);
  EXPECT_NE(heard->threads.front(), QThread::currentThread());
}

// Without a file in the theme there is nothing to play, and nothing is asked.
TEST(SystemSound, ASoundTheThemeLacksIsInvalidAndSilent) {
  std::atomic<int> asked{0};
  {
    SystemSound sound(QStringLiteral("glimmora-test-no-such-sound"),
                      [&asked](unsigned, const QByteArray &, const QByteArray &) { ++asked; });
    EXPECT_FALSE(sound.isValid());
    sound.play();
  }
  EXPECT_EQ(asked, 0);
}
