#include "RenderSheet.h"

#include "platform/Appearance.h"
#include "support/TestEnvironment.h"
#include "ui/AppearanceScope.h"
#include "ui/GlassCapsuleButton.h"
#include "ui/GlassCropBar.h"
#include "ui/GlassMenuButton.h"
#include "ui/LibraryDate.h"
#include "ui/LibraryMark.h"
#include "ui/Palette.h"
#include "ui/ToolbarPill.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QList<GlassCropBar::Aspect> kAspects{
    {QStringLiteral("freeform"), QStringLiteral("Freeform")}, {QStringLiteral("original"), QStringLiteral("Original")},
    {QStringLiteral("square"), QStringLiteral("1:1")},        {QStringLiteral("sixteenNine"), QStringLiteral("16:9")},
    {QStringLiteral("nineSixteen"), QStringLiteral("9:16")},  {QStringLiteral("fourThree"), QStringLiteral("4:3")},
    {QStringLiteral("threeTwo"), QStringLiteral("3:2")},
};

struct CropOwner {
  QList<QVariant> choices;
  int resets = 0;
  int cancels = 0;
  int applies = 0;
  std::unique_ptr<GlassCropBar> make(QWidget *parent = nullptr) {
    return std::make_unique<GlassCropBar>(
        kAspects, QStringLiteral("freeform"), [this](const QVariant &v) { choices.append(v); }, [this] { ++resets; },
        [this] { ++cancels; }, [this] { ++applies; }, QStringLiteral("Reset the selection to the whole image"), parent);
  }
};

QStringList menuTitles(GlassCropBar &bar) {
  QStringList titles;
  for (QAction *action : bar.aspectMenu()->menu()->actions()) titles.append(action->text());
  return titles;
}

QString checkedTitle(GlassCropBar &bar) {
  for (QAction *action : bar.aspectMenu()->menu()->actions())
    if (action->isChecked()) return action->text();
  return {};
}

}  // namespace

TEST(GlassCropBar, ListsTheRatiosInOrderWithTheCurrentOneChecked) {
  CropOwner owner;
  auto bar = owner.make();
  EXPECT_EQ(menuTitles(*bar), (QStringList{QStringLiteral("Freeform"), QStringLiteral("Original"), QStringLiteral("1:1"),
                                           QStringLiteral("16:9"), QStringLiteral("9:16"), QStringLiteral("4:3"),
                                           QStringLiteral("3:2")}));
  EXPECT_EQ(bar->aspectMenu()->title(), QStringLiteral("Freeform"));
  EXPECT_EQ(checkedTitle(*bar), QStringLiteral("Freeform"));
  EXPECT_EQ(bar->aspectMenu()->toolTip(), QStringLiteral("Crop aspect ratio"));
  EXPECT_EQ(bar->resetButton()->toolTip(), QStringLiteral("Reset the selection to the whole image"));
  EXPECT_EQ(bar->cancelButton()->toolTip(), QStringLiteral("Cancel Crop (Esc)"));
  EXPECT_EQ(bar->applyButton()->toolTip(), QStringLiteral("Apply the crop (Return)"));
  EXPECT_EQ(bar->applyButton()->height(), 30);
}

TEST(GlassCropBar, ChoosingARatioOnlyReportsIt) {
  CropOwner owner;
  auto bar = owner.make();
  bar->aspectMenu()->menu()->actions().at(3)->trigger();
  ASSERT_EQ(owner.choices.size(), 1);
  EXPECT_EQ(owner.choices.first(), QVariant(QStringLiteral("sixteenNine")));
  // Until the owner passes it back the old ratio shows.
  EXPECT_EQ(bar->aspectMenu()->title(), QStringLiteral("Freeform"));
  EXPECT_EQ(checkedTitle(*bar), QStringLiteral("Freeform"));
  bar->setAspect(QStringLiteral("sixteenNine"));
  EXPECT_EQ(bar->aspectMenu()->title(), QStringLiteral("16:9"));
  EXPECT_EQ(checkedTitle(*bar), QStringLiteral("16:9"));
}

TEST(GlassCropBar, EscapeCancelsReturnCropsAndButtonsReport) {
  CropOwner owner;
  QWidget window;
  auto bar = owner.make(&window);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_Escape);
  QTest::keyClick(&window, Qt::Key_Return);
  EXPECT_EQ(owner.cancels, 1);
  EXPECT_EQ(owner.applies, 1);
  bar->resetButton()->click();
  bar->cancelButton()->click();
  bar->applyButton()->click();
  EXPECT_EQ(owner.resets, 1);
  EXPECT_EQ(owner.cancels, 2);
  EXPECT_EQ(owner.applies, 2);
  bar->hide();  // a hidden bar takes no keys
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_EQ(owner.cancels, 2);
}

// --- library ---------------------------------------------------------------------

struct DateRow {
  const char *name;
  QDateTime date;
  const char *datePart;  // what precedes the time ("" when there is no time)
  bool hasTime;
};

