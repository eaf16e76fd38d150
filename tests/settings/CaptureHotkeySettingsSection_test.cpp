#include "settings/CaptureHotkeySettingsSection.h"

#include "capture/CaptureHotkeyPreferences.h"
#include "capture/HotkeyManager.h"
#include "platform/Appearance.h"
#include "platform/UserDefaults.h"
#include "settings/HotkeyShortcutRecorder.h"
#include "settings/SettingsRow.h"
#include "support/FakeGlobalHotkeys.h"
#include "support/FakeNoticeSink.h"
#include "support/TestEnvironment.h"
#include "ui/MotionTransition.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPointer>
#include <QPalette>
#include <QTest>

#include <X11/keysym.h>

#include <gtest/gtest.h>

namespace {

using Modifiers = HotkeyShortcut::Modifiers;

HotkeyShortcut make(qint64 modifiers, qint64 keyCode) { return HotkeyShortcut{Modifiers{modifiers}, keyCode}; }

const QString kRefusedTail =
    QStringLiteral(" could not be registered. It may be used by another app. Choose a different shortcut.");

class ShortcutSection : public testing::Test {
protected:
  ShortcutSection()
      : defaults(testsupport::sandboxHome() + QStringLiteral("/") +
                 QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name())) {
    auto owned = std::make_unique<testsupport::FakeGlobalHotkeys>();
    fake = owned.get();
    manager = std::make_unique<HotkeyManager>(std::move(owned), defaults, notices);
  }

  // The section of the screenshots pane, on screen, after the launch registered the hot keys.
  CaptureHotkeySettingsSection &section() {
    if (!m_section) {
      manager->installEventHandlerIfNeeded();
      manager->reloadHotkeys();
      m_section = std::make_unique<CaptureHotkeySettingsSection>(
          QStringLiteral("Keyboard shortcuts"),
          QStringLiteral("They work in any app. I warn you if another program already uses the combination."),
          QList<CaptureHotkeyAction>{CaptureHotkeyAction::fullscreen, CaptureHotkeyAction::window,
                                     CaptureHotkeyAction::area, CaptureHotkeyAction::textCapture},
          *manager, defaults);
      m_section->recorder().beep = [this] { ++beeps; };
      m_section->resize(560, m_section->sizeHint().height());
      m_section->show();
    }
    return *m_section;
  }

  QAbstractButton *button(const char *kind, CaptureHotkeyAction action) {
    return section().findChild<QAbstractButton *>(QString::fromLatin1(kind) + QLatin1Char('.') + enumName(action));
  }
  QAbstractButton *keyButton(CaptureHotkeyAction action) { return button("keyButton", action); }
  QAbstractButton *resetButton(CaptureHotkeyAction action) { return button("resetButton", action); }
  QAbstractButton *recordButton(CaptureHotkeyAction action) { return button("recordButton", action); }

  // Presses a combination while the section's recorder listens.
  void pressKeys(int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    section().recorder().handle(event);
  }

  void record(CaptureHotkeyAction action, int key, Qt::KeyboardModifiers modifiers) {
    keyButton(action)->click();
    ASSERT_TRUE(section().isRecording(action));
    pressKeys(key, modifiers);
  }

  UserDefaults defaults;
  testsupport::FakeNoticeSink notices;
  testsupport::FakeGlobalHotkeys *fake = nullptr;
  std::unique_ptr<HotkeyManager> manager;
  int beeps = 0;

private:
  std::unique_ptr<CaptureHotkeySettingsSection> m_section;
};

