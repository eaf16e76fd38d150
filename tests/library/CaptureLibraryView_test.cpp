#include "capture/CaptureCoordinator.h"
#include "platform/AppWindowSharing.h"
#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibraryModel.h"
#include "library/widgets/CaptureLibraryInspector.h"
#include "library/widgets/CaptureLibraryView.h"
#include "library/widgets/LibraryCardStack.h"
#include "library/widgets/LibraryFoldBox.h"
#include "library/widgets/LibraryLabel.h"
#include "library/LibraryModelFixture.h"
#include "library/LibraryPrinters.h"
#include "library/widgets/LibraryCollectionView.h"
#include "platform/Appearance.h"
#include "platform/UserDefaults.h"
#include "ui/AppearanceScope.h"
#include "ui/Palette.h"
#include "support/FakeRecordingPorts.h"
#include "support/FakeCaptureServices.h"
#include "support/FakeLibraryServices.h"
#include "support/FakeRecordingServices.h"
#include "support/HeldPool.h"
#include "support/PaintCounter.h"
#include "support/TestEnvironment.h"

#include "recording/CameraRecordingManager.h"
#include "recording/RecordingBarPresenter.h"
#include "recording/RecordingSourceCatalog.h"
#include "recording/ScreenRecordingManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The window over a model and index of its own, with a history the tests fill.
class LibraryWindowTest : public LibraryModelFixture {
protected:
  void SetUp() override {
    makeLibrary(QStringLiteral("window-"));
    model->searchDelayMs = 10;
    model->refreshDelayMs = 10;
  }

  void add(const QString &name, int createdSeconds, std::optional<QString> text = std::nullopt) {
    addRecord(name, createdSeconds, std::move(text));
  }

  CaptureLibraryView &open() {
    view = std::make_unique<CaptureLibraryView>(*model, *index, thumbnails, *defaults, capture, recorder, recordingBar,
                                                neighbours);
    view->resize(1180, 760);
    QSignalSpy refreshed(model.get(), &CaptureLibraryModel::refreshed);
    view->show();
    EXPECT_TRUE(refreshed.wait(5000));
    QCoreApplication::processEvents();
    return *view;
  }

  QString emptyTitle() const {
    QCoreApplication::processEvents();  // new widgets of a shown page are shown queued
    auto *label = view->findChild<QLabel *>(QStringLiteral("LibraryEmptyTitle"));
    return label && label->isVisibleTo(view.get()) ? label->text() : QString();
  }

  testsupport::FakeCaptureServices captureFakes;
  CaptureCoordinator &capture = captureFakes.coordinator;
  testsupport::FakeCameraPreview cameraPreview;
  CameraRecordingManager camera{cameraPreview};
  testsupport::FakeRecordingServices recordingFakes;
  ScreenRecordingManager recorder{camera, recordingFakes.desktop, recordingFakes.shelf, recordingFakes.naming,
                                  recordingFakes.teleprompter, recordingFakes.alerts, recordingFakes.shortcutKeys, recordingFakes.defaults};
  RecordingSourceCatalog catalog{[] { return Result<RecordingSourceCatalog::Content>(RecordingSourceCatalog::Content{}); }, 0,
                                 recordingFakes.defaults};
  RecordingBarPresenter recordingBar{recorder, catalog, camera, recordingFakes.desktop, recordingFakes.countdown,
                                     recordingFakes.targeting, recordingFakes.barPanel, recordingFakes.defaults};
  // The window's neighbours are the model's, as in the application.
  testsupport::FakeLibraryNeighbours &neighbours = services.neighbours;
  std::unique_ptr<CaptureLibraryView> view;
};

TEST_F(LibraryWindowTest, TheSidebarSettingsRowOpensTheSettings) {
  CaptureLibraryView &window = open();
  auto *row = window.findChild<QAbstractButton *>(QStringLiteral("LibrarySettingsButton"));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(neighbours.settingsOpened, 0);
  row->click();
  EXPECT_EQ(neighbours.settingsOpened, 1);
}

TEST_F(LibraryWindowTest, ShowingStartsTheIndexRefreshesAndAppliesTheStoredSort) {
  defaults->setString(QStringLiteral("captureLibrary.sort"), QStringLiteral("name"));
  add(QStringLiteral("b"), 2);
  add(QStringLiteral("a"), 1);
  open();
  EXPECT_TRUE(index->started());
  EXPECT_EQ(model->sortOrder(), CaptureLibrarySort::name);
  ASSERT_EQ(model->visibleItems().size(), 2u);
  EXPECT_EQ(model->visibleItems().front().name, QStringLiteral("a"));
  EXPECT_EQ(view->browser(), CaptureLibraryView::Browser::collection);
  EXPECT_EQ(view->collection().itemsModel().rowCount(), 2);
  EXPECT_TRUE(AppWindowSharing::isMarkedOwnWindow(view.get()));
  // Choosing another order is kept for the next window.
  model->setSortOrder(CaptureLibrarySort::oldest);
  EXPECT_EQ(defaults->string(QStringLiteral("captureLibrary.sort")), QStringLiteral("oldest"));
}

