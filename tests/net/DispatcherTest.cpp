#include "net/Dispatcher.h"
#include "data/Clock.h"
#include "data/GameState.h"
#include "data/MapCache.h"
#include "net/HookHost.h"
#include "net/PacketSink.h"
#include "net/Senders.h"

#include <gtest/gtest.h>

#include <set>

// Last: its one-letter macros must not meet the library headers.
#include "WireLiterals.h"

using namespace tolvar;

namespace {

class NullSink : public PacketSink {
public:
    void SendPacket(const QByteArray& packet) override { sent.append(packet); }
    QList<QByteArray> sent;
};

// "7" and 50 inventory slots of {item, value, durability}; slot k holds
// item k, value 10k, durability k.
QByteArray InventoryPacket(int slotCount = 50, const QByteArray& number = "7") {
    QByteArray p = number;
    for (int k = 1; k <= slotCount; ++k)
        p += S + QByteArray::number(k) + S + QByteArray::number(10 * k) + S + QByteArray::number(k);
    return p;
}

class DispatcherFixture : public ::testing::Test {
protected:
    void SetUp() override {
        host.AppendDebugLine = [this](const QString& line) { events.append("debug " + line); };
        host.RefreshInventoryList = [this] { events.append("inventory"); };
        host.ShowAlert = [this](const QString& text) { events.append("alert " + text); };
    }

    GameState state;
    HookHost host;
    NullSink sink;
    Senders senders{sink, state};
    MapCache cache{QStringLiteral("/nonexistent-tolvar-cache")};
    ManualClock clock;
    HandlerContext ctx{state, host, senders, cache, clock};
    Dispatcher dispatcher{ctx};
    QStringList events;
};

TEST_F(DispatcherFixture, InventoryPacketReachesItsHandler) {
    const QByteArray packet = InventoryPacket();
    ASSERT_EQ(packet.count('\x01'), 150);
    dispatcher.DispatchServerPacket(packet);
    EXPECT_EQ(events, QStringList{"inventory"});
    EXPECT_EQ(state.Inventory[1].Num, 1);
    EXPECT_EQ(state.Inventory[50].Value, 500);
    EXPECT_EQ(state.Inventory[50].Dur, 50);
}

// Element 0 is compared as text, exactly.
TEST_F(DispatcherFixture, OnlyTheExactNumberTextMatches) {
    for (const QByteArray& number :
         {QByteArray("99"), QByteArray(" 7"), QByteArray("07"), QByteArray("7 "), QByteArray("7.0"),
          QByteArray("+7"), QByteArray("0"), QByteArray("56"), QByteArray("x"), QByteArray(""),
          QByteArray("7\0", 2)})
        dispatcher.DispatchServerPacket(InventoryPacket(50, number));
    dispatcher.DispatchServerPacket(Wire("1 " S "hello"));
    dispatcher.DispatchServerPacket(Wire("01" S "hello"));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(state.Inventory[1].Num, 0);

    dispatcher.DispatchServerPacket(Wire("1" S "hello"));
    EXPECT_EQ(events, QStringList{"alert hello"});
}

TEST_F(DispatcherFixture, PacketNumberNamesOnlyOneToFiftyFive) {
    EXPECT_EQ(Dispatcher::PacketNumber("1"), 1);
    EXPECT_EQ(Dispatcher::PacketNumber("9"), 9);
    EXPECT_EQ(Dispatcher::PacketNumber("10"), 10);
    EXPECT_EQ(Dispatcher::PacketNumber("55"), 55);
    EXPECT_EQ(Dispatcher::PacketNumber("56"), 0);
    EXPECT_EQ(Dispatcher::PacketNumber("0"), 0);
    EXPECT_EQ(Dispatcher::PacketNumber("00"), 0);
    EXPECT_EQ(Dispatcher::PacketNumber("055"), 0);
    EXPECT_EQ(Dispatcher::PacketNumber("-1"), 0);
}

TEST_F(DispatcherFixture, DebugModeEchoesEveryNumberBeforeItsHandler) {
    state.PacketDebugMode = true;
    dispatcher.DispatchServerPacket(InventoryPacket());
    dispatcher.DispatchServerPacket(Wire("99" S "1" S "2"));
    dispatcher.DispatchServerPacket(Wire(" 7"));
    EXPECT_EQ(events, (QStringList{"debug ((( Processed Packet 7 )))", "inventory",
                                   "debug ((( Processed Packet 99 )))",
                                   "debug ((( Processed Packet  7 )))"}));
}

TEST_F(DispatcherFixture, NoEchoWithoutDebugMode) {
    dispatcher.DispatchServerPacket(Wire("99"));
    dispatcher.DispatchServerPacket(InventoryPacket());
    EXPECT_EQ(events, QStringList{"inventory"});
}

TEST_F(DispatcherFixture, MalformedPacketIsDroppedWithoutAnyChange) {
    state.Inventory[1].Num = 9;
    dispatcher.DispatchServerPacket(InventoryPacket(49)); // a slot short
    QByteArray badValue = InventoryPacket();
    badValue.replace(Wire(S "500" S), Wire(S "5x0" S)); // not a number
    dispatcher.DispatchServerPacket(badValue);
    QByteArray wide = InventoryPacket();
    wide.replace(Wire("7" S "1" S), Wire("7" S "256" S)); // item is a byte
    dispatcher.DispatchServerPacket(wide);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(state.Inventory[1].Num, 9);
    EXPECT_EQ(state.Inventory[50].Value, 0);
}

TEST_F(DispatcherFixture, MalformedPacketIsNotedInDebugMode) {
    state.PacketDebugMode = true;
    dispatcher.DispatchServerPacket(InventoryPacket(3));
    EXPECT_EQ(events, (QStringList{"debug ((( Processed Packet 7 )))",
                                   "debug ((( Dropped malformed packet 7 )))"}));
    EXPECT_EQ(state.Inventory[1].Num, 0);
}

TEST(DispatcherTable, HoldsEveryServerPacketOnce) {
    std::set<int> numbers;
    const PacketRoute* table = ServerPacketTable();
    for (int i = 0; i < SERVER_MSG_COUNT; ++i) {
        EXPECT_NE(table[i].handler, nullptr) << table[i].number;
        numbers.insert(table[i].number);
    }
    EXPECT_EQ(numbers.size(), 55u);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 55);
    // The five chat numbers share one handler.
    for (int n = 28; n <= 31; ++n)
        EXPECT_EQ(table[n - 1].handler, table[27 - 1].handler);
}

} // namespace
