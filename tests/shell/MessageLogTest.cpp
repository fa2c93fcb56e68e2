/*
 * Checks how text reaches the chat box and the debug window: line breaks, colours, caret position
 * and visibility. The chat tests attach a text box to a MessageLog, append through it and read the
 * document back, while others call the colour and append helpers directly. The log must have a
 * live box attached before a chat line has any effect.
 */
#include "shell/MessageLog.h"
#include "shell/DebugWindow.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace tolvar::testing {
namespace {

// The colour of the first character of each line of the box.
QList<QColor> LineColours(const QTextEdit& box) {
    QList<QColor> out;
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next()) {
        // An empty block has no fragment to take a format from. Skipping it also leaves out the
        // blank first line, so the result has one colour for each non-empty line.
        if (b.text().isEmpty())
            continue;
        out << b.begin().fragment().charFormat().foreground().color();
    }
    return out;
}

TEST(MessageLog, FirstLineStaysEmptyAndEachMessageKeepsItsColour) {
    QTextEdit box;
    box.setReadOnly(true);
    MessageLog log;
    log.AttachChatBox(&box);
    log.AppendChat("Welcome", 12);
    EXPECT_EQ(box.toPlainText(), "\nWelcome");
    log.AppendChat("You are hit", 1);
    EXPECT_EQ(box.toPlainText(), "\nWelcome\nYou are hit");
    // 12 is red and 1 is navy. The second append must leave the first line's format alone.
    EXPECT_EQ(LineColours(box), (QList<QColor>{QColor(255, 0, 0), QColor(0, 0, 128)}));
    // The caret ends just before the last character of the last message.
    EXPECT_EQ(box.textCursor().position(), box.toPlainText().size() - 1);
}

TEST(MessageLog, SixteenColoursAndOneForAnythingElse) {
    const QList<QColor> expected = {{0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
                                    {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
                                    {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                                    {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(ChatColour(c), expected[c]) << c;
    // Both neighbours of the valid range and the limits of a signed 16-bit number give the same
    // grey as colour 8.
    for (int c : {-1, 16, 255, 32767, -32768})
        EXPECT_EQ(ChatColour(c), QColor(128, 128, 128)) << c;

    QTextEdit box;
    MessageLog log;
    log.AttachChatBox(&box);
    log.AppendChat("odd colour", 99);
    EXPECT_EQ(box.toPlainText(), "\nodd colour");
    EXPECT_EQ(LineColours(box), QList<QColor>{QColor(128, 128, 128)});
}

TEST(MessageLog, WithoutAChatBoxNothingHappens) {
    MessageLog log;
    log.AppendChat("nowhere", 3);
    auto box = std::make_unique<QTextEdit>();
    log.AttachChatBox(box.get());
    // Deletes the box while it is still attached, so the log has to notice that by itself.
    box.reset();
    log.AppendChat("gone", 3); // the box was deleted: ignored, no crash
    SUCCEED();
}

TEST(MessageLog, AppendToTextBoxPutsTheCaretBeforeTheLastCharacter) {
    QPlainTextEdit box;
    AppendToTextBox(box, "abc", false);
    EXPECT_EQ(box.toPlainText(), "abc");
    // The text has three characters, so position 2 lies between b and c.
    EXPECT_EQ(box.textCursor().position(), 2);
    AppendToTextBox(box, "de", true);
    EXPECT_EQ(box.toPlainText(), "abcde\n");
    // The flag puts the line break after the text. "abcde\n" has six characters, so the caret at 5
    // stands just before the break.
    EXPECT_EQ(box.textCursor().position(), 5);
}

TEST(DebugWindow, ShowsItselfOnTheFirstLineAndKeepsEveryLine) {
    DebugWindow w;
    EXPECT_FALSE(w.isVisible());
    w.AppendDebugLine("((( Processed Packet 99 )))");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "Tolvar 4 Packet Debug");
    w.AppendDebugLine("((( Processed Packet 2 )))");
    EXPECT_EQ(w.txtDebug->toPlainText(),
              "((( Processed Packet 99 )))\n((( Processed Packet 2 )))\n");
    // No close box: closing is refused.
    w.close();
    // close() sends a close event, and the window stays visible only if that event is not
    // accepted.
    EXPECT_TRUE(w.isVisible());
}

} // namespace
} // namespace tolvar::testing