TEST_F(LibraryWindowTest, UnknownStoredLayoutReadsAsGrid) {
  defaults->setString(QStringLiteral("captureLibrary.layout"), QStringLiteral("List"));
  open();
  EXPECT_EQ(view->layout(), CaptureLibraryLayout::grid);
  view->setLayout(CaptureLibraryLayout::list);
  EXPECT_EQ(defaults->string(QStringLiteral("captureLibrary.layout")), QStringLiteral("list"));
  EXPECT_EQ(view->collection().value().layout, CaptureLibraryLayout::list);
}

TEST_F(LibraryWindowTest, EmptyLibraryThenSearchThenClear) {
  open();
  EXPECT_EQ(view->browser(), CaptureLibraryView::Browser::empty);
  EXPECT_EQ(emptyTitle(), QStringLiteral("I haven't captured anything yet."));
  EXPECT_EQ(view->findChildren<QAbstractButton *>(QStringLiteral("LibraryActionPill")).size(), 2);
  // The primary pill starts an area capture on the window's own coordinator.
  captureFakes.tool.writesFile = false;
  view->findChildren<QAbstractButton *>(QStringLiteral("LibraryActionPill")).front()->click();
  EXPECT_TRUE(testsupport::waitUntil([&] { return captureFakes.tool.roads == QStringList{QStringLiteral("area")}; }, 2000));

  add(QStringLiteral("holiday"), 1);
  model->refresh();
  ASSERT_TRUE(testsupport::waitUntil([&] { return view->browser() == CaptureLibraryView::Browser::collection; }));
  view->searchField().setFocus();
  QTest::keyClicks(&view->searchField(), QStringLiteral("zebra"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return view->browser() == CaptureLibraryView::Browser::empty; }));
  EXPECT_EQ(emptyTitle(), QStringLiteral("I found nothing with “zebra”."));
  auto pills = view->findChildren<QAbstractButton *>(QStringLiteral("LibraryActionPill"));
  ASSERT_EQ(pills.size(), 1);
  pills.front()->click();
  EXPECT_TRUE(model->searchText().isEmpty());
  EXPECT_TRUE(view->searchField().text().isEmpty());
  EXPECT_TRUE(testsupport::waitUntil([&] { return view->browser() == CaptureLibraryView::Browser::collection; }));
}

TEST_F(LibraryWindowTest, EscapeInTheSearchFieldClearsIt) {
  open();
  view->searchField().setFocus();
  QTest::keyClicks(&view->searchField(), QStringLiteral("abc"));
  EXPECT_EQ(model->searchText(), QStringLiteral("abc"));
  QTest::keyClick(&view->searchField(), Qt::Key_Escape);
  EXPECT_TRUE(model->searchText().isEmpty());
  EXPECT_FALSE(view->searchField().hasFocus());
}

TEST_F(LibraryWindowTest, ArrowsWalkTheSidebarAndAnalysisOffLeavesACategory) {
  defaults->setBool(QStringLiteral("libraryAnalyzeCaptures"), true);
  open();
  model->setScope(std::nullopt);
  view->moveScope(-1);
  EXPECT_EQ(model->scope(), CaptureLibraryScope::kind(CaptureLibraryFilter::all));
  view->moveScope(3);
  EXPECT_EQ(model->scope(), CaptureLibraryScope::kind(CaptureLibraryFilter::texts));
  view->moveScope(5);
  EXPECT_EQ(model->scope(), CaptureLibraryScope::kind(CaptureLibraryFilter::texts)) << "no facets: texts is the last row";

  model->setScope(CaptureLibraryScope::category(CaptureCategory::code));
  EXPECT_EQ(emptyTitle(), QStringLiteral("Nothing here yet."));
  defaults->setBool(QStringLiteral("libraryAnalyzeCaptures"), false);
  EXPECT_EQ(model->scope(), CaptureLibraryScope::kind(CaptureLibraryFilter::all));
}

TEST_F(LibraryWindowTest, StatusSummarisesVisibleAndSelected) {
  for (int i = 0; i < 3; ++i) add(QStringLiteral("shot%1").arg(i), i);
  open();
  EXPECT_EQ(view->statusText(), QStringLiteral("3 captures"));
  model->setSelection({model->visibleItems().front().id});
  EXPECT_EQ(view->statusText(), QStringLiteral("3 captures · 1 selected"));
  EXPECT_TRUE(view->statusProgressText().isEmpty());
}

