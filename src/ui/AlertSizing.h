#pragma once

class QLineEdit;
class QMessageBox;

// Message boxes size themselves to their message, so a short message gives
// a box too narrow for its own window title (the window manager cuts it in
// the middle) and a field added to it shrinks to a few letters. This widens
// a box, before it is shown, to its title and to the text of its field, as
// far as its screen allows.
namespace AlertSizing {

// Room the window manager takes beside a title: its icon and buttons.
inline constexpr int kTitleChrome = 150;
// Room a field takes beside its text: frame, margins and the cursor.
inline constexpr int kFieldChrome = 24;
// Kept free between the box and the edges of its screen.
inline constexpr int kScreenMargin = 40;

// The width the box needs for its title, and `field` (when given) for its
// current text, limited to the available width of the box's screen.
void fit(QMessageBox &box, QLineEdit *field = nullptr);

// The width `field` needs to show its current text whole.
[[nodiscard]] int fieldWidth(const QLineEdit &field);
// The width a title bar needs to show `box`'s window title whole.
[[nodiscard]] int titleWidth(const QMessageBox &box);

}  // namespace AlertSizing
