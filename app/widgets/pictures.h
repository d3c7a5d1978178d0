#pragma once

#include <QPixmap>

namespace quorvane {

// The window's small pictures, drawn in code: tool-button glyphs, the arrow between the format
// pop-up and the save button, the Shift key symbol and the about panel's logo.
enum class TPicture { Load, Save, About, Manual, Arrow, ShiftKey, Logo };

QPixmap DrawPicture(TPicture picture, int size, const QColor& ink = QColor(0x3a, 0x3a, 0x3a));

} // namespace quorvane