TEST_F(LibraryWindowTest, TrashNeedsConfirmationAndCancelKeepsTheFiles) {
  add(QStringLiteral("one"), 1);
  add(QStringLiteral("two"), 2);
  open();
  QSet<QString> all;
  for (const auto &item : model->visibleItems()) all.insert(item.id);
  model->setSelection(all);
  view->collection().setFocus();
  QTest::keyClick(&view->collection(), Qt::Key_Backspace, Qt::ControlModifier);
  ASSERT_TRUE(testsupport::waitUntil([&] { return view->alert() != nullptr; }));
  EXPECT_EQ(view->alert()->text(), QStringLiteral("Move 2 captures to Trash?"));
  EXPECT_EQ(view->alert()->informativeText(),
            QStringLiteral("The local files and their edits will move to Trash. Exported copies will remain available."));
  EXPECT_EQ(model->pendingTrash().size(), 2u);
  EXPECT_TRUE(AppWindowSharing::isMarkedOwnWindow(view->alert()));
  QPushButton *cancel = nullptr;
  for (QAbstractButton *button : view->alert()->buttons())
    if (button->text() == QStringLiteral("Cancel")) cancel = qobject_cast<QPushButton *>(button);
  ASSERT_NE(cancel, nullptr);
  cancel->click();
  EXPECT_TRUE(testsupport::waitUntil([&] { return view->alert() == nullptr; }));
  EXPECT_TRUE(model->pendingTrash().empty());
  EXPECT_TRUE(QFile::exists(root + QStringLiteral("/History/one.png")));
}

TEST_F(LibraryWindowTest, SortOfferHiddenWithoutUnsortedCapturesAndAfterDismissal) {
  defaults->setBool(QStringLiteral("libraryAnalyzeCaptures"), true);
  open();
  EXPECT_FALSE(view->showsSortOffer()) << "nothing unsorted";
  defaults->setBool(QStringLiteral("librarySortOfferDismissed"), true);
  EXPECT_FALSE(view->showsSortOffer());
}

// The inspector's column paints its ground and edge around its sections, as a
// window's repaint asks, without waiting for Qt's pool, which the thumbnails
// may be keeping busy.
TEST_F(LibraryWindowTest, InspectorPaintsItsGroundWithoutWaitingForThePool) {
  add(QStringLiteral("note"), 1);
  open();
  auto &inspector = view->inspector();
  inspector.resize(280, 860);
  const QRegion parts = QRegion(0, 0, 280, 120) + QRegion(0, 200, 30, 660) + QRegion(250, 200, 30, 660);
  QImage image(inspector.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  EXPECT_TRUE(testsupport::endsWhileThePoolIsHeld([&] { inspector.render(&image, QPoint(), parts, {}); }));
  const QColor ground = Palette::inspectorGround().resolve(&inspector);
  EXPECT_EQ(image.pixelColor(140, 60), ground);
  EXPECT_EQ(image.pixelColor(265, 800), ground);
  EXPECT_EQ(image.pixelColor(140, 500).alpha(), 0) << "outside the parts";
  EXPECT_NE(image.pixelColor(0, 500), ground) << "the edge";
}

TEST_F(LibraryWindowTest, InspectorFollowsTheSelection) {
  add(QStringLiteral("note"), 1, QStringLiteral("Order 1234 shipped"));
  add(QStringLiteral("other"), 2);
  open();
  auto &inspector = view->inspector();
  model->setSelection({model->visibleItems().back().id});
  QCoreApplication::processEvents();
  QStringList texts;
  for (QLabel *label : inspector.findChildren<QLabel *>()) texts << label->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("Information")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Text"))) << "a text capture shows its text section";
  EXPECT_EQ(inspector.sizeText(),
            QLocale().formattedDataSize(model->visibleItems().back().byteCount, 1, QLocale::DataSizeSIFormat));

  QSet<QString> both;
  qint64 total = 0;
  for (const auto &item : model->visibleItems()) {
    both.insert(item.id);
    total += item.byteCount;
  }
  model->setSelection(both);
  QCoreApplication::processEvents();
  texts.clear();
  for (QLabel *label : inspector.findChildren<QLabel *>()) texts << label->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("2 Captures")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Selection")));
  EXPECT_EQ(inspector.sizeText(), QLocale().formattedDataSize(total, 1, QLocale::DataSizeSIFormat));
  auto *edit = inspector.findChild<QAbstractButton *>(QStringLiteral("inspectorEdit"));
  ASSERT_NE(edit, nullptr);
  EXPECT_FALSE(edit->isEnabled()) << "several captures cannot be annotated at once";

  model->setSelection({});
  QCoreApplication::processEvents();
  texts.clear();
  for (QLabel *label : inspector.findChildren<QLabel *>()) texts << label->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("No Selection")));
  // The footer's actions leave with it.
  EXPECT_TRUE(testsupport::waitUntil(
      [&] { return inspector.findChild<QAbstractButton *>(QStringLiteral("inspectorEdit")) == nullptr; }));
}

