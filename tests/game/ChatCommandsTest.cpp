/*
 * Checks what a key press on a typed chat line leads to: packets sent, lines logged, panels or
 * flags switched, and whether the line is cleared. Chat tests build a fresh World and a Targets,
 * hand both to ChatCommands, put text into w.input.ChatLineText and only then call HandleChatKey,
 * which reads the text from there. Most behaviour is a row in the ChatCase table, run by one test
 * body; cases that need several key presses or a changed World have tests of their own. A second
 * table covers IsNumericWord and ToInt32, which separate the form of a number from its range.
 */
#include "GameTestSupport.h"

#include "game/ChatCommands.h"

#include <gtest/gtest.h>

using namespace tolvar;
using namespace tolvar::testing;

namespace {

// Shared by Refusal() and by the test without a local player, which compares this text alone and
// leaves the colour unchecked.
const QString kRefused = QStringLiteral("You need to be a high enough staff member to do this!");

// The one local effect a row may expect. Targets sets only the last four values; FrameRate,
// Coordinates and Debug are filled in by the test body from flags in the World, since those
// commands make no call on Targets.
enum class Toggle { None, FrameRate, Coordinates, Debug, Inventory, Training, ResetUi, WorldMap };

// Counts the chat line clears and notes the panel or dialog last asked for.
struct Targets : ChatCommandTargets {
    // Counts and does nothing else, so an empty ChatLineText after a key press is the work of
    // ChatCommands and not of this call.
    void ClearChatLine() override { ++cleared; }
    void ToggleInventoryPanel() override { toggled = Toggle::Inventory; }
    void OpenTrainingDialog() override { toggled = Toggle::Training; }
    void ResetPanels() override { toggled = Toggle::ResetUi; }
    void OpenWorldMap() override { toggled = Toggle::WorldMap; }
    int cleared = 0;
    // Holds just the latest request: a second call overwrites the first, so a row can name one
    // effect at most.
    Toggle toggled = Toggle::None;
};

// One typed line with everything it may cause. Rows are filled by position, so a new field belongs
// at the end with a default, as shown and toggles have; otherwise existing rows shift. An empty
// packets or shown list is still compared and means that nothing may be sent or logged.
struct ChatCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold no
    // spaces or punctuation other than underscores; GoogleTest rejects duplicates when it
    // registers the tests.
    const char* name;
    int access;
    QString typed;
    QList<QByteArray> packets;
    QList<ChatLine> shown = {};
    Toggle toggles = Toggle::None;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChatCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ChatCase& c, std::ostream* os) {
    *os << c.name;
}

// Also builds the "Invalid map number." line, which has the same colour 4. Refusals share that
// colour too, so the text is what tells these answers apart.
ChatLine Usage(const char* text) {
    return {QString::fromLatin1(text), 4};
}
ChatLine Refusal() {
    return {kRefused, 4};
}
// Colour 13 is used for help text and for "Not a valid command!" alike.
ChatLine Help(const char* text) {
    return {QString::fromLatin1(text), 13};
}

// Compared by index, so order counts. The last entry is a single line: its two adjacent literals
// are joined by the compiler, which makes five lines in all.
const QList<ChatLine> kHelp = {
    Help("Social Commands:"),
    Help("'msghere = Broadcast Message"),
    Help("-msghere = Emote Message"),
    Help("!namehere msghere = Player Message"),
    Help("Available Commands: /help, /info, /who, /fps, /inv, /stats, /train, /trade, /party, "
         "/join, /leave, /resetui"),
};

// Four lines, the last joined from three literals. It is shown by /admin from access 1, although
// many of the commands it lists need a higher rank.
const QList<ChatLine> kAdminHelp = {
    Help("Social Commands:"),
    Help("\"msghere = Global Admin Message"),
    Help("=msghere = Private Admin Message"),
    Help("Available Commands: /admin, /loc, /mapeditor, /warpmeto, /warptome, /warpto, "
         "/setsprite, /mapreport, /kick, /ban, /edititem, /respawn, /editnpc, /motd, /editshop, "
         "/editspell, /debug"),
};

class ChatLineTable : public ::testing::TestWithParam<ChatCase> {};

