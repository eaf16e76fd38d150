#include "annotation/widgets/AnnotationTextStyleControls.h"
#include "annotation/widgets/AnnotationSwatchStrip.h"

#include "AnnotationBuilders.h"
#include "ModelFixture.h"
#include "Engine/EngineFonts.h"
#include "ui/InspectorSegmented.h"
#include "ui/KitButton.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>

using namespace annotationtest;
using Engine::AnnoFontFamily;
using Property = AnnotationEditorModel::Property;

namespace {

class TextStyleControlsTest : public ModelFixture {
protected:
  // A capture holding one text of `fontSize`, selected when `select`.
  void openWithText(double fontSize, bool select = true) {
    QImage image(QSize(400, 300), QImage::Format_RGB32);
    image.fill(Qt::white);
    loadNow(importCapture(image));
    model->engine().replaceDocument({text("label", 40, 40, "Hello", fontSize)}, {});
    if (select) model->engine().setSelectedIds({sid("label")});
    controls = std::make_unique<AnnotationTextStyleControls>(*model, colorPanel);
    controls->resize(292, 160);
  }
  double shapeSize() const {
    return model->engine().document().shape(sid("label"))->as<Engine::TextProps>()->fontSize;
  }
  void type(const QString &entry) {
    QLineEdit *field = controls->fontSizeField();
    field->setText(entry);
    QTest::keyClick(field, Qt::Key_Return);
  }
  void tap(InspectorSegmented *control, int index) {
    control->show();
    QWidget *segment = control->segments().at(index);
    QTest::mouseClick(segment, Qt::LeftButton, {}, segment->rect().center());
  }
  void stepperClick(const QString &help) {
    for (KitButton *button : controls->findChildren<KitButton *>())
      if (button->toolTip() == help) {
        button->click();
        return;
      }
    ADD_FAILURE() << "no stepper button " << help.toStdString();
  }
  qsizetype undoSteps() const { return qsizetype(model->engine().undoStack().undoCount()); }