// The appearance's motion wish, pinned for one test.
class LibraryMotionPin {
public:
  explicit LibraryMotionPin(bool reduced) { Appearance::shared().forceReducedMotion(reduced); }
  ~LibraryMotionPin() { Appearance::shared().forceReducedMotion(std::nullopt); }
};

TEST_F(LibraryWindowTest, ShowAllTextOpensOnTheFoldSpringAndAtOnceUnderReducedMotion) {
  QStringList lines;
  for (int i = 0; i < 30; ++i) lines << QStringLiteral("line %1").arg(i);
  add(QStringLiteral("long"), 1, lines.join(QLatin1Char('\n')));
  add(QStringLiteral("other"), 2);
  open();
  auto &inspector = view->inspector();
  const auto select = [&](const QString &name) {
    for (const auto &item : model->visibleItems())
      if (item.name == name) model->setSelection({item.id});
    QCoreApplication::processEvents();
  };
  const auto button = [&]() -> QToolButton * {
    for (auto *each : inspector.findChildren<QToolButton *>())
      if (each->text() == QStringLiteral("Show All Text") || each->text() == QStringLiteral("Show Less")) return each;
    return nullptr;
  };
  const auto fold = [&] { return inspector.findChild<LibraryFoldBox *>(); };
  select(QStringLiteral("long"));
  ASSERT_NE(button(), nullptr);
  ASSERT_NE(fold(), nullptr);
  int collapsed = 0;
  // Settled once the text has its height for the column's width.
  ASSERT_TRUE(testsupport::waitUntil([&] {
    const int now = fold()->height();
    const bool same = now == collapsed && now > 0;
    collapsed = now;
    return same;
  }));
  {
    LibraryMotionPin pin(false);
    button()->click();
    QCoreApplication::processEvents();
    ASSERT_NE(button(), nullptr);
    EXPECT_EQ(button()->text(), QStringLiteral("Show Less"));
    EXPECT_TRUE(fold()->isFolding()) << "the text opens on a spring";
    ASSERT_TRUE(testsupport::waitUntil([&] { return !fold()->isFolding() && fold()->height() > collapsed; }));
  }
  // Another capture starts folded again.
  select(QStringLiteral("other"));
  select(QStringLiteral("long"));
  ASSERT_NE(button(), nullptr);
  EXPECT_EQ(button()->text(), QStringLiteral("Show All Text"));

  LibraryMotionPin pin(true);
  button()->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(button()->text(), QStringLiteral("Show Less"));
  EXPECT_FALSE(fold()->isFolding());
}

TEST_F(LibraryWindowTest, SelectionCountRollsAndTheStackMovesAsTheSelectionGrows) {
  add(QStringLiteral("a"), 1);
  add(QStringLiteral("b"), 2);
  add(QStringLiteral("c"), 3);
  open();
  auto &inspector = view->inspector();
  QStringList ids;
  for (const auto &item : model->visibleItems()) ids << item.id;
  const auto countLabel = [&](const QString &text) -> LibraryLabel * {
    for (auto *label : inspector.findChildren<LibraryLabel *>())
      if (label->text() == text) return label;
    return nullptr;
  };
  {
    LibraryMotionPin pin(false);
    model->setSelection({ids[0], ids[1]});
    QCoreApplication::processEvents();
    model->setSelection({ids[0], ids[1], ids[2]});
    QCoreApplication::processEvents();
    LibraryLabel *count = countLabel(QStringLiteral("3 Captures"));
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->isRolling());
    auto *stack = inspector.findChild<LibraryCardStack *>();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->shownIDs().size(), 3);
    EXPECT_TRUE(stack->isMoving()) << "the third card comes in on a spring";
    // Found again at each look: the inspector may be laid out anew meanwhile (its queued rebuild).
    ASSERT_TRUE(testsupport::waitUntil([&] {
      LibraryLabel *shown = countLabel(QStringLiteral("3 Captures"));
      auto *moving = inspector.findChild<LibraryCardStack *>();
      return shown && !shown->isRolling() && moving && !moving->isMoving();
    }));
  }
  LibraryMotionPin pin(true);
  model->setSelection({ids[0], ids[1]});
  QCoreApplication::processEvents();
  LibraryLabel *count = countLabel(QStringLiteral("2 Captures"));
  ASSERT_NE(count, nullptr);
  EXPECT_FALSE(count->isRolling());
  EXPECT_FALSE(inspector.findChild<LibraryCardStack *>()->isMoving());
}

