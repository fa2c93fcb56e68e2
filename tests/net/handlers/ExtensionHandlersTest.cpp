// The feature handshake and the packets it guards, from the client's side:
// the answer to the offer, the packets handled only once agreed, and every
// malformed one dropped with the state as it was.

#include "HandlerFixture.h"

#include "data/ExtensionState.h"

namespace tolvar::test {
namespace {

// Everything the extension packets may change, as text.
QString DumpExtension(const ExtensionState& e) {
    // Builds one text out of many parts, so a test can compare the state with a single check and a
    // failure shows which value differs. A value left out here could change without the no-change
    // tests noticing, so a new field that a packet may set needs its own entry.
    QStringList out;
    // The test of packets not agreed replaces this opening text to form its expected dump, so the
    // wording in both places must match.
    out << QStringLiteral("answered %1 agreed %2").arg(e.Answered).arg(e.Agreed);
    // Starts at 1, as slot numbers do; a packet that names slot 0 is malformed.
    for (std::size_t i = 1; i < e.NpcHealth.size(); ++i)
        out << QString::number(e.NpcHealth[i]);
    for (std::size_t i = 1; i < e.PlayerHealth.size(); ++i)
        out << QString::number(e.PlayerHealth[i]);
    out << QStringLiteral("map %1 target %2 %3 on %4")
               .arg(e.HealthMap)
               .arg(e.TargetKind)
               .arg(e.TargetIndex)
               .arg(e.TargetMap);
    // Takes in entries that are not live too, so a dropped packet that had filled in part of an
    // entry would still show.
    for (const DamageNumber& d : e.Damage)
        out << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(d.Live)
                   .arg(d.Amount)
                   .arg(d.PixelX)
                   .arg(d.PixelY)
                   .arg(d.Start);
    for (int i = 1; i <= MAX_ITEMS; ++i) {
        const ExtensionState::ItemDetail& d = e.ItemDetails[i];
        // Items without known details are skipped to keep the text short, so the number in front
        // is needed to tell the listed ones apart.
        if (d.Known)
            out << QStringLiteral("item %1: %2 %3 %4")
                       .arg(i)
                       .arg(d.Data1)
                       .arg(d.Data2)
                       .arg(d.Data3);
    }
    return out.join(QLatin1Char('|'));
}

// A local player in slot 3 on map 4 with another in slot 9, NPCs in map
// slots 1 and 2, an item in map item slot 6.
class ExtensionHandlers : public HandlerTest {
protected:
    // The malformed cases rely on what stays empty here as much as on what is set: NPC slots 3 to
    // 5, map item slot 2 and players such as 12, 20 and 30 are within range but hold nothing.
    ExtensionHandlers() {
        state.LocalPlayerIndex = 3;
        for (int i : {3, 9}) {
            // A player counts as present through having a name, and must also be on the local
            // player's map for a packet to name them.
            state.SetPlayerName(i, QStringLiteral("P%1").arg(i));
            state.Player[i].Map = 4;
        }
        state.Player[3].X = 5;
        state.Player[3].Y = 6;
        // A number other than 0 marks the slot as taken. The tile (2, 3) set below decides where
        // the damage number is expected later on.
        state.MapNpc[1].Num = 7;
        state.MapNpc[1].X = 2;
        state.MapNpc[1].Y = 3;
        state.MapNpc[2].Num = 7;
        state.MapItem[6].Num = 1;
    }
    // Packets are passed without the closing code 2. Their literals are cut after \x01 wherever a
    // digit or a letter from a to f follows, because a hex escape takes in as many hex digits as
    // it finds: with 40 directly behind it, the separator and the number would be read as one
    // larger code.
    Dispatcher::Outcome Dispatch(const QByteArray& packet) { return dispatcher.Dispatch(packet); }
    // Puts the offered words in force, then empties the sink so that later checks see just what
    // the test's own packets caused. Call it once per connection: a second offer is not answered
    // and changes nothing. A failed ASSERT leaves this helper, not the test that called it.
    void Agree(const QByteArray& offer) {
        ASSERT_EQ(Dispatch(offer), Dispatcher::Outcome::Handled);
        sink.sent.clear();
    }
};

TEST_F(ExtensionHandlers, TheOfferIsAnsweredOnceWithTheKnownWordsOffered) {
    // Five words, of which two count: weather is unknown, Health differs in case, and the repeated
    // health must appear once in the answer.
    EXPECT_EQ(Dispatch("56\x01"
                       "weather\x01target\x01health\x01Health\x01health"),
              Dispatcher::Outcome::Handled);
    // In the client's order; unknown words (case counts) left out.
    EXPECT_EQ(sink.sent, QList<QByteArray>{"63\x01health\x01target\x02"});
    EXPECT_TRUE(state.Ext.Answered);
    EXPECT_EQ(state.Ext.Agreed, FEATURE_HEALTH | FEATURE_TARGET);
    // Once per connection.
    EXPECT_EQ(Dispatch("56\x01"
                       "damage"),
              Dispatcher::Outcome::Handled);
    // The second offer counts as handled, yet damage, a word the client does know, is neither
    // answered nor added.
    EXPECT_EQ(sink.sent.size(), 1);
    EXPECT_EQ(state.Ext.Agreed, FEATURE_HEALTH | FEATURE_TARGET);
    // A new connection starts afresh.
    state.Ext.ClearConnection();
    // Answered again because ClearConnection took back the Answered flag; otherwise this offer
    // would be passed over like the second one. An answer without words is the code and the
    // terminator, with no separator between.
    EXPECT_EQ(Dispatch("56"), Dispatcher::Outcome::Handled);
    EXPECT_EQ(sink.sent.last(), QByteArray("63\x02")) << "nothing offered: an empty answer";
}

TEST_F(ExtensionHandlers, AnOfferOfTooManyWordsIsNotAnswered) {
    // One word over the limit, and a known word each time, so the count alone is the cause.
    EXPECT_EQ(Dispatch("56" + Repeat("health", MAX_FEATURE_WORDS + 1)),
              Dispatcher::Outcome::Malformed);
    EXPECT_TRUE(sink.sent.isEmpty());
    // Staying unanswered matters: the next offer, on this same connection, can still be accepted.
    EXPECT_FALSE(state.Ext.Answered);
    // A word too long to be one of ours is passed over.
    EXPECT_EQ(Dispatch("56\x01" + QByteArray(MAX_FEATURE_WORD + 1, 'h') + "\x01" + "damage"),
              Dispatcher::Outcome::Handled);
    EXPECT_EQ(sink.sent, QList<QByteArray>{"63\x01"
                                           "damage\x02"});
}

TEST_F(ExtensionHandlers, PacketsOfWordsNotAgreedAreIgnored) {
    // One packet for each of the codes 57 to 61. They name things the fixture holds, such as NPC
    // slot 1 or player 9, and values in range, so it is the missing agreement and not their
    // content that gets them ignored.
    const QByteArray packets[] = {"57\x01"
                                  "1\x01"
                                  "40",
                                  "58\x01"
                                  "9\x01"
                                  "40",
                                  "59\x01"
                                  "1\x01"
                                  "1\x01"
                                  "5",
                                  "60\x01"
                                  "2\x01"
                                  "1",
                                  "61\x01"
                                  "4\x01"
                                  "1\x01"
                                  "2\x01"
                                  "3"};
    // Not const, because replace() further down turns it in place into the expected text.
    QString before = DumpExtension(state.Ext);
    for (const QByteArray& p : packets)
        EXPECT_EQ(Dispatch(p), Dispatcher::Outcome::Ignored) << "before any answer";
    // The word health covers both 57 and 58, which is why the loop below takes just the last three
    // packets: 59 needs damage, 60 target and 61 itemdetails.
    Agree("56\x01health");
    for (const QByteArray& p : {packets[2], packets[3], packets[4]})
        EXPECT_EQ(Dispatch(p), Dispatcher::Outcome::Ignored) << "not agreed: " << p.constData();
    // The agreement itself is the one change allowed. health is the bit with value 1, so the
    // opening goes from agreed 0 to agreed 1, and the rest must equal the dump taken at the start.
    EXPECT_EQ(DumpExtension(state.Ext), before.replace(QStringLiteral("answered 0 agreed 0"),
                                                       QStringLiteral("answered 1 agreed 1")));
    // The numbers past the extension stay unknown.
    EXPECT_EQ(Dispatch("62\x01"
                       "1"),
              Dispatcher::Outcome::Ignored);
    EXPECT_EQ(Dispatch("63"), Dispatcher::Outcome::Ignored);
}

TEST_F(ExtensionHandlers, WellFormedPacketsChangeWhatTheyName) {
    Agree("56\x01health\x01"
          "damage\x01target\x01itemdetails");
    EXPECT_EQ(Dispatch("57\x01"
                       "2\x01"
                       "35"),
              Dispatcher::Outcome::Handled);
    EXPECT_EQ(state.Ext.NpcHealthOn(2, 4), 35);
    EXPECT_EQ(Dispatch("58\x01"
                       "9\x01"
                       "0"),
              Dispatcher::Outcome::Handled);
    // 0 is the lowest health in the range of 0 to 100 and is stored like other values.
    EXPECT_EQ(state.Ext.PlayerHealthOn(9, 4), 0);
    EXPECT_EQ(Dispatch("59\x01"
                       "1\x01"
                       "1\x01"
                       "12"),
              Dispatcher::Outcome::Handled);
    EXPECT_TRUE(state.Ext.Damage[0].Live);
    EXPECT_EQ(state.Ext.Damage[0].Amount, 12);
    // The place comes from the NPC's tile at 32 pixels a tile: 2 * 32 = 64 across and 3 * 32 = 96
    // down.
    EXPECT_EQ(state.Ext.Damage[0].PixelX, 2 * 32);
    EXPECT_EQ(state.Ext.Damage[0].PixelY, 3 * 32);
    // Holds as long as the clock has not moved since the packet was dispatched.
    EXPECT_EQ(state.Ext.Damage[0].Start, clock.Now());
    EXPECT_EQ(Dispatch("59\x01"
                       "2\x01"
                       "3\x01"
                       "0"),
              Dispatcher::Outcome::Handled);
    // Kind 2 names a player. Player 3 is the local one, so the hit counts as taken, and it goes
    // into the entry behind the first hit.
    EXPECT_EQ(state.Ext.Damage[1].Source, HitSource::Taken);
    EXPECT_EQ(state.Ext.Damage[1].Amount, 0) << "a miss";
    EXPECT_EQ(Dispatch("60\x01"
                       "3\x01"
                       "6"),
              Dispatcher::Outcome::Handled);
    // Kind 3 names a map item slot, and slot 6 is the one the fixture filled. The packet carries
    // no map; the 4 checked below is the map the local player is on.
    EXPECT_EQ(state.Ext.TargetKind, TARGET_ITEM);
    EXPECT_EQ(state.Ext.TargetIndex, 6);
    EXPECT_EQ(state.Ext.TargetMap, 4);
    EXPECT_EQ(Dispatch("60\x01"
                       "0\x01"
                       "0"),
              Dispatcher::Outcome::Handled);
    // Kind 0 clears the target. Its index has to be 0 as well: kind 0 with index 3 is one of the
    // malformed cases.
    EXPECT_EQ(state.Ext.TargetKind, TARGET_NONE);
    EXPECT_EQ(Dispatch("61\x01"
                       "255\x01"
                       "-32768\x01"
                       "0\x01"
                       "32767"),
              Dispatcher::Outcome::Handled);
    EXPECT_TRUE(state.Ext.ItemDetails[255].Known);
    // -32768 and 32767 are the ends of a signed 16-bit number, and both must get through; 32768 is
    // refused in the cases below.
    EXPECT_EQ(state.Ext.ItemDetails[255].Data1, -32768);
    EXPECT_EQ(state.Ext.ItemDetails[255].Data3, 32767);
    EXPECT_TRUE(sink.sent.isEmpty()) << "nothing is answered";
}

// A packet with one thing wrong. The name ends up in the test's name, so it has to be unique and
// free of blanks and punctuation.
struct BadCase {
    const char* name;
    QByteArray packet;
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes its parameter through WithParamInterface because the fixture is a gtest Test already;
// TestWithParam would bring in a second Test base.
class MalformedExtensions : public ExtensionHandlers,
                            public ::testing::WithParamInterface<BadCase> {};

TEST_P(MalformedExtensions, AreDroppedAndChangeNothing) {
    // The four words are agreed first, or a packet could come back as Ignored for want of
    // agreement, and the case would say nothing about its fields.
    Agree("56\x01health\x01"
          "damage\x01target\x01itemdetails");
    // Taken after Agree, which itself changes the extension state.
    const QString before = DumpExtension(state.Ext);
    // A second dump, of the game state, because these packets name players, NPCs and items that
    // live there and must not be touched either.
    const QString world = DumpState(state);
    EXPECT_EQ(Dispatch(GetParam().packet), Dispatcher::Outcome::Malformed);
    EXPECT_EQ(DumpExtension(state.Ext), before);
    EXPECT_EQ(DumpState(state), world);
    EXPECT_TRUE(sink.sent.isEmpty());
}

// Each case breaks a single rule, and many sit one step past a limit: health 101, NPC slot 6,
// player 71, map item slot 21, item 256. 2147483648 is 2^31, one more than a signed 32-bit number
// holds, and 32768 is one more than a signed 16-bit number holds. The Empty, Absent and
// NobodyThere cases use a number that is in range but names nothing in the fixture. The Short and
// Long cases have one field too few or too many, so the count must match exactly.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedExtensions,
                         ::testing::Values(BadCase{"NpcHealthShort", "57\x01"
                                                                     "1"},
                                           BadCase{"NpcHealthLong", "57\x01"
                                                                    "1\x01"
                                                                    "50\x01"
                                                                    "0"},
                                           BadCase{"NpcHealthSlotZero", "57\x01"
                                                                        "0\x01"
                                                                        "50"},
                                           BadCase{"NpcHealthSlotSix", "57\x01"
                                                                       "6\x01"
                                                                       "50"},
                                           BadCase{"NpcHealthEmptySlot", "57\x01"
                                                                         "3\x01"
                                                                         "50"},
                                           BadCase{"NpcHealthAbove100", "57\x01"
                                                                        "1\x01"
                                                                        "101"},
                                           BadCase{"NpcHealthNegative", "57\x01"
                                                                        "1\x01"
                                                                        "-1"},
                                           BadCase{"NpcHealthNotANumber", "57\x01"
                                                                          "1\x01"
                                                                          "5x"},
                                           BadCase{"PlayerHealthIndex71", "58\x01"
                                                                          "71\x01"
                                                                          "50"},
                                           BadCase{"PlayerHealthNobodyThere", "58\x01"
                                                                              "12\x01"
                                                                              "50"},
                                           BadCase{"PlayerHealthShort", "58\x01"
                                                                        "9"},
                                           BadCase{"DamageKindZero", "59\x01"
                                                                     "0\x01"
                                                                     "1\x01"
                                                                     "5"},
                                           BadCase{"DamageKindThree", "59\x01"
                                                                      "3\x01"
                                                                      "1\x01"
                                                                      "5"},
                                           BadCase{"DamageNpcSlotSix", "59\x01"
                                                                       "1\x01"
                                                                       "6\x01"
                                                                       "5"},
                                           BadCase{"DamageEmptyNpcSlot", "59\x01"
                                                                         "1\x01"
                                                                         "4\x01"
                                                                         "5"},
                                           BadCase{"DamagePlayerAbsent", "59\x01"
                                                                         "2\x01"
                                                                         "20\x01"
                                                                         "5"},
                                           BadCase{"DamageNegative", "59\x01"
                                                                     "1\x01"
                                                                     "1\x01"
                                                                     "-5"},
                                           BadCase{"DamageTooWide", "59\x01"
                                                                    "1\x01"
                                                                    "1\x01"
                                                                    "2147483648"},
                                           BadCase{"DamageShort", "59\x01"
                                                                  "1\x01"
                                                                  "1"},
                                           BadCase{"TargetKindFour", "60\x01"
                                                                     "4\x01"
                                                                     "1"},
                                           BadCase{"TargetNoneWithIndex", "60\x01"
                                                                          "0\x01"
                                                                          "3"},
                                           BadCase{"TargetItemSlot21", "60\x01"
                                                                       "3\x01"
                                                                       "21"},
                                           BadCase{"TargetEmptyItemSlot", "60\x01"
                                                                          "3\x01"
                                                                          "2"},
                                           BadCase{"TargetEmptyNpcSlot", "60\x01"
                                                                         "2\x01"
                                                                         "5"},
                                           BadCase{"TargetPlayerAbsent", "60\x01"
                                                                         "1\x01"
                                                                         "30"},
                                           BadCase{"TargetShort", "60\x01"
                                                                  "2"},
                                           BadCase{"ItemDetailsItemZero", "61\x01"
                                                                          "0\x01"
                                                                          "1\x01"
                                                                          "2\x01"
                                                                          "3"},
                                           BadCase{"ItemDetailsItem256", "61\x01"
                                                                         "256\x01"
                                                                         "1\x01"
                                                                         "2\x01"
                                                                         "3"},
                                           BadCase{"ItemDetailsDataTooWide", "61\x01"
                                                                             "4\x01"
                                                                             "32768\x01"
                                                                             "2\x01"
                                                                             "3"},
                                           BadCase{"ItemDetailsShort", "61\x01"
                                                                       "4\x01"
                                                                       "1\x01"
                                                                       "2"},
                                           BadCase{"ItemDetailsLong", "61\x01"
                                                                      "4\x01"
                                                                      "1\x01"
                                                                      "2\x01"
                                                                      "3\x01"
                                                                      "4"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExtensionHandlers, APlayerOnAnotherMapIsNotThere) {
    Agree("56\x01health\x01target");
    // The name stays, so player 9 still exists; what no longer fits is the map, since the local
    // player is on 4. With both on 4, the health packet for player 9 is accepted in the
    // well-formed test.
    state.Player[9].Map = 5;
    EXPECT_EQ(Dispatch("58\x01"
                       "9\x01"
                       "10"),
              Dispatcher::Outcome::Malformed);
    // Kind 1 names a player, and a target has to pass the same check of the map as a health value.
    EXPECT_EQ(Dispatch("60\x01"
                       "1\x01"
                       "9"),
              Dispatcher::Outcome::Malformed);
}

} // namespace
} // namespace tolvar::test