namespace {

const QDateTime kNow(QDate(2024, 5, 10), QTime(15, 0), QTimeZone::utc());

const DateRow kDateRows[] = {
    {"minuteAgo", QDateTime(QDate(2024, 5, 10), QTime(14, 59), QTimeZone::utc()), "Today, ", true},
    {"justBeforeMidnight", QDateTime(QDate(2024, 5, 9), QTime(23, 59), QTimeZone::utc()), "Yesterday, ", true},
    {"earlierThisYear", QDateTime(QDate(2024, 3, 2), QTime(10, 5), QTimeZone::utc()), "Mar 2, ", true},
    {"laterDaySameYear", QDateTime(QDate(2024, 6, 1), QTime(9, 0), QTimeZone::utc()), "Jun 1, ", true},
    {"lastYear", QDateTime(QDate(2023, 12, 31), QTime(22, 0), QTimeZone::utc()), "Dec 31, 2023", false},
};

class ShortDate : public testing::TestWithParam<DateRow> {
protected:
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

}  // namespace

TEST_P(ShortDate, NamesTodayAndYesterdayAndDropsTheTimeForOtherYears) {
  const DateRow &row = GetParam();
  const QString time = row.hasTime ? QLocale().toString(row.date.time(), QLocale::ShortFormat) : QString();
  EXPECT_EQ(LibraryDate::shortText(row.date, kNow, QTimeZone::utc()), QString::fromUtf8(row.datePart) + time);
}

INSTANTIATE_TEST_SUITE_P(LibraryDate, ShortDate, testing::ValuesIn(kDateRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LibraryDate, DaysAreJudgedInTheGivenTimeZone) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const QTimeZone berlin("Europe/Berlin");
  ASSERT_TRUE(berlin.isValid());
  // 23:30 UTC on the 9th is already the 10th in Berlin.
  const QDateTime late(QDate(2024, 5, 9), QTime(23, 30), QTimeZone::utc());
  EXPECT_TRUE(LibraryDate::shortText(late, kNow, berlin).startsWith(QStringLiteral("Today, ")));
  EXPECT_TRUE(LibraryDate::shortText(late, kNow, QTimeZone::utc()).startsWith(QStringLiteral("Yesterday, ")));
  QLocale::setDefault(QLocale::c());
}

TEST(LibraryDate, FullTextCarriesYearAndTime) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const QDateTime date(QDate(2024, 5, 10), QTime(15, 7));
  EXPECT_EQ(LibraryDate::fullText(date),
            QStringLiteral("May 10, 2024, ") + QLocale().toString(QTime(15, 7), QLocale::ShortFormat));
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(LibraryDate::fullText(date).left(12), QStringLiteral("10. Mai 2024"));
  EXPECT_EQ(LibraryDate::shortText(QDateTime(QDate(2024, 3, 2), QTime(10, 5)), QDateTime(QDate(2024, 5, 10), QTime(9, 0)))
                .left(7),
            QStringLiteral("2. M\u00E4rz"));
  QLocale::setDefault(QLocale::c());
}

TEST(LibraryDate, TimesShowHoursAndMinutesEvenWhereTheLocaleAddsSeconds) {
  const QDateTime date(QDate(2024, 5, 10), QTime(14, 59, 30), QTimeZone::utc());
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(LibraryDate::shortText(date, kNow, QTimeZone::utc()), QStringLiteral("Today, 14:59"));
  EXPECT_FALSE(LibraryDate::fullText(date.toLocalTime()).contains(QStringLiteral(":30")));
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const QString american = LibraryDate::shortText(date, kNow, QTimeZone::utc());
  EXPECT_TRUE(american.startsWith(QStringLiteral("Today, 2:59"))) << american.toStdString();
  EXPECT_TRUE(american.endsWith(QStringLiteral("PM"))) << american.toStdString();
  QLocale::setDefault(QLocale::c());
}

TEST(LibraryMark, StrokesScaleWithTheSizeAndTheDotIsAlwaysTheDotColour) {
  LibraryMark mark(254, Color::fixed(Qt::black));
  AppearanceScope::setForcedDark(&mark, false);
  const QImage drawn = mark.grab().toImage();
  EXPECT_EQ(drawn.pixelColor(192, 192).rgb(), Palette::dot().resolve(false).rgb());
  EXPECT_EQ(drawn.pixelColor(44, 85).rgb(), QColor(Qt::black).rgb());
  EXPECT_EQ(LibraryMark(22).sizeHint(), QSize(22, 22));
}

TEST(ToolbarPill, PaintsTheCapsuleInTheLibraryControlColours) {
  for (const bool dark : {false, true}) {
    QWidget context;
    AppearanceScope::setForcedDark(&context, dark);
    QImage image(120, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ToolbarPill::paint(painter, QRectF(10, 6, 100, 26), &context);
    painter.end();
    const QColor middle = image.pixelColor(60, 19);
    const QColor expected = Palette::libraryControl().resolve(dark);
    EXPECT_NEAR(middle.alphaF(), expected.alphaF(), 0.03) << dark;
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);  // nothing beyond the soft shadow
  }
}

TEST(CropBarAndLibrary, Pictures) {
  CropOwner owner;
  EXPECT_TRUE(rendersheet::check(
      QStringLiteral("crop_bar"),
      [&owner](QWidget *stage) -> QWidget * {
        auto bar = owner.make(stage);
        bar->setAspect(QStringLiteral("sixteenNine"));
        return bar.release();
      },
      {rendersheet::atRest(), rendersheet::hovered(), rendersheet::disabled()}, Palette::editorGround()));

  class PillDemo final : public QWidget {
  public:
    explicit PillDemo(QWidget *parent) : QWidget(parent) { setFixedSize(220, 52); }

  protected:
    void paintEvent(QPaintEvent *) override {
      QPainter painter(this);
      ToolbarPill::paint(painter, QRectF(8, 10, 120, 30), this);
      painter.setPen(Palette::label().resolve(this));
      painter.drawText(QRectF(8, 10, 120, 30), Qt::AlignCenter, QStringLiteral("All Captures"));
    }
  };
  EXPECT_TRUE(rendersheet::check(
      QStringLiteral("library_styles"),
      [](QWidget *stage) -> QWidget * {
        auto *row = new QWidget(stage);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new PillDemo(row));
        h->addWidget(new LibraryMark(22, std::nullopt, row));
        h->addWidget(new LibraryMark(44, std::nullopt, row));
        return row;
      },
      {rendersheet::atRest()}, Palette::libraryGround()));
}