// Runs one row from typed text to result. Nothing carries over between rows, because the fixture
// is empty and the World is built here.
TEST_P(ChatLineTable, EnterSendsOrShowsAndClears) {
    const ChatCase& c = GetParam();
    World w;
    // The rank goes to slot 1, which has to be the local player's slot for the staff rows to pass.
    w.state.SetPlayerAccess(1, c.access);
    Targets targets;
    // chat works on the live objects and not on copies: text set after this line is what it reads,
    // and its calls show up in targets. Both w and targets are therefore declared first, so that
    // they outlive it.
    ChatCommands chat(w.state, w.view, w.input, w.senders, w.log, targets);

    w.input.ChatLineText = c.typed;
    chat.HandleChatKey(13);

    EXPECT_EQ(w.sink.packets, c.packets);
    // Stops the test on a length mismatch, since the loop below indexes both lists up to the
    // expected size and would read past a shorter log.
    ASSERT_EQ(w.log.lines.size(), c.shown.size());
    for (qsizetype i = 0; i < c.shown.size(); ++i) {
        EXPECT_EQ(w.log.lines[i].text, c.shown[i].text);
        EXPECT_EQ(w.log.lines[i].colour, c.shown[i].colour) << w.log.lines[i].text.toStdString();
    }
    // Folds the three flags into toggled so that one comparison covers every kind of effect. After
    // /fps the flag replaces None with FrameRate; after /inv no flag is on and Inventory stays.
    // This relies on all three being off in a new World.
    if (w.view.ShowFrameRate)
        targets.toggled = Toggle::FrameRate;
    if (w.view.ShowCoordinates)
        targets.toggled = Toggle::Coordinates;
    if (w.state.PacketDebugMode)
        targets.toggled = Toggle::Debug;
    // Rows that name no toggle expect None, so they also fail if a command switches something it
    // should leave alone.
    EXPECT_EQ(targets.toggled, c.toggles);
    // Whatever happened, the line is gone.
    EXPECT_EQ(targets.cleared, 1);
    EXPECT_TRUE(w.input.ChatLineText.isEmpty());
}