TEST_F(LibraryWindowTest, RenameStaysDisabledForABlankName) {
  add(QStringLiteral("holiday"), 1);
  open();
  model->setSelection({model->visibleItems().front().id});
  model->perform(CaptureLibraryAction::rename);
  ASSERT_TRUE(testsupport::waitUntil([&] { return view->alert() != nullptr; }));
  auto *field = view->alert()->findChild<QLineEdit *>(QStringLiteral("LibraryRenameField"));
  auto *confirm = view->alert()->findChild<QPushButton *>(QStringLiteral("LibraryRenameConfirm"));
  ASSERT_NE(field, nullptr);
  ASSERT_NE(confirm, nullptr);
  EXPECT_TRUE(confirm->isEnabled()) << "starts from the current name";
  struct BlankCase {
    const char *text;
    bool enabled;
  };
  for (const BlankCase &row : {BlankCase{"", false}, BlankCase{"   ", false}, BlankCase{" \n\t ", false},
                               BlankCase{" x ", true}, BlankCase{"a", true}}) {
    field->setText(QString::fromUtf8(row.text));
    EXPECT_EQ(confirm->isEnabled(), row.enabled) << '"' << row.text << '"';
  }
  // Cancel leaves the name as it was.
  field->setText(QStringLiteral("renamed"));
  view->alert()->reject();
  EXPECT_TRUE(testsupport::waitUntil([&] { return view->alert() == nullptr; }));
  EXPECT_FALSE(model->renamingItem().has_value());
  EXPECT_EQ(model->visibleItems().front().name, QStringLiteral("holiday"));
}

// The rename field shows the whole name, and no alert is narrower than its
// own title, as the desktop draws titles (bold, beside the window's buttons).
TEST_F(LibraryWindowTest, AlertsAndTheRenameFieldFitTheirText) {
  const QString name = QStringLiteral("Glimmora_2026-12-17-00-41-49 quarterly harbour review");
  add(name, 1);
  open();
  model->setSelection({model->visibleItems().front().id});
  model->perform(CaptureLibraryAction::rename);
  ASSERT_TRUE(testsupport::waitUntil([&] { return view->alert() != nullptr && view->alert()->isVisible(); }));
  auto *field = view->alert()->findChild<QLineEdit *>(QStringLiteral("LibraryRenameField"));
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(testsupport::waitUntil([&] { return field->isVisible(); }));
  EXPECT_EQ(field->text(), model->renameText());
  EXPECT_GE(field->width(), QFontMetrics(field->font()).horizontalAdvance(field->text()) + 8);
  view->alert()->reject();
  ASSERT_TRUE(testsupport::waitUntil([&] { return view->alert() == nullptr; }));

  model->setPendingTrash({model->visibleItems().front()});
  ASSERT_TRUE(testsupport::waitUntil([&] { return view->alert() != nullptr && view->alert()->isVisible(); }));
  QFont titleFont = QApplication::font();
  titleFont.setBold(true);
  const int title = QFontMetrics(titleFont).horizontalAdvance(view->alert()->windowTitle());
  EXPECT_GE(view->alert()->width(), title + 100) << view->alert()->windowTitle().toStdString();
  // Within the screen.
  EXPECT_LE(view->alert()->width(), view->alert()->screen()->availableGeometry().width());
  view->alert()->reject();
  ASSERT_TRUE(testsupport::waitUntil([&] { return view->alert() == nullptr; }));
}

TEST_F(LibraryWindowTest, TrashTitleCountsInPlainDigitsAndOneIsSingular) {
  add(QStringLiteral("one"), 1);
  open();
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const CaptureLibraryItem item = model->visibleItems().front();
  model->setPendingTrash(std::vector<CaptureLibraryItem>(1200, item));
  ASSERT_TRUE(testsupport::waitUntil([&] { return view->alert() != nullptr; }));
  EXPECT_EQ(view->alert()->text(), QStringLiteral("Move 1200 captures to Trash?"));
  view->alert()->reject();
  ASSERT_TRUE(testsupport::waitUntil([&] { return view->alert() == nullptr; }));
  EXPECT_TRUE(model->pendingTrash().empty());
  model->setPendingTrash({item});
  ASSERT_TRUE(testsupport::waitUntil([&] { return view->alert() != nullptr; }));
  EXPECT_EQ(view->alert()->text(), QStringLiteral("Move capture to Trash?"));
  view->alert()->reject();
  QLocale::setDefault(QLocale::c());
}