TEST_F(ShortcutSection, RowsShowTheirShortcutsWithoutResetAtTheDefaults) {
  const QList<std::pair<CaptureHotkeyAction, QString>> expected{{CaptureHotkeyAction::fullscreen, "Ctrl+Alt+1"},
                                                               {CaptureHotkeyAction::window, "Ctrl+Alt+2"},
                                                               {CaptureHotkeyAction::area, "Ctrl+Alt+3"},
                                                               {CaptureHotkeyAction::textCapture, "Ctrl+Alt+5"}};
  for (const auto &[action, text] : expected) {
    EXPECT_EQ(keyButton(action)->text(), text);
    EXPECT_EQ(keyButton(action)->accessibleName(), QStringLiteral("Shortcut for ") + settingsTitle(action) + ": " + text);
    EXPECT_EQ(recordButton(action)->text(), QStringLiteral("Record"));
    EXPECT_FALSE(resetButton(action)->isVisible());
  }
  EXPECT_EQ(keyButton(CaptureHotkeyAction::screenRecording), nullptr);
  QStringList titles;
  for (const SettingsRow *row : section().findChildren<SettingsRow *>()) titles << row->title();
  EXPECT_EQ(titles, (QStringList{"Full screen", "Window", "Area", "Capture text"}));
}

TEST_F(ShortcutSection, TheKeyButtonStartsAndStopsRecording) {
  keyButton(CaptureHotkeyAction::area)->click();
  EXPECT_TRUE(section().isRecording(CaptureHotkeyAction::area));
  EXPECT_EQ(keyButton(CaptureHotkeyAction::area)->text(), QStringLiteral("Press the keys…"));
  EXPECT_EQ(keyButton(CaptureHotkeyAction::area)->accessibleName(),
            QStringLiteral("Recording the shortcut for Area: press the keys"));
  EXPECT_EQ(recordButton(CaptureHotkeyAction::area)->text(), QStringLiteral("Cancel"));
  recordButton(CaptureHotkeyAction::area)->click();
  EXPECT_FALSE(section().recorder().isRecording());
  EXPECT_EQ(section().recordingAction(), std::nullopt);
  EXPECT_EQ(keyButton(CaptureHotkeyAction::area)->text(), QStringLiteral("Ctrl+Alt+3"));
}