  AnnotationColorPanelBridge colorPanel;
  std::unique_ptr<AnnotationTextStyleControls> controls;
};

TEST(AnnotationTextStyleControlsParse, TypedSizesBecomeWholeNumbersOfNineOrMore) {
  const struct {
    const char *typed;
    std::optional<double> size;
  } rows[] = {
      {"12.5", 13},  {"12.4", 12},     {"  20  ", 20},       {"5", 9},          {"0", 9},
      {"-3", 9},     {"1e2", 100},     {"abc", std::nullopt}, {"12,5", std::nullopt}, {"1,000", std::nullopt},
      {"", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e300", std::nullopt}, {"12 pt", std::nullopt},
  };
  for (const auto &row : rows)
    EXPECT_EQ(AnnotationTextStyleControls::parseFontSize(QString::fromLatin1(row.typed)), row.size) << row.typed;
  EXPECT_EQ(AnnotationTextStyleControls::fontSizeText(47.5), QStringLiteral("48"));
  EXPECT_EQ(AnnotationTextStyleControls::fontSizeText(-2.5), QStringLiteral("-3"));
  EXPECT_EQ(AnnotationTextStyleControls::fontSizeText(INFINITY), QString());
}

TEST_F(TextStyleControlsTest, ReturnCommitsTheTypedSizeToTheSelectedText) {
  openWithText(24);
  EXPECT_EQ(controls->fontSizeField()->text(), QStringLiteral("24"));
  type(QStringLiteral("12.5"));
  EXPECT_EQ(shapeSize(), 13);
  EXPECT_EQ(controls->fontSizeField()->text(), QStringLiteral("13"));
  type(QStringLiteral(" 3 "));
  EXPECT_EQ(shapeSize(), 9);
  EXPECT_EQ(controls->fontSizeField()->text(), QStringLiteral("9"));
}

TEST_F(TextStyleControlsTest, TextThatIsNoNumberRestoresTheFieldAndChangesNothing) {
  openWithText(24);
  QSignalSpy heard(model.get(), &AnnotationEditorModel::changed);
  const qsizetype steps = undoSteps();
  for (const char *entry : {"big", "12,5"}) {
    type(QString::fromLatin1(entry));
    EXPECT_EQ(controls->fontSizeField()->text(), QStringLiteral("24")) << entry;
  }
  EXPECT_EQ(shapeSize(), 24);
  EXPECT_EQ(undoSteps(), steps);
  EXPECT_EQ(announcements(heard).value(Property::revision), 0);
}

TEST_F(TextStyleControlsTest, AStepperClickIsOneChangeFromTheTypedSize) {
  const struct {
    const char *name;
    double stored;
    const char *typed;  // null: the field as synced
    const char *button;
    double expected;
  } rows[] = {
      {"minus at the floor", 9, nullptr, "Smaller", 9},
      {"minus below the floor", 6, nullptr, "Smaller", 9},
      {"plus below the floor", 6, nullptr, "Larger", 10},
      {"plus from a half size", 47.5, nullptr, "Larger", 49},
      {"plus from a typed size", 24, "30", "Larger", 31},
      {"minus over letters", 24, "x", "Smaller", 23},
  };
  for (const auto &row : rows) {
    openWithText(row.stored);
    if (row.typed) controls->fontSizeField()->setText(QString::fromLatin1(row.typed));
    const qsizetype steps = undoSteps();
    stepperClick(QString::fromLatin1(row.button));
    EXPECT_EQ(shapeSize(), row.expected) << row.name;
    EXPECT_EQ(controls->fontSizeField()->text(), AnnotationTextStyleControls::fontSizeText(row.expected)) << row.name;
    EXPECT_EQ(undoSteps(), steps + 1) << row.name;
    model->undo();
    EXPECT_EQ(shapeSize(), row.stored) << row.name;
  }
}

TEST_F(TextStyleControlsTest, AFocusedFieldKeepsWhatIsTypedUntilItIsCommitted) {
  openWithText(24);
  controls->show();
  controls->activateWindow();
  controls->fontSizeField()->setFocus();
  ASSERT_TRUE(testsupport::waitUntil([&] { return controls->fontSizeField()->hasFocus(); }));
  controls->fontSizeField()->setText(QStringLiteral("40"));
  (void)model->setTextFontSize(30);
  EXPECT_EQ(controls->fontSizeField()->text(), QStringLiteral("40"));
  controls->fontSizeField()->clearFocus();
  EXPECT_EQ(shapeSize(), 40);
  // Without focus, outside changes show at once.
  (void)model->setTextFontSize(18);
  EXPECT_EQ(controls->fontSizeField()->text(), QStringLiteral("18"));
}

TEST_F(TextStyleControlsTest, TraitsToggleOneAtATime) {
  openWithText(24);
  model->setTextBold(true);
  model->setTextItalic(true);
  InspectorSegmented *traits = controls->traitControl();
  tap(traits, 0);
  const Engine::TextProps *props = model->engine().document().shape(sid("label"))->as<Engine::TextProps>();
  EXPECT_FALSE(props->isBold);
  EXPECT_TRUE(props->isItalic);
  EXPECT_FALSE(props->isUnderline);
  tap(traits, 2);
  EXPECT_TRUE(model->engine().document().shape(sid("label"))->as<Engine::TextProps>()->isUnderline);
  EXPECT_EQ(traits->width(), 90);
}

TEST_F(TextStyleControlsTest, JustifiedIsKeptForTheNextTextButGivesASelectedTextTheStart) {
  // Nothing selected: the model keeps justified.
  openWithText(24, false);
  model->selectTool(Engine::AnnotationTool::text);
  tap(controls->alignmentControl(), 3);
  EXPECT_EQ(model->textAlignment(), AnnotationEditorModel::kAlignJustified);
  // A selected text takes the start alignment.
  model->engine().setSelectedIds({sid("label")});
  model->engine().onChange();
  tap(controls->alignmentControl(), 1);
  EXPECT_EQ(model->engine().document().shape(sid("label"))->as<Engine::TextProps>()->align, Engine::TextAlign::middle);
  tap(controls->alignmentControl(), 3);
  EXPECT_EQ(model->engine().document().shape(sid("label"))->as<Engine::TextProps>()->align, Engine::TextAlign::start);
}

TEST_F(TextStyleControlsTest, TheFamilyMenuChecksTheSelectedTextsFamily) {
  openWithText(24);
  model->setTextFontFamily(AnnoFontFamily::rounded);
  EXPECT_EQ(controls->fontFamilyTitle(), Engine::EngineFonts::familyName(AnnoFontFamily::rounded));
  controls->show();
  controls->fontFamilyMenuButton()->click();
  QMenu *menu = controls->fontFamilyMenu();
  ASSERT_EQ(menu->actions().size(), 3);
  QStringList checked;
  for (QAction *item : menu->actions())
    if (!item->icon().isNull()) checked << item->text();
  EXPECT_EQ(checked, QStringList{Engine::EngineFonts::familyName(AnnoFontFamily::rounded)});
  menu->actions().at(1)->trigger();
  menu->hide();
  EXPECT_EQ(model->engine().document().shape(sid("label"))->as<Engine::TextProps>()->fontFamily,
            AnnoFontFamily::compact);
}

}  // namespace
