#include "annotation/canvas/AnnotationKeyCommands.h"

#include <gtest/gtest.h>

namespace {

using AnnotationKeyCommands::Command;
using Engine::AnnotationTool;

struct KeyCommandCase {
  const char *name;
  int key;
  Qt::KeyboardModifiers modifiers;
  const char *text;
  AnnotationKeyCommands::Context context;
  AnnotationKeyCommands::Decision expected;
};

using Swallowed = std::variant<std::monostate, Command, AnnotationTool>;
const AnnotationKeyCommands::Decision kPass = std::nullopt;
const AnnotationKeyCommands::Decision kSwallow = Swallowed(std::monostate());
constexpr AnnotationKeyCommands::Context kEditing{};
constexpr AnnotationKeyCommands::Context kCommitting{false, false, false};
constexpr AnnotationKeyCommands::Context kTextField{true, true, false};
constexpr AnnotationKeyCommands::Context kCropping{true, false, true};
constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kShift = Qt::ShiftModifier;

const KeyCommandCase kKeyCommandCases[] = {
    {"committingSwallowsSave", Qt::Key_S, kCtrl, "s", kCommitting, kSwallow},
    {"committingSwallowsTools", Qt::Key_R, {}, "r", kCommitting, kSwallow},
    {"saveInTextField", Qt::Key_S, kCtrl, "s", kTextField, Swallowed(Command::save)},
    {"deleteInTextFieldPasses", Qt::Key_Backspace, {}, "", kTextField, kPass},
    {"letterInTextFieldPasses", Qt::Key_R, {}, "r", kTextField, kPass},
    {"undoInTextFieldPasses", Qt::Key_Z, kCtrl, "z", kTextField, kPass},
    {"cropReturnApplies", Qt::Key_Return, {}, "\r", kCropping, Swallowed(Command::applyCrop)},
    {"cropEnterApplies", Qt::Key_Enter, Qt::KeypadModifier, "\r", kCropping, Swallowed(Command::applyCrop)},
    {"cropEscapeCancels", Qt::Key_Escape, {}, "\x1b", kCropping, Swallowed(Command::cancelCrop)},
    {"cropUndoPasses", Qt::Key_Z, kCtrl, "z", kCropping, kPass},
    {"cropRedoPasses", Qt::Key_Z, kCtrl | kShift, "Z", kCropping, kPass},
    {"cropSwallowsLetters", Qt::Key_R, {}, "r", kCropping, kSwallow},
    {"cropSwallowsSelectAll", Qt::Key_A, kCtrl, "a", kCropping, kSwallow},
    {"oneSelectsNumbered", Qt::Key_1, {}, "1", kEditing, Swallowed(AnnotationTool::numberedCircle)},
    {"ctrlOneFits", Qt::Key_1, kCtrl, "1", kEditing, Swallowed(Command::fitCanvas)},
    {"shiftCtrlOnePasses", Qt::Key_Exclam, kCtrl | kShift, "1", kEditing, kPass},
    {"shiftRSelectsRectangle", Qt::Key_R, kShift, "R", kEditing, Swallowed(AnnotationTool::rectangle)},
    {"metaRPasses", Qt::Key_R, Qt::MetaModifier, "r", kEditing, kPass},
    {"altRPasses", Qt::Key_R, Qt::AltModifier, "r", kEditing, kPass},
    {"ctrlRPasses", Qt::Key_R, kCtrl, "r", kEditing, kPass},
    {"ctrlEqualsZoomsIn", Qt::Key_Equal, kCtrl, "=", kEditing, Swallowed(Command::zoomIn)},
    {"ctrlPlusZoomsIn", Qt::Key_Plus, kCtrl | kShift, "+", kEditing, Swallowed(Command::zoomIn)},
    {"ctrlMinusZoomsOut", Qt::Key_Minus, kCtrl, "-", kEditing, Swallowed(Command::zoomOut)},
    {"ctrlUnderscoreZoomsOut", Qt::Key_Underscore, kCtrl | kShift, "_", kEditing, Swallowed(Command::zoomOut)},
    {"ctrlZeroActualSize", Qt::Key_0, kCtrl, "0", kEditing, Swallowed(Command::actualSize)},
    {"cTogglesCrop", Qt::Key_C, {}, "c", kEditing, Swallowed(Command::toggleCrop)},
    {"shiftCTogglesCrop", Qt::Key_C, kShift, "C", kEditing, Swallowed(Command::toggleCrop)},
    {"ctrlCPasses", Qt::Key_C, kCtrl, "c", kEditing, kPass},
    {"altCtrlSPasses", Qt::Key_S, kCtrl | Qt::AltModifier, "s", kEditing, kPass},
    {"shiftCtrlSPasses", Qt::Key_S, kCtrl | kShift, "S", kEditing, kPass},
    {"deleteRemoves", Qt::Key_Delete, {}, "\x7f", kEditing, Swallowed(Command::remove)},
    {"shiftDeletePasses", Qt::Key_Backspace, kShift, "", kEditing, kPass},
    {"ctrlZUndoes", Qt::Key_Z, kCtrl, "z", kEditing, Swallowed(Command::undo)},
    {"shiftCtrlZRedoes", Qt::Key_Z, kCtrl | kShift, "Z", kEditing, Swallowed(Command::redo)},
    {"ctrlASelectsAll", Qt::Key_A, kCtrl, "a", kEditing, Swallowed(Command::selectAll)},
    {"aSelectsArrow", Qt::Key_A, {}, "a", kEditing, Swallowed(AnnotationTool::arrow)},
    {"unmappedLetterPasses", Qt::Key_F, {}, "f", kEditing, kPass},
};

class KeyCommands : public testing::TestWithParam<KeyCommandCase> {};

TEST_P(KeyCommands, DecideWhatAKeyDoes) {
  const KeyCommandCase &row = GetParam();
  const AnnotationKeyCommands::KeyPress press{row.key, row.modifiers, QString::fromLatin1(row.text)};
  EXPECT_EQ(AnnotationKeyCommands::decide(press, row.context), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyCommands, testing::ValuesIn(kKeyCommandCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
