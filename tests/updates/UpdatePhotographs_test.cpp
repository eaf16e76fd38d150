// The update window in every stage, light and dark, kept under the test
// output ("updates/") to be looked at; each stands on the panel colour.
#include "updates/widgets/UpdateView.h"

#include "platform/Appearance.h"
#include "support/TestEnvironment.h"
#include "ui/AppearanceScope.h"
#include "ui/Palette.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using Stage = UpdateModel::Stage;

struct PhotographCase {
  const char *name;
  Stage stage;
};

const PhotographCase kStages[] = {
    {"checking", Stage::checking}, {"found", Stage::found},   {"downloading", Stage::downloading},
    {"verifying", Stage::verifying}, {"ready", Stage::ready},  {"installing", Stage::installing},
    {"up_to_date", Stage::upToDate}, {"failed", Stage::failed}, {"skipped", Stage::skipped},
    {"later", Stage::later},       {"done", Stage::done},
};

class UpdatePhotographs : public testing::TestWithParam<bool> {
protected:
  UpdatePhotographs() { Appearance::shared().forceReducedMotion(true); }
  ~UpdatePhotographs() override { Appearance::shared().forceReducedMotion(std::nullopt); }
};

TEST_P(UpdatePhotographs, EveryStageStandsOnThePanel) {
  const bool dark = GetParam();
  UpdateModel model;
  model.setCurrentVersion(QStringLiteral("1.4.2"));
  model.setNewVersion(QStringLiteral("1.5.0"));
  model.setNotes({QStringLiteral("Recordings start faster on large screens"),
                  QStringLiteral("The library finds text in older captures too"),
                  QStringLiteral("Fixes & small improvements")});
  model.setSizeText(QStringLiteral("38.2 MB"));
  model.setProgress(0.42);
  model.setCanAutoInstall(true);
  UpdateView view(model);
  AppearanceScope::setForcedDark(&view, dark);
  for (const PhotographCase &row : kStages) {
    if (row.stage == Stage::failed)
      model.setMessage(UpdateModel::Message{QStringLiteral("I couldn't download the update."),
                                            QStringLiteral("Check the internet and try again.")});
    if (row.stage == Stage::upToDate)
      model.setMessage(UpdateModel::Message{QStringLiteral("Everything is up to date."),
                                            QStringLiteral("Glimmora 1.4.2 is the newest.")});
    model.setStage(row.stage);
    view.resize(UpdateView::kWidth, view.preferredHeight());
    QCoreApplication::processEvents();
    const QImage image = view.grab().toImage();
    image.save(testsupport::outputDir(QStringLiteral("updates")) + QStringLiteral("/update-%1-%2.png")
                                                                     .arg(QString::fromLatin1(row.name),
                                                                          dark ? QStringLiteral("dark") : QStringLiteral("light")));
    EXPECT_EQ(image.pixelColor(2, image.height() - 2).rgb(), Palette::panel().resolve(dark).rgb()) << row.name;
    EXPECT_GE(image.height(), UpdateView::kMinimumHeight * image.devicePixelRatio()) << row.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Appearances, UpdatePhotographs, testing::Values(false, true),
                         [](const auto &info) { return std::string(info.param ? "dark" : "light"); });

}  // namespace