// Refusal rows use the rank just below the one needed, which pins each limit from both sides. Rank
// is tested before arguments: /kick alone at access 0 is refused and gets no usage line. Command
// words and names are lower-cased, while messages and the /motd text keep their case. Most name
// arguments must not be whole numbers, but /ban takes 42. The row with 4294967297 guards against
// wrapping: cut to 32 bits it would be 1, a valid map, so it must give the usage line and no
// packet.
INSTANTIATE_TEST_SUITE_P(
    Lines, ChatLineTable,
    ::testing::Values(
        // Plain and prefixed messages keep the case typed.
        ChatCase{"say", 0, "Hello There", {"8" S "Hello There" E}},
        ChatCase{"say_trimmed", 0, "  hi  ", {"8" S "hi" E}},
        ChatCase{"broadcast", 0, "'Hello all", {"10" S "Hello all" E}},
        ChatCase{"broadcast_alone_sends_nothing", 0, "'", {}},
        ChatCase{"emote", 0, "-waves Back", {"9" S "waves Back" E}},
        ChatCase{"emote_alone_sends_nothing", 0, "-", {}},
        ChatCase{"player_message", 0, "!Bob Hi There", {"13" S "Bob" S "Hi There" E}},
        ChatCase{
            "player_message_without_text", 0, "!Bob", {}, {Usage("Usage: !playername (message)")}},
        ChatCase{"player_message_space_but_no_text",
                 0,
                 "!Bob ",
                 {},
                 {Usage("Usage: !playername (message)")}},
        ChatCase{"player_message_alone", 0, "!", {}, {Usage("Usage: !playername (message)")}},
        ChatCase{"global_admin_message", 2, "\"Server Restart", {"11" S "Server Restart" E}},
        ChatCase{"global_admin_alone", 2, "\"", {}},
        ChatCase{"global_admin_below_rank_is_said", 1, "\"Hi", {"8" S "\"Hi" E}},
        ChatCase{"private_admin_message", 2, "=Staff Only", {"12" S "Staff Only" E}},
        ChatCase{"private_admin_below_rank_is_said", 1, "=Staff Only", {"8" S "=Staff Only" E}},
        // Commands anyone may use.
        ChatCase{"help", 0, "/help", {}, kHelp},
        ChatCase{"help_in_capitals", 0, "/HELP", {}, kHelp},
        ChatCase{"info", 0, "/info Bob", {"19" S "bob" E}},
        ChatCase{"info_without_name", 0, "/info", {}, {Usage("Usage: /info (name)")}},
        ChatCase{"info_numeric_name", 0, "/info 12", {}, {Usage("Usage: /info (name)")}},
        ChatCase{"info_fraction_is_a_name", 0, "/info 1.5", {"19" S "1.5" E}},
        ChatCase{"who", 0, "/who", {"51" E}}, ChatCase{"fps", 0, "/fps", {}, {}, Toggle::FrameRate},
        ChatCase{"inv", 0, "/inv", {}, {}, Toggle::Inventory},
        ChatCase{"stats", 0, "/stats", {"24" E}},
        ChatCase{"train", 0, "/train", {}, {}, Toggle::Training},
        ChatCase{"trade", 0, "/Trade", {"53" E}},
        ChatCase{"party", 0, "/party Alice", {"57" S "alice" E}},
        ChatCase{"party_without_name", 0, "/party", {}, {Usage("Usage: /party (name)")}},
        ChatCase{"join", 0, "/join", {"58" E}}, ChatCase{"leave", 0, "/leave", {"59" E}},
        ChatCase{"resetui", 0, "/resetui", {}, {}, Toggle::ResetUi},
        ChatCase{"worldmap", 0, "/worldmap", {}, {}, Toggle::WorldMap},
        ChatCase{"worldmapAnyCase", 0, "/WorldMap", {}, {}, Toggle::WorldMap},
        ChatCase{"extra_words_ignored", 0, "/who is there", {"51" E}},
        ChatCase{"slash_alone", 0, "/", {}, {Help("Not a valid command!")}},
        ChatCase{"unknown_command", 4, "/fly", {}, {Help("Not a valid command!")}},
        ChatCase{"command_needs_exact_word", 0, "/whoami", {}, {Help("Not a valid command!")}},
        // Access 1.
        ChatCase{"admin", 1, "/admin", {}, kAdminHelp},
        ChatCase{"admin_refused", 0, "/admin", {}, {Refusal()}},
        ChatCase{"kick_lower_cased", 1, "/KICK Bob", {"32" S "bob" E}},
        ChatCase{"kick_refused_before_usage", 0, "/kick", {}, {Refusal()}},
        ChatCase{"kick_refused", 0, "/kick bob", {}, {Refusal()}},
        ChatCase{"kick_without_name", 1, "/kick", {}, {Usage("Usage: /kick (name)")}},
        ChatCase{"kick_numeric", 1, "/kick 5", {}, {Usage("Usage: /kick (name)")}},
        // Access 2.
        ChatCase{"loc", 2, "/loc", {}, {}, Toggle::Coordinates},
        ChatCase{"loc_refused", 1, "/loc", {}, {Refusal()}},
        ChatCase{"mapeditor", 2, "/mapeditor", {"36" E}},
        ChatCase{"mapeditor_refused", 1, "/mapeditor", {}, {Refusal()}},
        ChatCase{"warpmeto", 2, "/warpmeto Bob", {"20" S "bob" E}},
        ChatCase{"warpmeto_without_name", 2, "/warpmeto", {}, {Usage("Usage: /warpmeto (name)")}},
        ChatCase{"warpmeto_refused", 1, "/warpmeto bob", {}, {Refusal()}},
        ChatCase{"warptome", 2, "/warptome Bob", {"21" S "bob" E}},
        ChatCase{"warptome_numeric", 2, "/warptome 3", {}, {Usage("Usage: /warptome (name)")}},
        ChatCase{"warpto", 2, "/warpto 12", {"22" S "12" E}},
        ChatCase{"warpto_lowest", 2, "/warpto 1", {"22" S "1" E}},
        ChatCase{"warpto_highest", 2, "/warpto 100", {"22" S "100" E}},
        ChatCase{"warpto_zero", 2, "/warpto 0", {}, {Usage("Invalid map number.")}},
        ChatCase{"warpto_101", 2, "/warpto 101", {}, {Usage("Invalid map number.")}},
        ChatCase{"warpto_negative", 2, "/warpto -3", {}, {Usage("Invalid map number.")}},
        ChatCase{"warpto_word", 2, "/warpto town", {}, {Usage("Usage: /warpto (map #)")}},
        ChatCase{"warpto_missing", 2, "/warpto", {}, {Usage("Usage: /warpto (map #)")}},
        ChatCase{"warpto_beyond_32_bits",
                 2,
                 "/warpto 4294967297",
                 {},
                 {Usage("Usage: /warpto (map #)")}},
        ChatCase{"warpto_refused", 1, "/warpto 5", {}, {Refusal()}},
        ChatCase{"setsprite", 2, "/setsprite 7", {"23" S "7" E}},
        ChatCase{"setsprite_no_range_test", 2, "/setsprite -2147483648", {"23" S "-2147483648" E}},
        ChatCase{"setsprite_beyond_32_bits",
                 2,
                 "/setsprite 2147483648",
                 {},
                 {Usage("Usage: /setsprite (sprite #)")}},
        ChatCase{
            "setsprite_word", 2, "/setsprite knight", {}, {Usage("Usage: /setsprite (sprite #)")}},
        ChatCase{"setsprite_refused", 1, "/setsprite 7", {}, {Refusal()}},
        ChatCase{"mapreport", 2, "/mapreport", {"31" E}},
        ChatCase{"respawn", 2, "/respawn", {"30" E}},
        ChatCase{"respawn_refused", 1, "/respawn", {}, {Refusal()}},
        ChatCase{"motd_keeps_case_and_space",
                 2,
                 "/MOTD Welcome To Tolvar",
                 {"52" S " Welcome To Tolvar" E}},
        ChatCase{"motd_without_text", 2, "/motd", {}, {Usage("Usage: /motd (new motd)")}},
        ChatCase{"motd_refused", 1, "/motd Hi", {}, {Refusal()}},
        ChatCase{"banlist", 2, "/banlist", {"33" E}},
        ChatCase{"ban", 2, "/ban Bob", {"35" S "bob" E}},
        ChatCase{"ban_numeric_name", 2, "/ban 42", {"35" S "42" E}},
        ChatCase{"ban_without_name", 2, "/ban", {}, {Usage("Usage: /ban (name)")}},
        ChatCase{"ban_refused", 1, "/ban bob", {}, {Refusal()}},
        // Access 3.
        ChatCase{"edititem", 3, "/edititem", {"37" E}},
        ChatCase{"edititem_refused", 2, "/edititem", {}, {Refusal()}},
        ChatCase{"editnpc", 3, "/editnpc", {"40" E}},
        ChatCase{"editshop", 3, "/editshop", {"43" E}},
        ChatCase{"editspell", 3, "/EditSpell", {"46" E}},
        ChatCase{"editspell_refused", 2, "/editspell", {}, {Refusal()}},
        // Access 4.
        ChatCase{"setaccess", 4, "/setaccess Bob 3", {"50" S "bob" S "3" E}},
        ChatCase{"setaccess_highest_byte", 4, "/setaccess bob 255", {"50" S "bob" S "255" E}},
        ChatCase{"setaccess_outside_a_byte",
                 4,
                 "/setaccess bob 256",
                 {},
                 {Usage("Usage: /setaccess (name) (access)")}},
        ChatCase{"setaccess_negative",
                 4,
                 "/setaccess bob -1",
                 {},
                 {Usage("Usage: /setaccess (name) (access)")}},
        ChatCase{"setaccess_beyond_32_bits",
                 4,
                 "/setaccess bob 99999999999",
                 {},
                 {Usage("Usage: /setaccess (name) (access)")}},
        ChatCase{"setaccess_numeric_name",
                 4,
                 "/setaccess 12 3",
                 {},
                 {Usage("Usage: /setaccess (name) (access)")}},
        ChatCase{"setaccess_word_access",
                 4,
                 "/setaccess bob high",
                 {},
                 {Usage("Usage: /setaccess (name) (access)")}},
        ChatCase{"setaccess_missing_access",
                 4,
                 "/setaccess bob",
                 {},
                 {Usage("Usage: /setaccess (name) (access)")}},
        ChatCase{"setaccess_refused", 3, "/setaccess bob 3", {}, {Refusal()}},
        ChatCase{"destroybanlist", 4, "/destroybanlist", {"34" E}},
        ChatCase{"destroybanlist_refused", 3, "/destroybanlist", {}, {Refusal()}},
        ChatCase{"debug", 4, "/debug", {}, {}, Toggle::Debug},
        ChatCase{"debug_refused", 3, "/debug", {}, {Refusal()}}),
    [](const auto& info) { return std::string(info.param.name); });

