/*
 * Feeds log-in and chat packets to their handlers and compares the result with the game state, the
 * recorded hook calls and, for the character list, the lines the hook was given. A packet is its
 * number followed by fields split by code 1, but the test names the handler itself, so the number
 * does not choose it. The fixture is built afresh for each test; within one test the recorded
 * calls add up, so the whole list is compared at the end. Two tests replace a hook with a lambda
 * to look at things while the handler is still running.
 */
#include "HandlerFixture.h"

namespace tolvar::test {
namespace {

using LoginHandlers = HandlerTest;

TEST_F(LoginHandlers, AlertShowsTheServersTextVerbatim) {
    ASSERT_TRUE(Run(HandleAlert, "1\x01"
                                 "Your account is banned!"));
    EXPECT_EQ(rec.calls, QStringList{"ShowAlert(Your account is banned!)"});
    // An alert is shown and not answered.
    EXPECT_TRUE(sink.sent.isEmpty());
}

// Each of the three slots takes three fields: name, class, level. A blank name alone makes a slot
// free: the third one has class Mage and level 3, yet neither appears in its line.
TEST_F(LoginHandlers, CharacterListShowsNamedAndFreeSlots) {
    // The third name is three spaces: a free slot as well.
    ASSERT_TRUE(Run(HandleCharacterList, "2\x01"
                                         "Arn\x01"
                                         "Warrior\x01"
                                         "12\x01"
                                         "\x01"
                                         "\x01"
                                         "0\x01"
                                         "   \x01"
                                         "Mage\x01"
                                         "3"));
    // The recording host keeps the texts apart in `lines`, so the call is noted by its name alone.
    EXPECT_EQ(rec.calls, QStringList{"ShowCharacterList"});
    EXPECT_EQ(rec.lines, (QStringList{"Arn a level 12 Warrior", "Free Character Slot",
                                      "Free Character Slot"}));
}

// A name that is not blank is used as sent. Of the two spaces after Arn, one belongs to the name
// and one to the wording around it. The level is signed, so -5 is shown as it came.
TEST_F(LoginHandlers, CharacterListKeepsNameAndClassTextsUnchanged) {
    ASSERT_TRUE(Run(HandleCharacterList, "2\x01"
                                         " Arn \x01"
                                         "Warrior \x01"
                                         "-5\x01"
                                         "\x01"
                                         "\x01"
                                         "0\x01"
                                         "\x01"
                                         "\x01"
                                         "0"));
    // value(0) gives an empty string when no line was recorded, so that case fails the comparison
    // instead of reading past the list.
    EXPECT_EQ(rec.lines.value(0), " Arn  a level -5 Warrior ");
}

TEST_F(LoginHandlers, LoginAcceptedStoresTheLocalSlot) {
    ASSERT_TRUE(Run(HandleLoginAccepted, "3\x01"
                                         "17"));
    // Slots count from 1, and 17 is well inside the table; the malformed packets cover 0 and 71,
    // just outside it.
    EXPECT_EQ(state.LocalPlayerIndex, 17);
    EXPECT_EQ(rec.calls, QStringList{"ShowLoginAccepted"});
}

// After the count, each class takes eight fields: name, Hp, Mp, Sp, Str, Def, Speed, Magi. The
// warrior's seven numbers all differ, so two values stored the wrong way round would show.
TEST_F(LoginHandlers, NewCharacterClassesFillsTheClassesAndShowsTheScreen) {
    ASSERT_TRUE(Run(HandleNewCharacterClasses, "4\x01"
                                               "2\x01"
                                               " Warrior\x01"
                                               "20\x01"
                                               "5\x01"
                                               "10\x01"
                                               "8\x01"
                                               "6\x01"
                                               "4\x01"
                                               "1\x01"
                                               "Mage\x01"
                                               "10\x01"
                                               "30\x01"
                                               "8\x01"
                                               "2\x01"
                                               "3\x01"
                                               "5\x01"
                                               "9"));
    // The sizes are asserted first because the lines below index the table, which counts from 1.
    ASSERT_EQ(state.ClassCount, 2);
    ASSERT_EQ(state.Classes.size(), 2);
    const ClassRecord& warrior = state.Classes[1];
    // This packet stores names as sent; the screen trims them when it lists them.
    EXPECT_EQ(warrior.Name.raw(), QString(" Warrior").leftJustified(20, ' '));
    EXPECT_EQ(warrior.Hp, 20);
    EXPECT_EQ(warrior.Mp, 5);
    EXPECT_EQ(warrior.Sp, 10);
    EXPECT_EQ(warrior.Str, 8);
    EXPECT_EQ(warrior.Def, 6);
    EXPECT_EQ(warrior.Speed, 4);
    EXPECT_EQ(warrior.Magi, 1);
    EXPECT_EQ(state.Classes[2].Name.trimmed(), "Mage");
    // The last field of the packet: reading it correctly shows that the second class began at the
    // right place, eight fields after the first.
    EXPECT_EQ(state.Classes[2].Magi, 9);
    EXPECT_EQ(rec.calls, QStringList{"ShowNewCharacterClasses"});
}

// Three classes are stored first and one afterwards, so anything left over from B or C would be
// noticed.
TEST_F(LoginHandlers, ClassListReplacesTheOldListAndTrimsNamesWithoutShowingAnything) {
    ASSERT_TRUE(Run(HandleClassList, "5\x01"
                                     "3\x01"
                                     "A\x01"
                                     "1\x01"
                                     "1\x01"
                                     "1\x01"
                                     "1\x01"
                                     "1\x01"
                                     "1\x01"
                                     "1\x01"
                                     "B\x01"
                                     "2\x01"
                                     "2\x01"
                                     "2\x01"
                                     "2\x01"
                                     "2\x01"
                                     "2\x01"
                                     "2\x01"
                                     "C\x01"
                                     "3\x01"
                                     "3\x01"
                                     "3\x01"
                                     "3\x01"
                                     "3\x01"
                                     "3\x01"
                                     "3"));
    ASSERT_TRUE(Run(HandleClassList, "5\x01"
                                     "1\x01"
                                     "  Cleric \x01"
                                     "7\x01"
                                     "7\x01"
                                     "7\x01"
                                     "7\x01"
                                     "7\x01"
                                     "7\x01"
                                     "7"));
    // The count and the table's size are separate values and have to agree after a shorter list
    // too.
    EXPECT_EQ(state.ClassCount, 1);
    ASSERT_EQ(state.Classes.size(), 1);
    // Trimming comes before padding: the name loses its outer spaces and is then filled up to 20
    // characters, here Cleric and 14 spaces.
    EXPECT_EQ(state.Classes[1].Name.raw(), QString("Cleric").leftJustified(20, ' '));
    EXPECT_EQ(state.Classes[1].Hp, 7);
    EXPECT_FALSE(state.Classes.inRange(2));
    EXPECT_TRUE(rec.calls.isEmpty());
}

// A server that offers no classes: the list is emptied (it is the server's
// truth) and the screen is still shown, so the client does not sit waiting.
TEST_F(LoginHandlers, ClassCountZeroEmptiesTheListAndStillShowsTheScreen) {
    // Stores one class first, since a zero count could not be seen to empty a table that was empty
    // already.
    ASSERT_TRUE(Run(HandleClassList, "5\x01"
                                     "1\x01"
                                     "A\x01"
                                     "1\x01"
                                     "1\x01"
                                     "1\x01"
                                     "1\x01"
                                     "1\x01"
                                     "1\x01"
                                     "1"));
    ASSERT_TRUE(Run(HandleNewCharacterClasses, "4\x01"
                                               "0"));
    EXPECT_EQ(state.ClassCount, 0);
    EXPECT_EQ(state.Classes.size(), 0);
    // The class list packet notes no call, so this one entry comes from the second packet.
    EXPECT_EQ(rec.calls, QStringList{"ShowNewCharacterClasses"});
}

TEST_F(LoginHandlers, JoinGameSetsGameRunningBeforeEnteringTheGame) {
    // Starts as false, so the test also fails when the hook is not called at all.
    bool runningInside = false;
    // The flag is read inside the hook because after Run has returned both orders would look the
    // same.
    rec.host.EnterGameAndRun = [&] { runningInside = state.GameRunning; };
    ASSERT_TRUE(Run(HandleJoinGame, "6"));
    EXPECT_TRUE(runningInside);
}

// Packets 27, 31 and 29 share one handler and one layout, text and then colour. The handler leaves
// the choice of colours to the host, so 99 and -1 go through, and an empty text still counts as a
// line.
TEST_F(LoginHandlers, ChatTextPassesTextAndColourOnEvenOutsideThePalette) {
    ASSERT_TRUE(Run(HandleChatText, "27\x01"
                                    "Hello there\x01"
                                    "12"));
    ASSERT_TRUE(Run(HandleChatText, "31\x01"
                                    "Odd colour\x01"
                                    "99"));
    ASSERT_TRUE(Run(HandleChatText, "29\x01"
                                    "\x01"
                                    "-1"));
    EXPECT_EQ(rec.calls, (QStringList{"AppendChat(Hello there,12)", "AppendChat(Odd colour,99)",
                                      "AppendChat(,-1)"}));
}

// Each line's storage is used again for the next one: a line the host keeps,
// or is still handling while another arrives, must stay as it was.
TEST_F(LoginHandlers, ChatLinesStayWholeWhenKeptOrHandledInsideEachOther) {
    QStringList kept;
    QString outerAfterInner;
    // Runs a second packet from within the first one's hook. "Inner" does not match the
    // comparison, so the nesting ends one level down.
    rec.host.AppendChat = [&](const QString& text, int) {
        kept << text;
        if (text == QStringLiteral("A longer first line")) {
            ASSERT_TRUE(Run(HandleChatText, "27\x01"
                                            "Inner\x01"
                                            "1"));
            // Taken after the inner handler has finished: if both lines shared storage, `text`
            // would have changed by now.
            outerAfterInner = text;
        }
    };
    ASSERT_TRUE(Run(HandleChatText, "27\x01"
                                    "A longer first line\x01"
                                    "12"));
    // Shorter than the first line, so writing it into the same storage would spoil the start of
    // the text kept earlier.
    ASSERT_TRUE(Run(HandleChatText, "27\x01"
                                    "Short\x01"
                                    "12"));
    EXPECT_EQ(outerAfterInner, QStringLiteral("A longer first line"));
    // The outer line is kept before it starts the inner one, hence this order.
    EXPECT_EQ(kept, (QStringList{"A longer first line", "Inner", "Short"}));
}

TEST_F(LoginHandlers, ChatTextKeepsEightBitCharacters) {
    // FC and DF are ü and ß in Latin-1, one byte each. The literal is split before the e because e
    // is a hex digit and would become part of the escape before it.
    ASSERT_TRUE(Run(HandleChatText, "28\x01"
                                    "Gr\xFC\xDF"
                                    "e\x01"
                                    "7"));
    // The source spells these letters in UTF-8, two bytes each, so the expected text is decoded
    // before it is compared with the hook's.
    EXPECT_EQ(rec.calls, QStringList{QString::fromUtf8("AppendChat(Grüße,7)")});
}

} // namespace
} // namespace tolvar::test
