#pragma once

#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibraryModel.h"
#include "library/CaptureLibraryThumbnails.h"
#include "platform/UserDefaults.h"
#include "support/FakeLibraryServices.h"
#include "support/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using ScanGate = testsupport::ReadGate;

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
    services.history.directory = root + QStringLiteral("/History");
    services.history.recordings = root + QStringLiteral("/Recordings");
    index = std::make_unique<CaptureLibraryIndex>(root + QStringLiteral("/Library Index"), *defaults, pacing, services.pictures);
    model = testsupport::makeLibraryModel(services);
    model->setIndex(index.get());
  }

  ~LibraryModelFixture() override {
    for (const auto &gate : gates) gate->open();
  }

  // Scans asked for from now on wait on their thread, with the records as
  // they are when asked, until the gate opens (at the latest, when the test ends).
  ScanGate &holdScans() {
    gates.push_back(std::make_shared<ScanGate>());
    services.history.gate = gates.back();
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
  // What the model and the index reach; the history's records are `records`.
  testsupport::FakeLibraryServices services;
  std::vector<CaptureLibraryHistorySnapshot> &records = services.history.records;
  CaptureLibraryThumbnails thumbnails{services.pictures};
  std::unique_ptr<UserDefaults> defaults;
  testsupport::FakeLibraryIndexPacing pacing;
  std::unique_ptr<CaptureLibraryIndex> index;
  std::unique_ptr<CaptureLibraryModel> model;
  std::vector<std::shared_ptr<ScanGate>> gates;
};