// Key 13 on a null or all-space line must leave the text exactly as it was, spaces included,
// whereas "  hi  " in the table is trimmed, sent and cleared. One Targets serves both texts, so
// the checks after the loop cover both.
TEST(ChatLine, BlankLineDoesNothingAndStays) {
    World w;
    Targets targets;
    ChatCommands chat(w.state, w.view, w.input, w.senders, w.log, targets);
    for (const QString& text : {QString(), QStringLiteral("    ")}) {
        w.input.ChatLineText = text;
        chat.HandleChatKey(13);
        EXPECT_EQ(w.input.ChatLineText, text);
    }
    EXPECT_EQ(targets.cleared, 0);
    EXPECT_TRUE(w.sink.packets.isEmpty());
    EXPECT_TRUE(w.log.lines.isEmpty());
}

// Any outer spaces go as well: " Hello " becomes "hello". The typed case is then lost from
// ChatLineText, so a message that should keep it needs the text set afresh before key 13 arrives.
TEST(ChatLine, OtherKeysOnlyLowerCaseTheCopy) {
    World w;
    Targets targets;
    ChatCommands chat(w.state, w.view, w.input, w.senders, w.log, targets);
    w.input.ChatLineText = QStringLiteral(" Hello ");
    chat.HandleChatKey('x');
    EXPECT_EQ(w.input.ChatLineText, QStringLiteral("hello"));
    EXPECT_EQ(targets.cleared, 0);
    EXPECT_TRUE(w.sink.packets.isEmpty());
}

