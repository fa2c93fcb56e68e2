/*
 * Gives packet handler tests their inputs and their evidence: it builds raw packet bytes, stands
 * in for the host with hooks that write down their calls, and turns a whole game state into text.
 * A test sends a packet through Run, which checks the dispatch table's row for the packet's number
 * and then lets the dispatcher find and call the handler. What the handler did can then be read
 * from the recorded calls and lines, and from a dump of the state compared with an earlier or
 * expected one.
 */
#include "HandlerFixture.h"

namespace tolvar::test {

// Separators stand only between parts, so empty parts survive as empty fields: {"2", "", "x"}
// gives 2, code 1, code 1, x. An empty list gives an empty array.
QByteArray Join(std::initializer_list<QByteArray> parts) {
    QByteArray out;
    bool first = true;
    for (const QByteArray& p : parts) {
        // A flag, not a test for empty output, decides this: with {"", "a"} the output is still
        // empty at the second part, yet the separator is due.
        if (!first)
            out += '\x01';
        out += p;
        first = false;
    }
    return out;
}

// The leading separator lets the result be appended straight to a packet number or to a Join
// result. A count of zero or less gives an empty array.
QByteArray Repeat(const QByteArray& field, int count) {
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += '\x01' + field;
    return out;
}

QByteArray MapDataPacket(const QList<std::pair<int, QByteArray>>& set) {
    // One element for the packet number plus fields 1 to 1555, so that an index into the list is
    // the field number itself.
    QList<QByteArray> fields(1556, "0");
    fields[0] = "23";
    // Numbers must lie within 0 to 1555, because the list is indexed and does not grow. If a
    // number is given twice, the later text wins.
    for (const auto& [n, v] : set)
        fields[n] = v;
    return fields.join('\x01');
}

// The hooks keep this object's address, so hooks copied into another RecordingHost would go on
// writing to the original.
RecordingHost::RecordingHost() {
    // Each noting hook captures this lambda by value. A capture by reference would dangle once the
    // constructor returns.
    auto note = [this](const QString& call) { calls << call; };
    host.ShowAlert = [=](const QString& t) { note("ShowAlert(" + t + ")"); };
    // Only the last list is kept, apart from the call log, so a test can compare the calls without
    // spelling out the lines.
    host.ShowCharacterList = [=, this](const QStringList& l) {
        lines = l;
        note("ShowCharacterList");
    };
    host.ShowLoginAccepted = [=] { note("ShowLoginAccepted"); };
    host.ShowNewCharacterClasses = [=] { note("ShowNewCharacterClasses"); };
    host.EnterGameAndRun = [=] { note("EnterGameAndRun"); };
    host.AppendChat = [=](const QString& t, int c) {
        note(QStringLiteral("AppendChat(%1,%2)").arg(t).arg(c));
    };
    host.RefreshInventoryList = [=] { note("RefreshInventoryList"); };
    host.SetVitalCaption = [=](int v, const QString& c) {
        note(QStringLiteral("SetVitalCaption(%1,%2)").arg(v).arg(c));
    };
    host.RebuildMapPlayerList = [=] { note("RebuildMapPlayerList"); };
    host.ClearHeldDirections = [=] { note("ClearHeldDirections"); };
    host.ResetDoorStates = [=] { note("ResetDoorStates"); };
    host.PlaceMapNameCaption = [=] { note("PlaceMapNameCaption"); };
    host.SetTradeButtonVisible = [=](bool v) {
        note(QStringLiteral("SetTradeButtonVisible(%1)").arg(v));
    };
    host.PrecomputeTileRects = [=] { note("PrecomputeTileRects"); };
    host.LoadTileSet = [=](int t) { note(QStringLiteral("LoadTileSet(%1)").arg(t)); };
    host.StopMusic = [=] { note("StopMusic"); };
    host.PlayMusic = [=](const QString& f) { note("PlayMusic(" + f + ")"); };
    host.CloseMapEditor = [=, this] {
        editorMode = EDITOR_NONE;
        note("CloseMapEditor");
    };
    // Reads the member at the time of the call, so a mode set by a test or by an earlier hook is
    // seen at once.
    host.CurrentEditorMode = [this] { return editorMode; };
    host.ShowEditorIndex = [=, this](int mode, const QString& caption, const QStringList& l) {
        lines = l;
        editorMode = mode;
        note(QStringLiteral("ShowEditorIndex(%1,%2)").arg(mode).arg(caption));
    };
    host.RefreshEditorIndex = [=, this](const QStringList& l) {
        lines = l;
        note("RefreshEditorIndex");
    };
    // Leaves editorMode alone: after ShowEditorIndex, CurrentEditorMode keeps answering the
    // index's mode.
    host.OpenContentEditor = [=](int mode) {
        note(QStringLiteral("OpenContentEditor(%1)").arg(mode));
    };
    host.OpenMapEditor = [=] { note("OpenMapEditor"); };
    host.ShowTrade = [=, this](int shop, bool fix, const QStringList& l) {
        lines = l;
        note(QStringLiteral("ShowTrade(%1,%2)").arg(shop).arg(fix));
    };
    host.RefreshSpellList = [=, this](const QStringList& l) {
        lines = l;
        note("RefreshSpellList");
    };
    host.AppendDebugLine = [=](const QString& l) { note("AppendDebugLine(" + l + ")"); };
}

namespace {

class Dumper {
public:
    // Strings are quoted so that empty ones and outer spaces show. Byte-sized integers come out as
    // digits, not characters, because QString::number takes them as int.
    template <typename T> Dumper& operator<<(const T& v) {
        if constexpr (std::is_same_v<T, QString>)
            out_ += QLatin1Char('"') + v + QStringLiteral("\" ");
        else
            out_ += QString::number(v) + QLatin1Char(' ');
        return *this;
    }
    // Writes the raw text, so a difference in padding alone also changes the dump.
    template <int N> Dumper& operator<<(const FixedText<N>& t) { return *this << t.raw(); }
    void Line(const char* label) {
        out_ += QLatin1Char('\n') + QString::fromLatin1(label) + QStringLiteral(": ");
    }
    QString out_;
};

void DumpAnims(Dumper& d, const SpellAnimSlots& anims) {
    for (const SpellAnimSlot& a : anims)
        d << a.SpellNum << a.NextFrameTick << a.Frame;
}

} // namespace

// A field added to the state must be added here too, or a handler that changes it leaves both
// dumps equal.
QString DumpState(const GameState& s) {
    Dumper d;
    for (const PlayerRecord& p : s.Player) {
        d.Line("player");
        d << p.Name << p.Sprite << p.Access << p.PK;
        for (auto v : p.Vital)
            d << v;
        for (auto v : p.Stat)
            d << v;
        for (auto v : p.Equipment)
            d << v;
        d << p.Map << p.X << p.Y << p.Dir << p.MaxHp << p.MaxMp << p.MaxSp << p.StepOffsetX
          << p.StepOffsetY << p.MoveState << p.IsAttacking << p.AttackTick << p.PickUpTick
          << p.CastLock;
        DumpAnims(d, p.SpellAnim);
    }
    for (const ItemRecord& r : s.Item) {
        d.Line("item");
        d << r.Name << r.Pic << r.Type << r.Data1 << r.Data2 << r.Data3;
    }
    for (const NpcRecord& r : s.Npc) {
        d.Line("npc");
        d << r.Name << r.AttackSay << r.Sprite << r.SpawnSecs << r.Behavior << r.Range
          << r.DropChance << r.DropItem << r.DropItemValue << r.Str << r.Def << r.Speed << r.Magi;
    }
    for (const ShopRecord& r : s.Shop) {
        d.Line("shop");
        d << r.Name << r.JoinSay << r.LeaveSay << r.FixesItems;
        for (const TradeItemRecord& t : r.TradeItem)
            d << t.GiveItem << t.GiveValue << t.GetItem << t.GetValue;
    }
    for (const SpellRecord& r : s.Spell) {
        d.Line("spell");
        d << r.Name << r.Pic << r.MPReq << r.ClassReq << r.LevelReq << r.Type << r.Data1 << r.Data2
          << r.Data3;
    }
    const MapRecord& m = s.Map;
    d.Line("map");
    d << m.Name << m.Revision << m.Moral << m.TileSet << m.Up << m.Down << m.Left << m.Right
      << m.Music << m.BootMap << m.BootX << m.BootY << m.Shop;
    // MAX_MAPX and MAX_MAPY are the last valid indexes, not sizes, hence the <= in both loops.
    // Each row of tiles gets its own line.
    for (int y = 0; y <= MAX_MAPY; ++y) {
        d.Line("tiles");
        for (int x = 0; x <= MAX_MAPX; ++x) {
            const TileRecord& t = m.Tile(x, y);
            // Nine numbers a tile, the door state last though it is kept outside the tile record:
            // the tile at x = 2 starts after 18 numbers.
            d << t.Ground << t.Mask << t.Anim << t.Fringe << t.Type << t.Data1 << t.Data2 << t.Data3
              << s.DoorState(x, y);
        }
    }
    d.Line("map npcs");
    for (auto n : m.Npc)
        d << n;
    for (const MapItemRecord& r : s.MapItem) {
        d.Line("map item");
        d << r.Num << r.Value << r.Dur << r.X << r.Y;
    }
    for (const MapNpcRecord& r : s.MapNpc) {
        d.Line("map npc");
        d << r.Num << r.X << r.Y << r.Dir << r.StepOffsetX << r.StepOffsetY << r.MoveState
          << r.IsAttacking << r.AttackTick;
        DumpAnims(d, r.SpellAnim);
    }
    d.Line("inventory");
    for (const InventorySlot& r : s.Inventory)
        d << r.Num << r.Value << r.Dur;
    d.Line("spell slots");
    for (auto n : s.SpellSlots)
        d << n;
    d.Line("classes");
    // The count and the container's size are separate values, so both are written and a mismatch
    // between them shows.
    d << s.ClassCount << s.Classes.size();
    // Classes are numbered from 1 here, so size() itself is the last index read.
    for (int c = 1; c <= s.Classes.size(); ++c) {
        const ClassRecord& r = s.Classes[c];
        d << r.Name << r.Str << r.Def << r.Speed << r.Magi << r.Hp << r.Mp << r.Sp;
    }
    d.Line("flags");
    d << s.LocalPlayerIndex << s.PlayerHighIndex << s.GameRunning << s.MapPending
      << s.MovementEnabled << s.PacketDebugMode << s.EditedNumber << s.MapNpcCount
      << s.MapPlayerCount << s.CurrentMusicFile;
    for (auto n : s.MapPlayerList)
        d << n;
    return d.out_;
}

// The cache member already has the directory's path by now, since members are built before this
// body runs. ASSERT macros cannot be used in a constructor, so a failure is recorded and the test
// goes on.
HandlerTest::HandlerTest() {
    EXPECT_TRUE(dir.isValid());
}

bool HandlerTest::Run(Handler handler, const QByteArray& packetText) {
    const int number = Dispatcher::PacketNumber(FieldReader(packetText).Element0());
    // Must come before the table lookup: for 0 the unsigned subtraction there would wrap to a huge
    // index.
    if (number == 0) {
        // Hex keeps separators and other control bytes visible: "27" and a code 1 print as 323701.
        ADD_FAILURE() << "not a server packet: " << packetText.left(16).toHex().constData();
        return false;
    }
    // Packet numbers start at 1 and rows at 0, so packet 23 is row 22. The handler argument is
    // only compared; a mismatch fails the test but the packet is still dispatched.
    EXPECT_EQ(ServerPacketTable()[static_cast<std::size_t>(number) - 1].handler, handler)
        << "the table gives packet " << number << " another handler";
    return dispatcher.Dispatch(packetText) == Dispatcher::Outcome::Handled;
}

} // namespace tolvar::test
