#include "MessageLog.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <array>

namespace tolvar {

QColor ChatColour(int colour) {
    static constexpr std::array<QRgb, 16> palette = {
        0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xc0c0c0,
        0x808080, 0x0000ff, 0x00ff00, 0x00ffff, 0xff0000, 0xff00ff, 0xffff00, 0xffffff,
    };
    if (colour < 0 || colour >= static_cast<int>(palette.size()))
        colour = OUT_OF_RANGE_COLOUR;
    return QColor::fromRgb(palette[static_cast<std::size_t>(colour)]);
}

namespace {

// The caret just before the last character. The document's character count
// includes the closing paragraph separator, so this needs no walk over the text.
void PlaceCaretBeforeEnd(const QTextDocument* doc, QTextCursor& cursor) {
    const int last = doc->characterCount() - 2;
    cursor.setPosition(last < 0 ? 0 : last);
}

} // namespace

void MessageLog::AppendChat(const QString& text, int colour) {
    if (!box_)
        return;
    QTextCursor cursor(box_->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(ChatColour(colour));
    // The line starts with its break: one new paragraph, then the text.
    cursor.insertBlock(QTextBlockFormat(), format);
    cursor.insertText(text, format);
    PlaceCaretBeforeEnd(box_->document(), cursor);
    box_->setTextCursor(cursor);
    box_->ensureCursorVisible();
}

void AppendToTextBox(QPlainTextEdit& box, const QString& text, bool newLine) {
    QTextCursor cursor(box.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(newLine ? text + QLatin1Char('\n') : text);
    PlaceCaretBeforeEnd(box.document(), cursor);
    box.setTextCursor(cursor);
    box.ensureCursorVisible();
}

} // namespace tolvar