TEST(ChatLine, TogglesFlipBack) {
    World w;
    // Rank 4 is what /debug needs, and it covers /loc at 2. With a lower rank the refused commands
    // would leave their flags off and the final checks would pass without testing anything.
    w.state.SetPlayerAccess(1, 4);
    Targets targets;
    ChatCommands chat(w.state, w.view, w.input, w.senders, w.log, targets);
    // Each command runs twice with the other two in between, so a flag that flips another one's
    // state would show. The table proves that the first use switches a flag on; this proves that
    // the second switches it off.
    for (const char* line : {"/fps", "/loc", "/debug", "/fps", "/loc", "/debug"}) {
        w.input.ChatLineText = QString::fromLatin1(line);
        chat.HandleChatKey(13);
    }
    EXPECT_FALSE(w.view.ShowFrameRate);
    EXPECT_FALSE(w.view.ShowCoordinates);
    EXPECT_FALSE(w.state.PacketDebugMode);
}

// /kick needs only access 1, the lowest staff rank, so it would get through if a missing player
// counted as staff of any kind.
TEST(ChatLine, WithoutALocalPlayerStaffCommandsAreRefused) {
    World w;
    w.state.LocalPlayerIndex = 0;
    Targets targets;
    ChatCommands chat(w.state, w.view, w.input, w.senders, w.log, targets);
    w.input.ChatLineText = QStringLiteral("/kick bob");
    chat.HandleChatKey(13);
    ASSERT_EQ(w.log.lines.size(), 1);
    EXPECT_EQ(w.log.lines[0].text, kRefused);
}

// numeric is about form and fits about the 32-bit range, so fits implies numeric but not the
// reverse: "2147483648" is numeric and does not fit. value means something only where fits is
// true; other rows carry 0 as filler.
struct NumberCase {
    const char* word;
    bool numeric;
    bool fits;
    int value;
};

class NumericWords : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumericWords, DecimalIntegersOnly) {
    const NumberCase& c = GetParam();
    const QString word = QString::fromLatin1(c.word);
    EXPECT_EQ(IsNumericWord(word), c.numeric);
    // No row expects 12345, so a ToInt32 that returns true without writing its result is caught.
    // What it leaves in value on failure is not checked.
    int value = 12345;
    EXPECT_EQ(ToInt32(word, value), c.fits);
    if (c.fits) {
        EXPECT_EQ(value, c.value);
    }
}

// Accepted words are an optional sign followed by decimal digits, with leading zeros allowed
// ("007" gives 7). A lone sign, an empty word, a fraction, an exponent or a leading space is not
// numeric. The lowest int is written as -2147483647 - 1 because the literal 2147483648 does not
// itself fit an int. No name function is given, so tests are numbered by position and a row
// inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumericWords,
    ::testing::Values(NumberCase{"0", true, true, 0}, NumberCase{"42", true, true, 42},
                      NumberCase{"+7", true, true, 7}, NumberCase{"-7", true, true, -7},
                      NumberCase{"007", true, true, 7},
                      NumberCase{"2147483647", true, true, 2147483647},
                      NumberCase{"-2147483648", true, true, -2147483647 - 1},
                      NumberCase{"2147483648", true, false, 0},
                      NumberCase{"99999999999999999999999", true, false, 0},
                      NumberCase{"", false, false, 0}, NumberCase{"-", false, false, 0},
                      NumberCase{"1.5", false, false, 0}, NumberCase{"1e3", false, false, 0},
                      NumberCase{"&h10", false, false, 0}, NumberCase{"12a", false, false, 0},
                      NumberCase{" 1", false, false, 0}));

} // namespace