TEST_F(ShortcutSection, RecordingTheOwnShortcutSucceedsAndRegistersNothing) {
  section();
  fake->log.clear();
  record(CaptureHotkeyAction::window, Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_TRUE(fake->log.isEmpty());
  EXPECT_EQ(section().errorLine(CaptureHotkeyAction::window), QString());
  EXPECT_FALSE(section().recorder().isRecording());
  EXPECT_EQ(beeps, 0);
}

TEST_F(ShortcutSection, AShortcutOfAnotherCaptureIsRefused) {
  record(CaptureHotkeyAction::fullscreen, Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(section().errorLine(CaptureHotkeyAction::fullscreen),
            QStringLiteral("Ctrl+Alt+2 is already the shortcut of another capture."));
  EXPECT_EQ(beeps, 1);
  EXPECT_FALSE(section().recorder().isRecording());
  EXPECT_EQ(keyButton(CaptureHotkeyAction::fullscreen)->text(), QStringLiteral("Ctrl+Alt+1"));
  EXPECT_FALSE(defaults.contains(QStringLiteral("captureHotkey.fullscreen")));
}

struct ReservedCase {
  const char *name;
  Qt::KeyboardModifiers modifiers;
  QString message;  // empty: accepted
};

class ShortcutSectionReserved : public ShortcutSection, public testing::WithParamInterface<ReservedCase> {};

TEST_P(ShortcutSectionReserved, TheDesktopsScreenshotKeysAreRefused) {
  record(CaptureHotkeyAction::area, Qt::Key_Print, GetParam().modifiers);
  EXPECT_EQ(section().errorLine(CaptureHotkeyAction::area), GetParam().message);
  EXPECT_EQ(beeps, GetParam().message.isEmpty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortcutSectionReserved,
    testing::Values(
        ReservedCase{"shift_print", Qt::ShiftModifier,
                     QStringLiteral("The desktop already uses Shift+Print for screenshots. Choose another.")},
        ReservedCase{"alt_print", Qt::AltModifier,
                     QStringLiteral("The desktop already uses Alt+Print for screenshots. Choose another.")},
        ReservedCase{"ctrl_print", Qt::ControlModifier, QString()},
        ReservedCase{"alt_shift_print", Qt::AltModifier | Qt::ShiftModifier, QString()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ShortcutSection, AKeyWithoutModifierAsksForOneThenAcceptsTheNextCombination) {
  keyButton(CaptureHotkeyAction::area)->click();
  pressKeys(Qt::Key_A, Qt::NoModifier);
  EXPECT_EQ(section().errorLine(CaptureHotkeyAction::area), QStringLiteral("Use at least one command key, like Ctrl, Alt or Super."));
  EXPECT_EQ(beeps, 1);
  EXPECT_TRUE(section().isRecording(CaptureHotkeyAction::area));

  pressKeys(Qt::Key_A, Qt::AltModifier);
  EXPECT_EQ(section().errorLine(CaptureHotkeyAction::area), QString());
  EXPECT_FALSE(section().recorder().isRecording());
  EXPECT_EQ(keyButton(CaptureHotkeyAction::area)->text(), QStringLiteral("Alt+A"));
  EXPECT_TRUE(resetButton(CaptureHotkeyAction::area)->isVisible());
  EXPECT_EQ(CaptureHotkeyPreferences::shortcut(CaptureHotkeyAction::area, defaults), make(2, 0));
  ASSERT_TRUE(fake->grabOf(3));
  EXPECT_EQ(fake->grabOf(3)->keysym, quint32(XK_a));
}

TEST_F(ShortcutSection, EscapeEndsRecordingWithoutAChangeAndKeepsTheMessage) {
  keyButton(CaptureHotkeyAction::window)->click();
  pressKeys(Qt::Key_B, Qt::NoModifier);
  pressKeys(Qt::Key_Escape, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_FALSE(section().recorder().isRecording());
  EXPECT_EQ(section().recordingAction(), std::nullopt);
  EXPECT_EQ(section().errorLine(CaptureHotkeyAction::window), QStringLiteral("Use at least one command key, like Ctrl, Alt or Super."));
  EXPECT_EQ(keyButton(CaptureHotkeyAction::window)->text(), QStringLiteral("Ctrl+Alt+2"));

  // Clicking the key button again clears the row's message.
  keyButton(CaptureHotkeyAction::window)->click();
  EXPECT_EQ(section().errorLine(CaptureHotkeyAction::window), QString());
}

TEST_F(ShortcutSection, ResettingToADefaultAnotherActionHoldsIsRefused) {
  CaptureHotkeyPreferences::saveShortcut(make(9, 0), CaptureHotkeyAction::fullscreen, defaults);
  CaptureHotkeyPreferences::saveShortcut(make(3, 18), CaptureHotkeyAction::window, defaults);
  ASSERT_TRUE(resetButton(CaptureHotkeyAction::fullscreen)->isVisible());
  resetButton(CaptureHotkeyAction::fullscreen)->click();
  EXPECT_EQ(section().errorLine(CaptureHotkeyAction::fullscreen),
            QStringLiteral("Ctrl+Alt+1 is already the shortcut of another capture."));
  EXPECT_EQ(keyButton(CaptureHotkeyAction::fullscreen)->text(), QStringLiteral("Ctrl+Shift+A"));
}

TEST_F(ShortcutSection, ResettingStoresTheDefaultByRemovingTheKey) {
  CaptureHotkeyPreferences::saveShortcut(make(1, 1), CaptureHotkeyAction::textCapture, defaults);
  EXPECT_EQ(keyButton(CaptureHotkeyAction::textCapture)->text(), QStringLiteral("Ctrl+S"));
  resetButton(CaptureHotkeyAction::textCapture)->click();
  EXPECT_FALSE(defaults.contains(QStringLiteral("captureHotkey.textCapture")));
  EXPECT_EQ(keyButton(CaptureHotkeyAction::textCapture)->text(), QStringLiteral("Ctrl+Alt+5"));
  EXPECT_FALSE(resetButton(CaptureHotkeyAction::textCapture)->isVisible());
  EXPECT_EQ(fake->grabOf(5)->keysym, quint32(XK_5));
}

TEST_F(ShortcutSection, ACombinationTheSystemRefusesKeepsThePreviousShortcut) {
  section();
  fake->refuse(XK_9, Qt::AltModifier);
  record(CaptureHotkeyAction::area, Qt::Key_9, Qt::AltModifier);
  EXPECT_EQ(section().errorLine(CaptureHotkeyAction::area),
            QStringLiteral("Alt+9") + kRefusedTail + QStringLiteral(" Your previous shortcut has been kept."));
  EXPECT_EQ(keyButton(CaptureHotkeyAction::area)->text(), QStringLiteral("Ctrl+Alt+3"));
  EXPECT_EQ(fake->grabOf(3)->keysym, quint32(XK_3));
  EXPECT_EQ(beeps, 1);
}

TEST_F(ShortcutSection, ClickingAnotherRowMovesTheRecordingThere) {
  keyButton(CaptureHotkeyAction::fullscreen)->click();
  pressKeys(Qt::Key_Q, Qt::NoModifier);
  keyButton(CaptureHotkeyAction::window)->click();
  EXPECT_TRUE(section().isRecording(CaptureHotkeyAction::window));
  EXPECT_FALSE(section().isRecording(CaptureHotkeyAction::fullscreen));
  EXPECT_EQ(keyButton(CaptureHotkeyAction::fullscreen)->text(), QStringLiteral("Ctrl+Alt+1"));
  EXPECT_EQ(recordButton(CaptureHotkeyAction::fullscreen)->text(), QStringLiteral("Record"));
  // The first row's message stays.
  EXPECT_FALSE(section().errorLine(CaptureHotkeyAction::fullscreen).isEmpty());
  // A recording row hides its reset button even away from its default.
  CaptureHotkeyPreferences::saveShortcut(make(1, 13), CaptureHotkeyAction::window, defaults);
  section().reloadShortcuts();
  EXPECT_FALSE(resetButton(CaptureHotkeyAction::window)->isVisible());
}

TEST_F(ShortcutSection, ARegistrationFailureShowsUntilAChangeSucceeds) {
  fake->refuse(XK_2, Qt::ControlModifier | Qt::AltModifier);
  const QString failure = QStringLiteral("Ctrl+Alt+2") + kRefusedTail;
  EXPECT_EQ(section().errorLine(CaptureHotkeyAction::window), failure);
  const auto *row = section().findChildren<SettingsRow *>().at(1);
  EXPECT_EQ(row->error(), failure);

  // A message of the section takes its place; a successful change clears both.
  record(CaptureHotkeyAction::window, Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(row->error(), QStringLiteral("Ctrl+Alt+1 is already the shortcut of another capture."));
  record(CaptureHotkeyAction::window, Qt::Key_W, Qt::AltModifier);
  EXPECT_EQ(row->error(), QString());
  EXPECT_TRUE(manager->registrationErrors().empty());
}

TEST_F(ShortcutSection, LeavingTheScreenStopsRecording) {
  keyButton(CaptureHotkeyAction::area)->click();
  section().hide();
  EXPECT_FALSE(section().recorder().isRecording());
  EXPECT_EQ(section().recordingAction(), std::nullopt);
}

TEST_F(ShortcutSection, ComingOnScreenReloadsTheStoredShortcuts) {
  section().hide();
  defaults.setData(QStringLiteral("captureHotkey.area"), make(5, 0).toJson());
  section().show();
  EXPECT_EQ(keyButton(CaptureHotkeyAction::area)->text(), QStringLiteral("Super+Ctrl+A"));
}

// The reset button comes in and goes out through the kit's scaled blur:
// shown, it grows from 70 % out of a blur along the quick spring; leaving, it
// is out of the row at once while its picture fades where it stood.
TEST_F(ShortcutSection, TheResetButtonComesAndGoesThroughItsTransition) {
  Appearance::shared().forceReducedMotion(false);
  QAbstractButton *reset = resetButton(CaptureHotkeyAction::area);
  record(CaptureHotkeyAction::area, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
  ASSERT_TRUE(reset->isVisible());
  EXPECT_LT(MotionTransition::appliedPresence(*reset), 0.5) << "on its way in";
  ASSERT_TRUE(testsupport::waitUntil([&] { return MotionTransition::appliedPresence(*reset) == 1; }, 3000));
  EXPECT_EQ(reset->graphicsEffect(), nullptr) << "in place it draws itself";

  reset->click();
  EXPECT_FALSE(reset->isVisible());
  QPointer<QWidget> leaving =
      section().findChild<QWidget *>(QStringLiteral("resetButton.area.leaving"));
  ASSERT_FALSE(leaving.isNull());
  EXPECT_TRUE(leaving->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(testsupport::waitUntil([&] { return leaving.isNull(); }, 3000));

  // Reduced motion: in and out at once.
  Appearance::shared().forceReducedMotion(true);
  record(CaptureHotkeyAction::area, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(MotionTransition::appliedPresence(*reset), 1);
  reset->click();
  EXPECT_EQ(section().findChild<QWidget *>(QStringLiteral("resetButton.area.leaving")), nullptr);
  Appearance::shared().forceReducedMotion(std::nullopt);
}

// Starting to record widens the key button for its prompt: the row's items
// travel to their new places along the quick spring, or at once under
// reduced motion.
TEST_F(ShortcutSection, TheRowMorphsToItsNewLayout) {
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
    Appearance::shared().forceReducedMotion(reduced);
    QAbstractButton *key = keyButton(CaptureHotkeyAction::window);
    QAbstractButton *pill = recordButton(CaptureHotkeyAction::window);
    QCoreApplication::sendPostedEvents();
    const QRect idleKey = key->geometry();
    key->click();
    ASSERT_TRUE(section().isRecording(CaptureHotkeyAction::window));
    const int promptWidth = key->sizeHint().width();
    ASSERT_GT(promptWidth, idleKey.width()) << "the prompt is longer than the shortcut";
    QCoreApplication::sendPostedEvents();
    if (reduced) {
      EXPECT_EQ(key->width(), promptWidth);
    } else {
      EXPECT_LT(key->width(), promptWidth) << "still on its way";
      EXPECT_TRUE(testsupport::waitUntil([&] { return key->width() == promptWidth; }, 3000));
    }
    // Held against the trailing edge, 8 points from the pill.
    EXPECT_TRUE(testsupport::waitUntil([&] { return pill->x() - key->geometry().right() - 1 == 8; }, 3000));
    EXPECT_EQ(pill->geometry().right(), pill->parentWidget()->width() - 1);
    key->click();
    testsupport::waitUntil([&] { return key->width() == idleKey.width(); }, 3000);
    EXPECT_EQ(key->width(), idleKey.width());
  }
  Appearance::shared().forceReducedMotion(std::nullopt);
}

TEST_F(ShortcutSection, Photograph) {
  // The rows at rest: the morph of the recording row jumps to its end.
  Appearance::shared().forceReducedMotion(true);
  fake->refuse(XK_5, Qt::ControlModifier | Qt::AltModifier);
  CaptureHotkeyPreferences::saveShortcut(make(9, 20), CaptureHotkeyAction::area, defaults);
  keyButton(CaptureHotkeyAction::window)->click();
  for (const bool dark : {false, true}) {
    QPalette palette = section().palette();
    palette.setColor(QPalette::Window, dark ? QColor(0x0E1018) : QColor(0xF2EFE8));
    section().setPalette(palette);
    section().setAutoFillBackground(true);
    // Let the layouts take the new texts' sizes, as the event loop would.
    QCoreApplication::sendPostedEvents();
    section().resize(560, section().sizeHint().height());
    QCoreApplication::sendPostedEvents();
    const QImage image = section().grab().toImage();
    EXPECT_GT(image.height(), 4 * 52);
    image.save(testsupport::outputDir(QStringLiteral("settings")) +
               (dark ? QStringLiteral("/shortcut-section-dark.png") : QStringLiteral("/shortcut-section-light.png")));
  }
  Appearance::shared().forceReducedMotion(std::nullopt);
}

}  // namespace