TEST_F(LibraryWindowTest, PosePlateShowsOnlyInTheDarkAppearance) {
  open();
  for (const bool dark : {false, true}) {
    AppearanceScope::setForcedDark(view.get(), dark);
    QCoreApplication::processEvents();
    auto *plate = view->findChild<QWidget *>(QStringLiteral("LibraryPosePlate"));
    ASSERT_NE(plate, nullptr);
    const QImage shot = view->grab().toImage();
    // Above the pose, inside the plate's rounded corners.
    const QPoint probe = plate->mapTo(view.get(), QPoint(plate->width() / 2, 4));
    const QColor expected = dark ? QColor(0x2B, 0x2F, 0x3E) : Palette::libraryGround().resolve(false);
    EXPECT_EQ(shot.pixelColor(probe).rgb(), expected.rgb()) << (dark ? "dark" : "light");
  }
}

TEST_F(LibraryWindowTest, ADisabledPillIsDrawnAtFortyPercent) {
  open();
  AppearanceScope::setForcedDark(view.get(), false);
  auto pills = view->findChildren<QAbstractButton *>(QStringLiteral("LibraryActionPill"));
  ASSERT_FALSE(pills.isEmpty());
  QAbstractButton *pill = pills.front();  // the primary "Capture Area"
  const QPoint probe(6, pill->height() / 2);
  const QColor accent = Palette::accent().resolve(false);
  EXPECT_EQ(pill->grab().toImage().pixelColor(probe).rgb(), accent.rgb());
  pill->setEnabled(false);
  const QColor ground = Palette::libraryGround().resolve(false);
  const QImage shot = view->grab().toImage();
  const QColor dimmed = shot.pixelColor(pill->mapTo(view.get(), probe));
  const auto blend = [](int over, int under) { return int(std::lround(0.4 * over + 0.6 * under)); };
  EXPECT_NEAR(dimmed.red(), blend(accent.red(), ground.red()), 2);
  EXPECT_NEAR(dimmed.green(), blend(accent.green(), ground.green()), 2);
  EXPECT_NEAR(dimmed.blue(), blend(accent.blue(), ground.blue()), 2);
}

TEST_F(LibraryWindowTest, InspectorSlidesShutWithMotionAndAtOnceWithout) {
  add(QStringLiteral("one"), 1);
  open();
  {
    LibraryMotionPin pin(false);
    ASSERT_TRUE(view->inspector().isVisible());
    view->setInspectorVisible(false);
    EXPECT_TRUE(view->inspector().isVisible()) << "still on its way out";
    EXPECT_TRUE(testsupport::waitUntil([&] { return !view->inspector().isVisible(); }));
    view->setInspectorVisible(true);
    EXPECT_TRUE(view->inspector().isVisible());
    EXPECT_TRUE(testsupport::waitUntil([&] { return view->inspector().width() >= 260; }));
  }
  LibraryMotionPin pin(true);
  view->setInspectorVisible(false);
  EXPECT_FALSE(view->inspector().isVisible());
  view->setInspectorVisible(true);
  EXPECT_TRUE(view->inspector().isVisible());
  EXPECT_GE(view->inspector().width(), 260);
}

TEST_F(LibraryWindowTest, SelectionLookAnimatesOnlyForCellsOnScreenAndNotUnderReducedMotion) {
  for (int i = 0; i < 120; ++i) add(QStringLiteral("shot%1").arg(i, 3, 10, QLatin1Char('0')), i);
  open();
  auto &collection = view->collection();
  {
    LibraryMotionPin pin(false);
    model->setSelection({model->visibleItems().front().id});
    EXPECT_EQ(collection.animatingSelectionCount(), 1);
    EXPECT_TRUE(testsupport::waitUntil([&] { return collection.animatingSelectionCount() == 0; }));
    collection.selectAll();
    const int animating = collection.animatingSelectionCount();
    EXPECT_GT(animating, 1);
    EXPECT_LT(animating, 60) << "cells off screen change at once";
    EXPECT_TRUE(testsupport::waitUntil([&] { return collection.animatingSelectionCount() == 0; }));
  }
  LibraryMotionPin pin(true);
  model->setSelection({model->visibleItems().front().id});
  EXPECT_EQ(collection.animatingSelectionCount(), 0);
}

TEST_F(LibraryWindowTest, SelectingAnOffScreenCaptureScrollsItToTheCentre) {
  for (int i = 0; i < 300; ++i) add(QStringLiteral("shot%1").arg(i, 3, 10, QLatin1Char('0')), i);
  open();
  auto &collection = view->collection();
  const auto centred = [&] {
    const QRect cell = collection.visualRect(collection.currentIndex());
    return std::abs(cell.center().y() - collection.viewport()->height() / 2) <= 2;
  };
  {
    LibraryMotionPin pin(false);
    model->setSelection({model->visibleItems()[200].id});
    QCoreApplication::processEvents();
    EXPECT_FALSE(centred()) << "on its way";
    EXPECT_TRUE(testsupport::waitUntil(centred));
  }
  LibraryMotionPin pin(true);
  model->setSelection({model->visibleItems()[20].id});
  QCoreApplication::processEvents();
  EXPECT_TRUE(centred());
}

