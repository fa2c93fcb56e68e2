/*
 * Drives the index window and the item, NPC, shop and spell editors through their own controls and
 * checks the exact packets they send. A test fills the game state, queues an action, then opens a
 * window through the host hooks; the opening call runs a nested event loop, inside which the
 * action works the controls and closes the window. After the call returns, the test compares the
 * recorded packets, the editor mode and the record tables. Records count from 1 while list rows
 * count from 0, so many expected numbers are one above the row chosen.
 */
#include "editors/IndexWindow.h"
#include "editors/ItemEditor.h"
#include "editors/NpcEditor.h"
#include "editors/ShopEditor.h"
#include "editors/SpellEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

// Last: it defines the S and E wire macros.
#include "EditorsFixture.h"

namespace tolvar::test {
namespace {

// Shared helpers for the tests of record editors. The order matters: the action has to be queued
// before the window opens, because the opening call does not return until the window is closed.
class ContentEditorsTest : public ::testing::Test {
protected:
    // Fetches the open editor as the expected class. qobject_cast gives null both for no editor
    // and for one of another class, so either case fails the check. EXPECT is used because gtest's
    // ASSERT macros cannot stand in a function that returns a value; the caller has to test the
    // pointer itself.
    template <typename Editor> Editor* Current() {
        auto* e = qobject_cast<Editor*>(w.editors->currentEditor());
        EXPECT_NE(e, nullptr);
        return e;
    }
    // Opens the editor of that kind for record n; `work` runs while it is open.
    template <typename Editor> void Edit(int mode, int n, std::function<void(Editor&)> work) {
        w.view.EditorMode = static_cast<std::uint8_t>(mode);
        // OpenContentEditor is given only the mode, so the record number has to be in place in the
        // state before the call.
        w.state.EditedNumber = n;
        // Tells a window that opened and was worked from a call that returned at once. Without it,
        // checks inside `work` that never ran would count as passed.
        bool ran = false;
        WhenModal([&] {
            Editor* e = Current<Editor>();
            ran = true;
            // Current has already recorded the failure; going on would dereference null.
            if (!e)
                return;
            work(*e);
            // Whatever the work left open goes.
            if (e->isVisible())
                e->cmdCancel->click();
        });
        // The zero timer queued above fires from the event loop that runs inside this call. The
        // lambda holds references to locals of this function, which stay alive because the call
        // returns only after the editor is closed.
        w.host.OpenContentEditor(mode);
        EXPECT_TRUE(ran);
        EXPECT_EQ(w.editors->currentEditor(), nullptr);
    }
    // gtest builds a new fixture object for each test, so packets, prompts and records from one
    // test do not reach the next.
    EditorsWorld w;
};

// --- Index window -------------------------------------------------------

TEST_F(ContentEditorsTest, IndexOkAsksForTheChosenRecord) {
    int modalCalls = 0;
    // Counts how often the hook runs, to show that showing one index takes one modal call.
    w.editors->beforeModal = [&] { ++modalCalls; };
    const QStringList lines{QStringLiteral("1: Sword"), QStringLiteral("2: "),
                            QStringLiteral("3: Shield")};
    w.view.EditorMode = EDITOR_ITEM;
    IndexWindow& index = w.editors->indexWindow();
    WhenModal([&] {
        EXPECT_TRUE(index.isVisible());
        EXPECT_TRUE(index.isModal());
        EXPECT_EQ(index.windowTitle(), QStringLiteral("Item Index"));
        EXPECT_EQ(index.lstIndex->count(), 3);
        EXPECT_EQ(index.lstIndex->currentRow(), 0);
        // Row 2 is the third line, hence record 3 in EditedNumber and in the packet.
        index.lstIndex->setCurrentRow(2);
        index.cmdOk->click();
    });
    w.host.ShowEditorIndex(EDITOR_ITEM, QStringLiteral("Item Index"), lines);
    EXPECT_FALSE(index.isVisible());
    EXPECT_EQ(w.state.EditedNumber, 3);
    // OK leaves the mode set, whereas Cancel puts it back to EDITOR_NONE, as the tests further
    // down check.
    EXPECT_EQ(w.view.EditorMode, EDITOR_ITEM);
    EXPECT_EQ(modalCalls, 1);
    ASSERT_EQ(w.sink.packets.size(), 1);
    // S and E are separate literals, and an escape ends with its literal. So S "3" is byte 1
    // followed by the character 3; written as one literal, "\x013" would be read as a single
    // longer hex escape.
    EXPECT_EQ(w.sink.packets[0], QByteArray("38" S "3" E));
}

// One editor mode with the packet that OK should send for record 2; a null packet means that
// nothing is sent.
struct IndexCase {
    int mode;
    const char* packet;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in ::testing::Test a
// second time, next to the one ContentEditorsTest already has.
class IndexOkByMode : public ContentEditorsTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(IndexOkByMode, SendsTheEditRequestOfTheMode) {
    w.view.EditorMode = static_cast<std::uint8_t>(GetParam().mode);
    IndexWindow& index = w.editors->indexWindow();
    WhenModal([&] {
        // Row 1 gives record 2, the number that all the expected packets carry.
        index.lstIndex->setCurrentRow(1);
        index.cmdOk->click();
    });
    w.host.ShowEditorIndex(GetParam().mode, QStringLiteral("Index"),
                           {QStringLiteral("1: "), QStringLiteral("2: ")});
    EXPECT_FALSE(index.isVisible());
    // Stays empty for a null packet, so the comparison below then demands that nothing was sent at
    // all.
    QList<QByteArray> expected;
    if (GetParam().packet)
        expected << QByteArray(GetParam().packet);
    EXPECT_EQ(w.sink.packets, expected);
}

// The four record kinds each have a request number of their own: 38, 41, 47 and 44. The map mode
// and no mode have none, and there OK just closes the window.
INSTANTIATE_TEST_SUITE_P(
    Modes, IndexOkByMode,
    ::testing::Values(IndexCase{EDITOR_ITEM, "38" S "2" E}, IndexCase{EDITOR_NPC, "41" S "2" E},
                      IndexCase{EDITOR_SPELL, "47" S "2" E}, IndexCase{EDITOR_SHOP, "44" S "2" E},
                      IndexCase{EDITOR_MAP, nullptr}, IndexCase{EDITOR_NONE, nullptr}));

// Delete asks before it sends and keeps the window open, unlike OK. The test answers No, then Yes,
// lets a refresh arrive, and leaves by Cancel, which resets the mode but not the record number.
TEST_F(ContentEditorsTest, IndexDeleteAsksFirstAndCancelLeavesTheEditors) {
    w.view.EditorMode = EDITOR_SPELL;
    IndexWindow& index = w.editors->indexWindow();
    WhenModal([&] {
        // Row 4 is record 5. The list needs that many lines, which is why 255 identical ones are
        // passed to ShowEditorIndex below.
        index.lstIndex->setCurrentRow(4);
        // Confirm takes its answer from the front of this queue and removes it, so each click
        // needs a new one; with an empty queue the answer is No.
        w.prompter.answers = {false};
        index.cmdDelete->click();
        EXPECT_TRUE(w.sink.packets.isEmpty()) << "No sends nothing";
        EXPECT_EQ(w.prompter.texts.last(),
                  QStringLiteral("Are you sure you wish to delete this data?"));
        w.prompter.answers = {true};
        index.cmdDelete->click();
        EXPECT_TRUE(index.isVisible()) << "the window stays open";
        // The server's refresh refills the list while it is open.
        w.host.RefreshEditorIndex({QStringLiteral("1: A"), QStringLiteral("2: B")});
        EXPECT_EQ(index.lstIndex->count(), 2);
        // A refresh moves the selection back to the first row, so the row chosen before it is
        // lost.
        EXPECT_EQ(index.lstIndex->currentRow(), 0);
        index.cmdCancel->click();
    });
    w.host.ShowEditorIndex(EDITOR_SPELL, QStringLiteral("Spell Index"),
                           QStringList(255, QStringLiteral("n: ")));
    ASSERT_EQ(w.sink.packets.size(), 1);
    // The kind comes before the record: 3 for spells here, 1 for items in the next test. Only one
    // packet is expected, from the click answered Yes.
    EXPECT_EQ(w.sink.packets[0], QByteArray("49" S "3" S "5" E));
    // Still 5 although the refresh selected row 0 and Cancel closed the window.
    EXPECT_EQ(w.state.EditedNumber, 5);
    EXPECT_EQ(w.view.EditorMode, EDITOR_NONE);
    EXPECT_FALSE(index.isVisible());
}

// The record number has to be settled before the question is shown. Row 6 is record 7; the refresh
// that arrives under the question selects row 0, so a number read after the answer would delete
// record 1 instead.
TEST_F(ContentEditorsTest, DeleteRemovesTheRecordAskedAboutWhateverArrivesMeanwhile) {
    IndexWindow& index = w.editors->indexWindow();
    WhenModal([&] {
        index.lstIndex->setCurrentRow(6);
        w.prompter.answers = {true};
        // Runs inside Confirm before the answer is returned, and only once, since Confirm empties
        // it as it calls it.
        w.prompter.whileOpen = [&] {
            w.host.RefreshEditorIndex({QStringLiteral("1: A"), QStringLiteral("2: B")});
        };
        index.cmdDelete->click();
        EXPECT_EQ(index.lstIndex->count(), 2) << "the refresh did arrive";
        index.cmdCancel->click();
    });
    w.host.ShowEditorIndex(EDITOR_ITEM, QStringLiteral("Item Index"),
                           QStringList(255, QStringLiteral("n: ")));
    EXPECT_EQ(w.sink.packets, QList<QByteArray>{QByteArray("49" S "1" S "7" E)});
}

// An index request that arrives while an editor is open has to be dropped. Had it changed the mode
// or the record number, the editor would no longer match the record it was opened on; the save at
// the end shows that it still goes out as item 2.
TEST_F(ContentEditorsTest, NoIndexOpensOverAnOpenEditor) {
    w.state.Item[2].Name.set(QStringLiteral("Axe"));
    Edit<ItemEditor>(EDITOR_ITEM, 2, [&](ItemEditor& e) {
        // Fires only from inside an index opened over the editor.
        bool indexOpened = false;
        // A local timer rather than a single shot call: it is destroyed at the end of this lambda,
        // which cancels it, so it cannot fire later with references to locals that are gone.
        QTimer closeIndex;
        closeIndex.setSingleShot(true);
        QObject::connect(&closeIndex, &QTimer::timeout, [&] {
            indexOpened = true;
            w.editors->indexWindow().hide();
        });
        // If an index did open, its event loop would fire the timer, which hides the window so
        // that the test fails instead of hanging. When ShowEditorIndex returns at once, no loop
        // runs in between and indexOpened stays false.
        closeIndex.start(0);
        w.host.ShowEditorIndex(EDITOR_NPC, QStringLiteral("NPC Index"), {QStringLiteral("1: ")});
        EXPECT_FALSE(indexOpened);
        EXPECT_EQ(w.view.EditorMode, EDITOR_ITEM);
        e.cmdSave->click();
    });
    ASSERT_EQ(w.sink.packets.size(), 1);
    EXPECT_TRUE(w.sink.packets[0].startsWith("39" S "2" S "Axe")) << w.sink.packets[0].data();
}

// QDialog turns the Escape key into a call of reject(), so calling it directly stands for the key
// press. The result has to be that of the Cancel button: mode reset, nothing sent.
TEST_F(ContentEditorsTest, IndexEscapeIsCancel) {
    w.view.EditorMode = EDITOR_NPC;
    WhenModal([&] { w.editors->indexWindow().reject(); });
    w.host.ShowEditorIndex(EDITOR_NPC, QStringLiteral("NPC Index"), {QStringLiteral("1: ")});
    EXPECT_EQ(w.view.EditorMode, EDITOR_NONE);
    EXPECT_TRUE(w.sink.packets.isEmpty());
}

// --- Item editor ----------------------------------------------------------

TEST_F(ContentEditorsTest, ItemEditorOpensOnTheRecordAndSavesTheControls) {
    // The spell panel shows the name of the chosen spell, so the spell needs one before the editor
    // opens.
    w.state.Spell[9].Name.set(QStringLiteral("Fireball"));
    ItemRecord& r = w.state.Item[4];
    r.Name.set(QStringLiteral("Long Sword"));
    r.Pic = 1;
    r.Type = ITEM_TYPE_WEAPON;
    r.Data1 = 700;
    r.Data2 = 12;
    r.Data3 = 5;
    Edit<ItemEditor>(EDITOR_ITEM, 4, [&](ItemEditor& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Item Editor"));
        EXPECT_EQ(e.txtName->text(), QStringLiteral("Long Sword"));
        // The fixture writes a single item picture, Items/1.bmp, so the bar ends at 1.
        EXPECT_EQ(e.scrlPic->maximum(), 1);
        EXPECT_EQ(e.lblPic->text(), QStringLiteral("1"));
        EXPECT_EQ(e.cmbType->count(), 14);
        EXPECT_EQ(e.cmbType->currentText(), QStringLiteral("Weapon"));
        EXPECT_TRUE(e.fraEquipment->isVisible());
        EXPECT_FALSE(e.fraVitals->isVisible());
        EXPECT_FALSE(e.fraSpell->isVisible());
        // For equipment Data1 is the durability and Data2 the strength.
        EXPECT_EQ(e.lblDurability->text(), QStringLiteral("700"));
        EXPECT_EQ(e.lblStrength->text(), QStringLiteral("12"));
        EXPECT_EQ(e.scrlDurability->maximum(), 2000);

        e.txtName->setText(QStringLiteral(" Spellbook "));
        // Changing the type swaps the visible panel at once. The entries stand in the order of the
        // type numbers, so the index is the type: the spell type is 13, the last of the 14.
        e.cmbType->setCurrentIndex(ITEM_TYPE_SPELL);
        EXPECT_TRUE(e.fraSpell->isVisible());
        EXPECT_FALSE(e.fraEquipment->isVisible());
        e.scrlSpell->setValue(9);
        EXPECT_EQ(e.lblSpellName->text(), QStringLiteral("Fireball"));
        EXPECT_EQ(e.lblSpell->text(), QStringLiteral("9"));
        e.scrlPic->setValue(0);
        e.cmdSave->click();
    });
    // The fields are record, name, picture, type and the three data values. The name has lost its
    // outer spaces, Data1 is the spell number 9, and the old 12 and 5 have become 0 because the
    // spell panel has no controls for them.
    EXPECT_EQ(w.sink.packets, QList<QByteArray>{QByteArray("39" S "4" S "Spellbook" S "0" S "13" S
                                                           "9" S "0" S "0" E)});
    EXPECT_EQ(w.view.EditorMode, EDITOR_NONE);
    // Saving also writes the record into the local table, besides sending it.
    EXPECT_EQ(w.state.Item[4].Name.trimmed(), QStringLiteral("Spellbook"));
}

// For these types no data panel is shown, and the three data values are sent as 0 whatever the
// record held before.
TEST_F(ContentEditorsTest, ItemTypesWithoutDataSaveZeros) {
    for (int type : {ITEM_TYPE_NONE, ITEM_TYPE_KEY, ITEM_TYPE_CURRENCY}) {
        // The record is filled again on every pass because saving writes it back, which would
        // leave no 33s for the next type to clear.
        ItemRecord& r = w.state.Item[2];
        r.Name.set(QStringLiteral("Thing"));
        r.Type = static_cast<std::uint8_t>(type);
        r.Data1 = r.Data2 = r.Data3 = 33;
        // Drops the packet of the previous type, so that the list below can be compared whole.
        w.sink.packets.clear();
        Edit<ItemEditor>(EDITOR_ITEM, 2, [&](ItemEditor& e) {
            EXPECT_FALSE(e.fraEquipment->isVisible());
            EXPECT_FALSE(e.fraVitals->isVisible());
            EXPECT_FALSE(e.fraSpell->isVisible());
            e.cmdSave->click();
        });
        EXPECT_EQ(w.sink.packets,
                  QList<QByteArray>{QByteArray("39" S "2" S "Thing" S "0" S) +
                                    QByteArray::number(type) + QByteArray(S "0" S "0" S "0" E)})
            << type;
    }
}

// Only the panel of the type in force at saving counts. The weapon's 100 and 7 are gone: Data1
// becomes the vital amount 40 and Data2 becomes 0. The 5 before them is the potion type.
TEST_F(ContentEditorsTest, WeaponTurnedPotionSendsTheVitalAmountOnly) {
    ItemRecord& r = w.state.Item[1];
    r.Name.set(QStringLiteral("Flask"));
    r.Type = ITEM_TYPE_WEAPON;
    r.Data1 = 100;
    r.Data2 = 7;
    Edit<ItemEditor>(EDITOR_ITEM, 1, [&](ItemEditor& e) {
        e.cmbType->setCurrentIndex(ITEM_TYPE_POTIONADDHP);
        EXPECT_TRUE(e.fraVitals->isVisible());
        e.scrlVitalMod->setValue(40);
        e.cmdSave->click();
    });
    EXPECT_EQ(w.sink.packets,
              QList<QByteArray>{QByteArray("39" S "1" S "Flask" S "0" S "5" S "40" S "0" S "0" E)});
}

// A name of spaces only counts as empty, since names are trimmed. The refusal shows one message
// and leaves the editor open and the record untouched; Edit then presses Cancel, which is what
// resets the mode.
TEST_F(ContentEditorsTest, ABlankNameIsRefusedAndNothingSent) {
    w.state.Item[1].Name.set(QStringLiteral("Old"));
    Edit<ItemEditor>(EDITOR_ITEM, 1, [&](ItemEditor& e) {
        e.txtName->setText(QStringLiteral("    "));
        e.cmdSave->click();
        EXPECT_TRUE(e.isVisible()) << "the editor stays open";
        EXPECT_EQ(w.prompter.texts, QStringList{QStringLiteral("Name required.")});
    });
    EXPECT_TRUE(w.sink.packets.isEmpty());
    EXPECT_EQ(w.state.Item[1].Name.trimmed(), QStringLiteral("Old"));
    EXPECT_EQ(w.view.EditorMode, EDITOR_NONE) << "the final Cancel";
}

// A scroll bar clamps what it is given: here the picture bar ends at 1 and the durability bar at
// 2000. The labels and the packet still have to carry 40 and 2500, so opening and saving a record
// without touching a bar does not change its values.
TEST_F(ContentEditorsTest, StoredValuesOutsideTheBarsAreShownAndKept) {
    ItemRecord& r = w.state.Item[1];
    r.Name.set(QStringLiteral("Relic"));
    r.Pic = 40; // more than the pictures found
    r.Type = ITEM_TYPE_ARMOR;
    r.Data1 = 2500;
    Edit<ItemEditor>(EDITOR_ITEM, 1, [&](ItemEditor& e) {
        EXPECT_EQ(e.lblPic->text(), QStringLiteral("40"));
        EXPECT_EQ(e.lblDurability->text(), QStringLiteral("2500"));
        e.cmdSave->click();
    });
    EXPECT_EQ(w.sink.packets, QList<QByteArray>{QByteArray("39" S "1" S "Relic" S "40" S "2" S
                                                           "2500" S "0" S "0" E)});
}

// Back drops the edit without sending it and returns to the list. The mode has to stay, because
// the index needs it to know which kind of record it asks for.
TEST_F(ContentEditorsTest, BackToIndexKeepsTheModeAndShowsTheIndex) {
    w.state.Item[1].Name.set(QStringLiteral("Axe"));
    Edit<ItemEditor>(EDITOR_ITEM, 1, [&](ItemEditor& e) {
        e.txtName->setText(QStringLiteral("Changed"));
        e.cmdBack->click();
    });
    EXPECT_EQ(w.view.EditorMode, EDITOR_ITEM);
    IndexWindow& index = w.editors->indexWindow();
    EXPECT_TRUE(index.isVisible());
    // The index is shown without a modal loop this time, so the call that opened the editor can
    // return. That also leaves it visible after the call, and the test hides it itself.
    EXPECT_FALSE(index.isModal());
    EXPECT_TRUE(w.sink.packets.isEmpty());
    index.hide();
}

// Record numbers start at 1, so item 0 does not exist, and the shop table ends at 50, so 51 is
// just past it. The map mode has no record editor to open.
TEST_F(ContentEditorsTest, NothingOpensForANumberOutsideTheTable) {
    w.state.EditedNumber = 0;
    w.host.OpenContentEditor(EDITOR_ITEM);
    w.state.EditedNumber = 51;
    w.host.OpenContentEditor(EDITOR_SHOP);
    w.host.OpenContentEditor(EDITOR_MAP);
    EXPECT_EQ(w.editors->currentEditor(), nullptr);
}

// --- NPC editor -----------------------------------------------------------

TEST_F(ContentEditorsTest, NpcEditorDerivesHpAndExperienceAndSaves) {
    w.state.Item[6].Name.set(QStringLiteral("Bone"));
    NpcRecord& r = w.state.Npc[12];
    r.Name.set(QStringLiteral("Rat"));
    r.AttackSay.set(QStringLiteral("Squeak!"));
    r.Sprite = 1;
    r.SpawnSecs = 30;
    r.Behavior = NPC_BEHAVIOR_ATTACKWHENATTACKED;
    r.Range = 3;
    r.DropChance = 4;
    r.DropItem = 6;
    r.DropItemValue = 2;
    // Both at 255 give the largest product the bars are tested with; 255 * 255 = 65025 and its
    // double 130050 do not fit in 16 bits.
    r.Str = 255;
    r.Def = 255;
    r.Speed = 9;
    r.Magi = 8;
    Edit<NpcEditor>(EDITOR_NPC, 12, [&](NpcEditor& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Npc Editor"));
        EXPECT_EQ(e.txtAttackSay->text(), QStringLiteral("Squeak!"));
        // Starting HP is strength times defence, and the experience given is twice that.
        EXPECT_EQ(e.lblStartHP->text(), QStringLiteral("65025"));
        EXPECT_EQ(e.lblExpGiven->text(), QStringLiteral("130050"));
        EXPECT_EQ(e.txtSpawnSecs->text(), QStringLiteral("30"));
        EXPECT_EQ(e.txtChance->text(), QStringLiteral("4"));
        EXPECT_EQ(e.lblItemName->text(), QStringLiteral("Bone"));
        EXPECT_EQ(e.cmbBehavior->currentText(), QStringLiteral("Attack when attacked"));
        // The speed and magic bars cannot be moved, yet their stored values are shown here and
        // sent back unchanged as 9 and 8.
        EXPECT_FALSE(e.scrlSpeed->isEnabled());
        EXPECT_FALSE(e.scrlMagic->isEnabled());
        EXPECT_EQ(e.lblSpeed->text(), QStringLiteral("9"));

        // Moving the bar recalculates both labels: 10 * 255 = 2550, doubled 5100.
        e.scrlStrength->setValue(10);
        EXPECT_EQ(e.lblStartHP->text(), QStringLiteral("2550"));
        EXPECT_EQ(e.lblExpGiven->text(), QStringLiteral("5100"));
        // Item 0 means no drop. It is sent as 0, although the label keeps the last name.
        e.scrlNum->setValue(0);
        EXPECT_EQ(e.lblItemName->text(), QStringLiteral("Bone")) << "left as it was at 0";
        // Text after the number is ignored, and 12.5 goes out as 12.
        e.txtChance->setText(QStringLiteral("12.5 times"));
        e.txtSpawnSecs->setText(QStringLiteral("90"));
        e.cmbBehavior->setCurrentIndex(NPC_BEHAVIOR_GUARD);
        e.cmdSave->click();
    });
    // After the texts come sprite 1, spawn time 90, behaviour 4, range 3, chance 12, drop item 0
    // and its amount 2, then strength, defence, speed and magic.
    EXPECT_EQ(w.sink.packets,
              QList<QByteArray>{QByteArray("42" S "12" S "Rat" S "Squeak!" S "1" S "90" S "4" S
                                           "3" S "12" S "0" S "2" S "10" S "255" S "9" S "8" E)});
}

// A number too large for its field is refused with one message, and the editor stays open. The
// chance is held to signed 16 bits, so both 40000 and -40000 are outside -32768 to 32767.
TEST_F(ContentEditorsTest, NpcNumbersThatDoNotFitAreRefused) {
    w.state.Npc[1].Name.set(QStringLiteral("Bat"));
    for (const char* chance : {"40000", "-40000"}) {
        w.prompter.texts.clear();
        Edit<NpcEditor>(EDITOR_NPC, 1, [&](NpcEditor& e) {
            e.txtChance->setText(QString::fromLatin1(chance));
            e.cmdSave->click();
            EXPECT_TRUE(e.isVisible());
        });
        EXPECT_EQ(w.prompter.texts.size(), 1) << chance;
    }
    w.prompter.texts.clear();
    Edit<NpcEditor>(EDITOR_NPC, 1, [&](NpcEditor& e) {
        // Above 2147483647, the signed 32-bit limit, although it would fit in an unsigned field.
        e.txtSpawnSecs->setText(QStringLiteral("3000000000"));
        e.cmdSave->click();
    });
    EXPECT_EQ(w.prompter.texts.size(), 1);
    EXPECT_TRUE(w.sink.packets.isEmpty());
}

// --- Shop editor ----------------------------------------------------------

TEST_F(ContentEditorsTest, ShopEditorListsUpdatesAndSavesTheOffers) {
    w.state.Item[1].Name.set(QStringLiteral("Gold"));
    w.state.Item[5].Name.set(QStringLiteral("Sword"));
    ShopRecord& r = w.state.Shop[3];
    r.Name.set(QStringLiteral("Smith"));
    r.JoinSay.set(QStringLiteral("Welcome"));
    r.LeaveSay.set(QStringLiteral("Bye"));
    r.FixesItems = 1;
    // The order is give item, give amount, get item, get amount: 100 of item 1 for 1 of item 5.
    // Offers count from 1, so this one is row 0 of the list.
    r.TradeItem[1] = {1, 100, 5, 1};
    r.TradeItem[2] = {1, 50, 0, 0}; // a give item but no get item
    Edit<ShopEditor>(EDITOR_SHOP, 3, [&](ShopEditor& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Shop Editor"));
        EXPECT_EQ(e.cmdUpdate->text(), QStringLiteral("Update "));
        EXPECT_TRUE(e.chkFixesItems->isChecked());
        EXPECT_EQ(e.txtJoinSay->text(), QStringLiteral("Welcome"));
        // One entry for no item and 255 items, so an entry's index is its item number. A failed
        // ASSERT leaves only this lambda; Edit still closes the window.
        ASSERT_EQ(e.cmbItemGive->count(), 256);
        EXPECT_EQ(e.cmbItemGive->itemText(5), QStringLiteral("5: Sword"));
        EXPECT_EQ(e.cmbItemGive->currentIndex(), 0);
        ASSERT_EQ(e.lstTradeItem->count(), 8);
        EXPECT_EQ(e.lstTradeItem->item(0)->text(), QStringLiteral("1: 100 Gold for 1 Sword"));
        // An offer lacking a get item is listed as empty, but its stored values 1 and 50 are kept
        // and sent on saving.
        EXPECT_EQ(e.lstTradeItem->item(1)->text(), QStringLiteral("Empty Trade Slot"));
        EXPECT_EQ(e.lstTradeItem->currentRow(), 0);

        // Offer 3: 5 Swords for 900 Gold.
        e.lstTradeItem->setCurrentRow(2);
        e.cmbItemGive->setCurrentIndex(5);
        e.txtItemGiveValue->setText(QStringLiteral("5"));
        e.cmbItemGet->setCurrentIndex(1);
        e.txtItemGetValue->setText(QStringLiteral("900"));
        e.cmdUpdate->click();
        EXPECT_EQ(e.lstTradeItem->item(2)->text(), QStringLiteral("3: 5 Sword for 900 Gold"));
        EXPECT_EQ(e.lstTradeItem->currentRow(), 0);

        // An amount that does not fit 32 bits changes nothing.
        e.lstTradeItem->setCurrentRow(3);
        e.txtItemGetValue->setText(QStringLiteral("99999999999"));
        // Called directly to see its result, which the button click would hide. Offer 4 stays
        // empty and goes out as four zeros.
        EXPECT_FALSE(e.UpdateOffer());
        EXPECT_EQ(w.prompter.texts.size(), 1);
        EXPECT_EQ(e.lstTradeItem->item(3)->text(), QStringLiteral("Empty Trade Slot"));

        e.chkFixesItems->setChecked(false);
        e.txtLeaveSay->setText(QStringLiteral("Come again"));
        e.cmdSave->click();
    });
    // After the three texts and the repair flag come all eight offers, four numbers each: 1 100 5
    // 1, then 1 50 0 0, then 5 5 1 900, then twenty zeros for offers 4 to 8.
    EXPECT_EQ(w.sink.packets,
              QList<QByteArray>{QByteArray("45" S "3" S "Smith" S "Welcome" S "Come again" S "0" S
                                           "1" S "100" S "5" S "1" S "1" S "50" S "0" S "0" S "5" S
                                           "5" S "1" S "900" S "0" S "0" S "0" S "0" S "0" S "0" S
                                           "0" S "0" S "0" S "0" S "0" S "0" S "0" S "0" S "0" S
                                           "0" S "0" S "0" S "0" S "0" E)});
}

// Update writes straight into the shop table, and Cancel does not take it back; Cancel only keeps
// the packet from being sent. The first offer is the one changed because row 0 is selected on
// opening.
TEST_F(ContentEditorsTest, ShopCancelKeepsTheUpdateInTheTableButSendsNothing) {
    w.state.Shop[1].Name.set(QStringLiteral("Inn"));
    Edit<ShopEditor>(EDITOR_SHOP, 1, [&](ShopEditor& e) {
        e.cmbItemGive->setCurrentIndex(2);
        e.cmbItemGet->setCurrentIndex(3);
        e.cmdUpdate->click();
        e.cmdCancel->click();
    });
    EXPECT_TRUE(w.sink.packets.isEmpty());
    EXPECT_EQ(w.state.Shop[1].TradeItem[1].GiveItem, 2);
    // No amount was typed, and 1 is stored.
    EXPECT_EQ(w.state.Shop[1].TradeItem[1].GetValue, 1);
    EXPECT_EQ(w.view.EditorMode, EDITOR_NONE);
}

// --- Spell editor ---------------------------------------------------------

TEST_F(ContentEditorsTest, SpellOfAVitalTypeKeepsItsSecondValue) {
    w.state.ClassCount = 2;
    // The class table has to have room for both classes before they are named, and both before the
    // editor opens, as it fills its class list from them.
    w.state.Classes.rebuild(2);
    w.state.Classes[1].Name.set(QStringLiteral("Warrior"));
    w.state.Classes[2].Name.set(QStringLiteral("Mage"));
    SpellRecord& r = w.state.Spell[8];
    r.Name.set(QStringLiteral("Heal"));
    r.Pic = 1;
    r.MPReq = 20;
    r.ClassReq = 2;
    r.LevelReq = 5;
    r.Type = SPELL_TYPE_ADDHP;
    r.Data1 = 30;
    r.Data2 = 77;
    r.Data3 = 4;
    Edit<SpellEditor>(EDITOR_SPELL, 8, [&](SpellEditor& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Spell Editor"));
        // Entry 0 stands for all classes and the two classes follow, so the index equals ClassReq:
        // 2 is Mage.
        ASSERT_EQ(e.cmbClassReq->count(), 3);
        EXPECT_EQ(e.cmbClassReq->itemText(0), QStringLiteral("All Classes"));
        EXPECT_EQ(e.cmbClassReq->currentText(), QStringLiteral("Mage"));
        EXPECT_EQ(e.lblLevelReq->text(), QStringLiteral("5"));
        EXPECT_EQ(e.lblMPReq->text(), QStringLiteral("20"));
        EXPECT_EQ(e.lblVitalMod->text(), QStringLiteral("30"));
        EXPECT_TRUE(e.fraVitals->isVisible());
        EXPECT_FALSE(e.fraGiveItem->isVisible());
        // The strip has four frames.
        EXPECT_EQ(e.scrlFrame->value(), 0);
        // Frames count from 0, so four of them end at 3.
        EXPECT_EQ(e.scrlFrame->maximum(), 3);
        e.scrlVitalMod->setValue(45);
        e.scrlLevelReq->setValue(100);
        e.cmbClassReq->setCurrentIndex(0);
        e.cmdSave->click();
    });
    // The vital panel has no control for Data2, yet its 77 is sent back as stored, while Data3
    // goes from 4 to 0. An item that changes to a vital type loses its second value instead. The 0
    // before 45 is the spell type.
    EXPECT_EQ(w.sink.packets, QList<QByteArray>{QByteArray("48" S "8" S "Heal" S "1" S "20" S "0" S
                                                           "100" S "0" S "45" S "77" S "0" E)});
}

// For this type Data1 is the item and Data2 the amount. The panel has the item's name in its
// title, and only the amount is changed here, from 10 to 12; the 6 before the 3 is the type
// number.
TEST_F(ContentEditorsTest, GiveItemSpellSavesTheItemAndAmount) {
    w.state.Item[3].Name.set(QStringLiteral("Bread"));
    SpellRecord& r = w.state.Spell[2];
    r.Name.set(QStringLiteral("Feast"));
    r.LevelReq = 1;
    r.Type = SPELL_TYPE_GIVEITEM;
    r.Data1 = 3;
    r.Data2 = 10;
    Edit<SpellEditor>(EDITOR_SPELL, 2, [&](SpellEditor& e) {
        EXPECT_TRUE(e.fraGiveItem->isVisible());
        EXPECT_FALSE(e.fraVitals->isVisible());
        EXPECT_EQ(e.fraGiveItem->title(), QStringLiteral("Give Item Bread"));
        EXPECT_EQ(e.lblItemValue->text(), QStringLiteral("10"));
        e.scrlItemValue->setValue(12);
        e.cmdSave->click();
    });
    EXPECT_EQ(w.sink.packets, QList<QByteArray>{QByteArray("48" S "2" S "Feast" S "0" S "0" S "0" S
                                                           "1" S "6" S "3" S "12" S "0" E)});
}

} // namespace
} // namespace tolvar::test
