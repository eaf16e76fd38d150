#pragma once

#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibraryModel.h"
#include "library/CaptureLibraryThumbnails.h"
#include "library/LibraryPictures.h"
#include "platform/UserDefaults.h"
#include "support/FakeLibraryServices.h"
#include "support/TestEnvironment.h"

#include <QDir>

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

// Holds scans on their thread, inside their read of the history, until opened.
class ScanGate {
public:
  void pass() {
    std::unique_lock lock(m_mutex);
    ++m_held;
    m_opened.wait(lock, [this] { return m_open; });
  }
  void open() {
    {
      std::lock_guard lock(m_mutex);
      m_open = true;
    }
    m_opened.notify_all();
  }
  // Scans that reached the gate, held or let through.
  [[nodiscard]] int held() const {
    std::lock_guard lock(m_mutex);
    return m_held;
  }

private:
  mutable std::mutex m_mutex;
  std::condition_variable m_opened;
  bool m_open = false;
  int m_held = 0;
};

// A library model and index over a history of their own, in a folder named
// after the running test. Nothing is analysed: the analysis setting is off.
class LibraryModelFixture : public testing::Test {
protected:
  void makeLibrary(const QString &prefix) {
    root = testsupport::sandboxHome() + QLatin1Char('/') + prefix +
           QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir().mkpath(root + QStringLiteral("/History"));
    QDir().mkpath(root + QStringLiteral("/Recordings"));
    defaults = std::make_unique<UserDefaults>(root + QStringLiteral("/defaults.json"));
    defaults->setBool(QStringLiteral("libraryAnalyzeCaptures"), false);
    index = std::make_unique<CaptureLibraryIndex>(root + QStringLiteral("/Library Index"), *defaults, pacing, librarytest::pictures());
    model = std::make_unique<CaptureLibraryModel>();
    model->setIndex(index.get());
    model->services.history = [this] {
      ++historyReads;
      return CaptureLibraryHistory{records, true};
    };
    model->services.historyDirectory = [this]() -> QString { return root + QStringLiteral("/History"); };
    model->services.recordingsDirectory = [this]() -> QString { return root + QStringLiteral("/Recordings"); };
  }

  ~LibraryModelFixture() override {
    for (const auto &gate : gates) gate->open();
  }

  // Scans asked for from now on wait on their thread, with the records as
  // they are when asked, until the gate opens (at the latest, when the test ends).
  ScanGate &holdScans() {
    gates.push_back(std::make_shared<ScanGate>());
    model->services.history = [this, gate = gates.back()] {
      ++historyReads;
      CaptureLibraryHistory history{{}, true};
      history.read = [records = records, gate] {
        gate->pass();
        return records;
      };
      return history;
    };
    return *gates.back();
  }

  // A history record of a small file "<name>.png".
  CaptureLibraryHistorySnapshot &addRecord(const QString &name, qint64 createdSeconds,
                                           std::optional<QString> text = std::nullopt,
                                           std::optional<CaptureSource> source = std::nullopt) {
    testsupport::writeFile(root + QStringLiteral("/History/") + name + QStringLiteral(".png"), "png");
    CaptureLibraryHistorySnapshot snapshot;
    snapshot.id = QUuid::createUuid();
    snapshot.name = name;
    snapshot.fileName = name + QStringLiteral(".png");
    snapshot.createdAt = QDateTime::fromSecsSinceEpoch(createdSeconds);
    snapshot.modifiedAt = snapshot.createdAt;
    snapshot.capturedText = std::move(text);
    snapshot.source = std::move(source);
    records.push_back(snapshot);
    return records.back();
  }

  QString root;
  CaptureLibraryThumbnails thumbnails{librarytest::pictures()};
  std::unique_ptr<UserDefaults> defaults;
  testsupport::FakeLibraryIndexPacing pacing;
  std::unique_ptr<CaptureLibraryIndex> index;
  std::unique_ptr<CaptureLibraryModel> model;
  std::vector<CaptureLibraryHistorySnapshot> records;
  int historyReads = 0;
  std::vector<std::shared_ptr<ScanGate>> gates;
};