TEST_F(LibraryWindowTest, AppsSectionFoldsOnItsSpringAndAtOnceUnderReducedMotion) {
  CaptureSource editor;
  editor.appName = QStringLiteral("Editor");
  addRecord(QStringLiteral("one"), 1, std::nullopt, editor);
  open();
  const auto rows = [&] {
    QCoreApplication::processEvents();
    return view->findChild<QWidget *>(QStringLiteral("LibrarySidebarAppRows"));
  };
  ASSERT_NE(rows(), nullptr);
  ASSERT_TRUE(rows()->isVisible());
  const int fullHeight = rows()->height();
  ASSERT_GT(fullHeight, 0);
  {
    LibraryMotionPin pin(false);
    defaults->setBool(QStringLiteral("captureLibrary.appsExpanded"), false);
    EXPECT_TRUE(rows()->isVisible()) << "folding, not yet folded";
    EXPECT_TRUE(testsupport::waitUntil([&] { return !rows()->isVisible(); }));
    defaults->setBool(QStringLiteral("captureLibrary.appsExpanded"), true);
    EXPECT_TRUE(rows()->isVisible());
    EXPECT_LT(rows()->maximumHeight(), fullHeight) << "opens from folded";
    EXPECT_TRUE(testsupport::waitUntil([&] { return rows()->height() == fullHeight; }));
  }
  LibraryMotionPin pin(true);
  defaults->setBool(QStringLiteral("captureLibrary.appsExpanded"), false);
  EXPECT_FALSE(rows()->isVisible());
  defaults->setBool(QStringLiteral("captureLibrary.appsExpanded"), true);
  EXPECT_TRUE(rows()->isVisible());
}

// A count that changes (as it does every few hundred milliseconds while a
// large library is analysed) is taken at once by the row shown, which paints
// it once rather than at every frame of a roll; a row that comes or goes makes
// the sidebar anew.
TEST_F(LibraryWindowTest, TheSidebarTakesNewCountsInItsRowsAndIsMadeAnewForNewRows) {
  CaptureSource editor;
  editor.appName = QStringLiteral("Editor");
  addRecord(QStringLiteral("one"), 1, std::nullopt, editor);
  open();
  const auto row = [&](const QString &title) -> QAbstractButton * {
    QCoreApplication::processEvents();
    for (QAbstractButton *button : view->findChildren<QAbstractButton *>())
      if (button->accessibleName().startsWith(title + QStringLiteral(", "))) return button;
    return nullptr;
  };
  QPointer<QAbstractButton> editorRow = row(QStringLiteral("Editor"));
  ASSERT_NE(editorRow, nullptr);
  EXPECT_EQ(editorRow->accessibleName(), QStringLiteral("Editor, 1"));

  addRecord(QStringLiteral("two"), 2, std::nullopt, editor);
  model->refresh();
  ASSERT_TRUE(testsupport::waitUntil([&] { return editorRow && editorRow->accessibleName() == QStringLiteral("Editor, 2"); }))
      << "the row shown takes the count";
  EXPECT_EQ(row(QStringLiteral("Editor")), editorRow.data());
  {
    testsupport::PaintCounter paints(editorRow);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_LE(paints.count, 2) << "the count was painted at every frame after it changed";
  }

  CaptureSource viewer;
  viewer.appName = QStringLiteral("Viewer");
  addRecord(QStringLiteral("three"), 3, std::nullopt, viewer);
  model->refresh();
  ASSERT_TRUE(testsupport::waitUntil([&] { return row(QStringLiteral("Viewer")) != nullptr; }));
  ASSERT_NE(row(QStringLiteral("Editor")), nullptr);
  EXPECT_EQ(row(QStringLiteral("Editor"))->accessibleName(), QStringLiteral("Editor, 2"));
  EXPECT_TRUE(testsupport::waitUntil([&] { return editorRow.isNull(); })) << "made anew with the new row";
}

