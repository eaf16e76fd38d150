#include "media/TestMovie.h"
#include "platform/UserDefaults.h"
#include "studio/inspector/RecordingStudioStyleStrip.h"
#include "studio/ShownText.h"
#include "studio/look/RecordingStudioLookModel.h"
#include "ui/InspectorPopover.h"
#include "ui/InspectorTile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>

namespace {

class StyleStripTest : public testing::Test {
protected:
  StyleStripTest() { strip = std::make_unique<RecordingStudioStyleStrip>(model, store); }

  const RecordingStudioStylePreset &preset(const QString &name) const {
    for (const auto &candidate : store.presets())
      if (candidate.name == name) return candidate;
    throw std::runtime_error("no such style");
  }
  InspectorTile *tileOf(const QString &name) const {
    for (QWidget *column : strip->columns())
      if (auto *tile = column->findChild<InspectorTile *>(); tile && tile->toolTip() == name) return tile;
    return nullptr;
  }
  static QStringList actionTexts(QMenu *menu) {
    QStringList texts;
    for (QAction *action : menu->actions()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
  }
  // A saved style whose wallpaper file is then removed.
  RecordingStudioStylePreset styleWithLostWallpaper() {
    const QString path = folder.filePath("wall.png");
    QImage(8, 8, QImage::Format_RGB32).save(path);
    RecordingStudioStyle style;
    style.background = AnnotationBackgroundStyle::customWallpaper({QUrl::fromLocalFile(path)});
    const auto saved = store.savePreset("Holiday", style);
    EXPECT_TRUE(saved);
    QFile::remove(path);
    return *saved;
  }

  QTemporaryDir folder;
  UserDefaults defaults{folder.filePath("defaults.json")};
  RecordingStudioStylePresetStore store{defaults};
  RecordingStudioLookModel model{defaults};
  std::unique_ptr<RecordingStudioStyleStrip> strip;
};

TEST_F(StyleStripTest, OneColumnPerSavedStyleInTheStoresOrder) {
  ASSERT_EQ(strip->columns().size(), 4);
  QStringList tips;
  for (QWidget *column : strip->columns()) tips << column->toolTip();
  EXPECT_EQ(tips, QStringList({"Ink", "Paper", "Aurora", "Sky"}));
  for (const auto &saved : std::vector(store.presets())) store.deletePreset(saved.id);
  EXPECT_TRUE(strip->columns().isEmpty());
}

TEST_F(StyleStripTest, AppliedWhileTheLookStillMatches) {
  const RecordingStudioStylePreset paper = preset("Paper");
  tileOf("Paper")->click();
  EXPECT_EQ(model.style(), paper.style);
  EXPECT_EQ(model.appliedStylePresetID(), paper.id);
  EXPECT_TRUE(strip->isApplied(paper));
  EXPECT_TRUE(tileOf("Paper")->isSelected());
  EXPECT_FALSE(tileOf("Ink")->isSelected());

  RecordingStudioStyle changed = model.style();
  changed.padding += 0.01;
  model.setStyle(changed);
  EXPECT_FALSE(strip->isApplied(paper));
  EXPECT_FALSE(tileOf("Paper")->isSelected());
  EXPECT_EQ(model.appliedStylePresetID(), paper.id);

  model.setStyle(paper.style);
  EXPECT_TRUE(tileOf("Paper")->isSelected());
}

TEST_F(StyleStripTest, NamesMustBeNewAndNotBlank) {
  struct Row {
    QString draft;
    bool canSave;
    std::optional<QString> warning;
  };
  const QString taken = "A style with this name already exists.";
  const std::vector<Row> rows{
      {"", false, std::nullopt},
      {"   \n ", false, std::nullopt},
      {"ink", false, taken},
      {"  Ínk  ", false, taken},
      {"Sky", false, taken},
      {"Night  sky", true, std::nullopt},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.draft.toStdString());
    strip->setDraftName(row.draft);
    EXPECT_EQ(strip->canSaveName(), row.canSave);
    EXPECT_EQ(strip->nameWarning(), row.warning);
  }
  strip->setDraftName(QString(60, QChar('x')));
  EXPECT_EQ(strip->draftName(), QString(48, QChar('x')));
}

TEST_F(StyleStripTest, AMissingWallpaperInTheLookBlocksSaving) {
  const QString path = folder.filePath("gone.png");
  RecordingStudioStyle style;
  style.background = AnnotationBackgroundStyle::customWallpaper({QUrl::fromLocalFile(path)});
  model.setStyle(style);
  for (const QString &draft : {QStringLiteral("ink"), QStringLiteral("Fresh")}) {
    strip->setDraftName(draft);
    EXPECT_FALSE(strip->canSaveName());
    EXPECT_EQ(strip->nameWarning(), "The selected wallpaper can\u2019t be found. Choose it again before saving.");
  }
  strip->savePreset();
  EXPECT_EQ(store.presets().size(), 4u);
}

TEST_F(StyleStripTest, SavingAddsAnAppliedStyleForNewRecordings) {
  store.setActivePreset(preset("Ink").id);
  RecordingStudioStyle look = model.style();
  look.shadow = 0.8;
  model.setStyle(look);

  strip->presentNameEditor();
  ASSERT_TRUE(strip->isNameEditorPresented());
  auto *popover = strip->nameEditor()->findChild<InspectorPopover *>();
  ASSERT_NE(popover, nullptr);
  EXPECT_TRUE(popover->isConfirmDisabled());
  strip->setDraftName("  Bold   shadow ");
  EXPECT_FALSE(popover->isConfirmDisabled());
  strip->savePreset();

  EXPECT_FALSE(strip->isNameEditorPresented());
  ASSERT_EQ(store.presets().size(), 5u);
  const RecordingStudioStylePreset saved = store.presets().back();
  EXPECT_EQ(saved.name, "Bold shadow");
  EXPECT_EQ(store.activePresetID(), saved.id);
  EXPECT_EQ(model.appliedStylePresetID(), saved.id);
  EXPECT_TRUE(strip->isApplied(saved));
  EXPECT_TRUE(strip->isUsedForNewRecordings(saved));
  EXPECT_FALSE(strip->isUsedForNewRecordings(preset("Ink")));
  EXPECT_EQ(strip->columns().size(), 5);
  EXPECT_EQ(strip->columns().back()->toolTip(), "Bold shadow");

  // Opening the popover again starts from an empty name.
  strip->presentNameEditor();
  EXPECT_EQ(strip->draftName(), "");
}

TEST_F(StyleStripTest, ContextMenuChoosesTheStyleForNewRecordings) {
  QWidget host;
  const RecordingStudioStylePreset sky = preset("Sky");
  std::unique_ptr<QMenu> menu(strip->makeContextMenu(sky, &host));
  EXPECT_EQ(actionTexts(menu.get()), QStringList({"Use for New Recordings", "-", "Delete\u2026"}));
  menu->actions().first()->trigger();
  EXPECT_EQ(store.activePresetID(), sky.id);

  menu.reset(strip->makeContextMenu(sky, &host));
  EXPECT_EQ(actionTexts(menu.get()), QStringList({"Stop Using for New Recordings", "-", "Delete\u2026"}));
  menu->actions().first()->trigger();
  EXPECT_FALSE(store.activePresetID());
  for (const auto &saved : store.presets()) EXPECT_FALSE(strip->isUsedForNewRecordings(saved));
}

TEST_F(StyleStripTest, DeletingKeepsTheLookAndClearsTheAppliedMark) {
  const RecordingStudioStylePreset aurora = preset("Aurora");
  strip->apply(aurora);
  store.setActivePreset(aurora.id);
  const RecordingStudioStyle look = model.style();

  strip->requestDeletion(aurora);
  ASSERT_NE(strip->deletionAlert(), nullptr);
  EXPECT_EQ(strip->deletionAlert()->informativeText(),
            "\u201CAurora\u201D will be removed from your styles. This recording won\u2019t change.");
  QPushButton *cancel = nullptr;
  for (QAbstractButton *button : strip->deletionAlert()->buttons())
    if (button->text() == "Cancel") cancel = qobject_cast<QPushButton *>(button);
  ASSERT_NE(cancel, nullptr);
  cancel->click();
  EXPECT_FALSE(strip->presetPendingDeletion());
  EXPECT_EQ(store.presets().size(), 4u);

  strip->requestDeletion(aurora);
  for (QAbstractButton *button : strip->deletionAlert()->buttons())
    if (button->text() == "Delete") button->click();
  EXPECT_FALSE(strip->presetPendingDeletion());
  EXPECT_EQ(store.presets().size(), 3u);
  EXPECT_FALSE(model.appliedStylePresetID());
  EXPECT_EQ(model.style(), look);
  EXPECT_FALSE(store.activePresetID());
}

// A style's name is the user's own text, kept in a file: its column's
// tooltip and the deletion alert show it as written.
TEST_F(StyleStripTest, AStyleNamedLikeMarkupShowsItsNameAsWritten) {
  const QString name = QStringLiteral("<b>Bold</b> &amp; <i>bright");
  const auto saved = store.savePreset(name, model.style());
  ASSERT_TRUE(saved);
  strip = std::make_unique<RecordingStudioStyleStrip>(model, store);
  QStringList shown;
  for (QWidget *column : strip->columns()) shown << studiotest::shownToolTip(column->toolTip());
  EXPECT_TRUE(shown.contains(name)) << shown.join(QStringLiteral(" | ")).toStdString();

  strip->requestDeletion(*saved);
  ASSERT_NE(strip->deletionAlert(), nullptr);
  auto *informative = strip->deletionAlert()->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
  ASSERT_NE(informative, nullptr);
  EXPECT_TRUE(studiotest::shownText(*informative).startsWith(QStringLiteral("\u201C") + name + QStringLiteral("\u201D")))
      << studiotest::shownText(*informative).toStdString();
}

TEST_F(StyleStripTest, AStyleWithALostWallpaperOnlyOffersDeletion) {
  const RecordingStudioStylePreset holiday = styleWithLostWallpaper();
  EXPECT_TRUE(RecordingStudioStyleStrip::isWallpaperMissing(holiday));
  const RecordingStudioStyle before = model.style();
  strip->apply(holiday);
  EXPECT_EQ(model.style(), before);
  ASSERT_TRUE(strip->presetPendingDeletion());
  EXPECT_EQ(strip->presetPendingDeletion()->id, holiday.id);
  strip->cancelDeletion();

  QWidget host;
  std::unique_ptr<QMenu> menu(strip->makeContextMenu(holiday, &host));
  EXPECT_EQ(actionTexts(menu.get()), QStringList({"Delete\u2026"}));
  QWidget *column = strip->columns().back();
  QHelpEvent ask(QEvent::ToolTip, QPoint(4, 4), column->mapToGlobal(QPoint(4, 4)));
  QCoreApplication::sendEvent(column, &ask);
  EXPECT_EQ(column->toolTip(), "Holiday\u2019s wallpaper can\u2019t be found");
}

TEST(StudioStylePreview, CameraAndShadowFollowTheStyle) {
  StudioStylePreview preview;
  preview.style.camera.layout = RecordingCameraLayout::ofKind(RecordingCameraLayout::Kind::pictureInPicture);
  preview.showsCamera = true;
  const QSizeF size(51, 51 / (14.0 / 9.0));
  EXPECT_GT(preview.frame(size).cameraOpacity, 0.5);
  preview.showsCamera = false;
  EXPECT_EQ(preview.frame(size).cameraOpacity, 0);
  preview.showsCamera = true;
  preview.style.camera.isVisible = false;
  EXPECT_EQ(preview.frame(size).cameraOpacity, 0);

  preview.style.shadow = 0.45;
  EXPECT_DOUBLE_EQ(preview.cardShadowOpacity(), 0.225);
  preview.style.background = AnnotationBackgroundStyle::none();
  EXPECT_EQ(preview.cardShadowOpacity(), 0);

  // Without a poster the card is flat dark grey.
  QImage image(size.toSize() * 4, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.scale(4, 4);
    preview.paint(painter, size);
  }
  const QPointF centre = preview.frame(size).screenRect.center() * 4;
  EXPECT_NEAR(image.pixelColor(centre.toPoint()).redF(), 0.16, 0.01);
}

TEST(StyleStripPoster, TakenHalfWayButNoLaterThanOneSecond) {
  struct Row {
    std::optional<double> duration;
    double time;
  };
  for (const Row row : {Row{1.5, 0.75}, Row{10, 1}, Row{std::nullopt, 0}, Row{std::nan(""), 0}, Row{0, 0}})
    EXPECT_DOUBLE_EQ(RecordingStudioStyleStrip::posterTime(row.duration), row.time);
}

TEST(StyleStripPoster, ReadsTheFrameAtThePosterTime) {
  QTemporaryDir movies;
  struct Row {
    double seconds;
    QSize size;
    int frame;
    QSize poster;
  };
  for (const Row row : {Row{1.5, {160, 96}, 7, {160, 96}}, Row{4, {720, 480}, 10, {360, 240}}}) {
    SCOPED_TRACE(row.seconds);
    testmovie::Recipe recipe;
    recipe.seconds = row.seconds;
    recipe.size = row.size;
    recipe.audio = false;
    const QString path = movies.filePath(QStringLiteral("movie-%1.mp4").arg(row.seconds));
    QString error;
    ASSERT_TRUE(testmovie::write(path, recipe, &error)) << error.toStdString();
    const QImage poster = RecordingStudioStyleStrip::poster(path);
    ASSERT_FALSE(poster.isNull());
    EXPECT_EQ(poster.size(), row.poster);
    if (poster.size() == row.size) {
      EXPECT_EQ(testmovie::frameIndex(poster), row.frame);
    }
  }
  EXPECT_TRUE(RecordingStudioStyleStrip::poster(movies.filePath("missing.mp4")).isNull());
}

}  // namespace