// Two apps of one name have a row each, and each row takes its own count.
TEST_F(LibraryWindowTest, TwoAppsOfOneNameEachKeepTheirOwnCount) {
  CaptureSource first;
  first.appName = QStringLiteral("Notes");
  first.bundleIdentifier = QStringLiteral("org.first.Notes");
  CaptureSource second = first;
  second.bundleIdentifier = QStringLiteral("org.second.Notes");
  addRecord(QStringLiteral("a"), 1, std::nullopt, first);
  addRecord(QStringLiteral("b"), 2, std::nullopt, first);
  addRecord(QStringLiteral("c"), 3, std::nullopt, first);
  addRecord(QStringLiteral("d"), 4, std::nullopt, second);
  open();
  const auto counts = [&] {
    QCoreApplication::processEvents();
    QStringList names;
    for (QAbstractButton *button : view->findChildren<QAbstractButton *>())
      if (button->accessibleName().startsWith(QStringLiteral("Notes, "))) names << button->accessibleName();
    names.sort();
    return names;
  };
  ASSERT_EQ(counts(), QStringList({QStringLiteral("Notes, 1"), QStringLiteral("Notes, 3")}));
  addRecord(QStringLiteral("e"), 5, std::nullopt, first);
  model->refresh();
  EXPECT_TRUE(testsupport::waitUntil([&] { return counts() == QStringList({QStringLiteral("Notes, 1"), QStringLiteral("Notes, 4")}); }))
      << counts().join(QStringLiteral("; ")).toStdString();
}

TEST_F(LibraryWindowTest, ErrorAlertShowsTheMessageAsPlainTextAndOkClearsIt) {
  open();
  const QString message = QStringLiteral("<b>disk</b> full & <i>gone</i>");
  model->setErrorMessage(message);
  ASSERT_TRUE(testsupport::waitUntil([&] { return view->alert() != nullptr; }));
  EXPECT_EQ(view->alert()->text(), QStringLiteral("The Library action could not be completed"));
  EXPECT_EQ(view->alert()->informativeText(), message);
  auto *informative = view->alert()->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
  ASSERT_NE(informative, nullptr);
  EXPECT_EQ(informative->textFormat(), Qt::PlainText);
  view->alert()->button(QMessageBox::Ok)->click();
  EXPECT_TRUE(testsupport::waitUntil([&] { return view->alert() == nullptr; }));
  EXPECT_FALSE(model->errorMessage().has_value());
  QCoreApplication::processEvents();
  EXPECT_EQ(view->alert(), nullptr) << "does not come back until a new message";
}

}  // namespace

namespace {

// A timer of the GUI thread that counts its ticks: it only ticks while the thread is free.
struct TickCounter {
  TickCounter() {
    QObject::connect(&timer, &QTimer::timeout, [this] { ++ticks; });
    timer.start(5);
  }
  QTimer timer;
  int ticks = 0;
};

}  // namespace

// The window opens at once over a scan held on its thread: it answers and
// shows its loading page, then the captures when the scan lands. A later
// scan, held too, leaves the captures shown until its own list is in.
TEST_F(LibraryWindowTest, AHeldScanLeavesTheWindowAnsweringWithWhatItShowed) {
  add(QStringLiteral("a"), 1);
  add(QStringLiteral("b"), 2);
  ScanGate &gate = holdScans();
  view = std::make_unique<CaptureLibraryView>(*model, *index, thumbnails, *defaults, capture, recorder, recordingBar,
                                              neighbours);
  view->resize(1180, 760);
  QSignalSpy refreshed(model.get(), &CaptureLibraryModel::refreshed);
  view->show();
  ASSERT_TRUE(testsupport::waitUntil([&] { return gate.held() > 0; }));
  {
    TickCounter ticks;
    QTest::qWait(150);
    EXPECT_GE(ticks.ticks, 5) << "the GUI thread waited for the scan";
  }
  EXPECT_EQ(view->browser(), CaptureLibraryView::Browser::loading);
  EXPECT_FALSE(view->collection().isVisible());
  gate.open();
  ASSERT_TRUE(refreshed.wait(5000));
  QCoreApplication::processEvents();
  EXPECT_TRUE(view->collection().isVisible());
  ASSERT_EQ(view->collection().itemsModel().rowCount(), 2);

  for (int i = 0; i < 70; ++i) add(QStringLiteral("n%1").arg(i), 100 + i);
  ScanGate &second = holdScans();
  refreshed.clear();
  model->refresh();
  ASSERT_TRUE(testsupport::waitUntil([&] { return second.held() > 0; }));
  {
    TickCounter ticks;
    QTest::qWait(100);
    EXPECT_GE(ticks.ticks, 3);
  }
  EXPECT_TRUE(view->collection().isVisible());
  EXPECT_EQ(view->collection().itemsModel().rowCount(), 2) << "the captures shown went before the new list was in";
  second.open();
  ASSERT_TRUE(refreshed.wait(5000));
  EXPECT_EQ(view->collection().itemsModel().rowCount(), 72);
  EXPECT_EQ(view->collection().itemsModel().item(0)->name, QStringLiteral("n69"));
}
