// The content editors: index windows, full records for editing, saves and
// deletes of item, NPC, shop and spell definitions.

#include "Editors.h"

#include "ContentPackets.h"
#include "app/ServerLog.h"
#include "net/PacketWriter.h"
#include "protocol/RecordFields.h"
#include "rules/ContentChecks.h"

namespace tolvar::server {

namespace {

// Declared but not defined, so a record type without a specialisation fails to compile. The
// handlers take everything that differs between kinds from here: the mode, the index message, the
// highest number, the wording, access to the content and the packets. A fifth kind needs a
// specialisation, a case in `handleDeleteContent` and its instantiations at the end of the file.
template <typename R> struct Editor;

template <> struct Editor<ItemRecord> {
    static constexpr EditorMode mode = EDITOR_ITEM;
    static constexpr ServerMsg index = ServerMsg::ItemEditorIndex;
    // Numbers run from 1 to `count` inclusive; both the reading of a number and the delete check
    // use it as the upper limit.
    static constexpr int count = MAX_ITEMS;
    static constexpr const char* noun = "Item";
    static constexpr const char* word = "item"; // within a sentence
    static const ItemRecord& get(const GameContent& c, int n) { return c.items()[n]; }
    static void set(GameContent& c, int n, const ItemRecord& r) { c.setItem(n, r); }
    // The visitor is taken by reference, so what it gathers on the way, such as
    // `EditedFields::failed`, is still there for the caller afterwards.
    template <typename F> static void fields(ItemRecord& r, F& f) { wire::ItemFields(r, f); }
    static QByteArray full(int n, const ItemRecord& r) { return editItemPacket(n, r); }
    static QByteArray summary(int n, const ItemRecord& r) { return updateItemPacket(n, r); }
};

template <> struct Editor<NpcRecord> {
    static constexpr EditorMode mode = EDITOR_NPC;
    static constexpr ServerMsg index = ServerMsg::NpcEditorIndex;
    static constexpr int count = MAX_NPCS;
    static constexpr const char* noun = "NPC";
    static constexpr const char* word = "NPC"; // within a sentence
    static const NpcRecord& get(const GameContent& c, int n) { return c.npcs()[n]; }
    static void set(GameContent& c, int n, const NpcRecord& r) { c.setNpc(n, r); }
    template <typename F> static void fields(NpcRecord& r, F& f) { wire::NpcFields(r, f); }
    static QByteArray full(int n, const NpcRecord& r) { return editNpcPacket(n, r); }
    static QByteArray summary(int n, const NpcRecord& r) { return updateNpcPacket(n, r); }
};

template <> struct Editor<ShopRecord> {
    static constexpr EditorMode mode = EDITOR_SHOP;
    static constexpr ServerMsg index = ServerMsg::ShopEditorIndex;
    static constexpr int count = MAX_SHOPS;
    static constexpr const char* noun = "Shop";
    static constexpr const char* word = "shop"; // within a sentence
    static const ShopRecord& get(const GameContent& c, int n) { return c.shops()[n]; }
    static void set(GameContent& c, int n, const ShopRecord& r) { c.setShop(n, r); }
    template <typename F> static void fields(ShopRecord& r, F& f) { wire::ShopFields(r, f); }
    static QByteArray full(int n, const ShopRecord& r) { return editShopPacket(n, r); }
    static QByteArray summary(int n, const ShopRecord& r) { return updateShopPacket(n, r); }
};

template <> struct Editor<SpellRecord> {
    static constexpr EditorMode mode = EDITOR_SPELL;
    static constexpr ServerMsg index = ServerMsg::SpellEditorIndex;
    static constexpr int count = MAX_SPELLS;
    static constexpr const char* noun = "Spell";
    static constexpr const char* word = "spell"; // within a sentence
    static const SpellRecord& get(const GameContent& c, int n) { return c.spells()[n]; }
    static void set(GameContent& c, int n, const SpellRecord& r) { c.setSpell(n, r); }
    template <typename F> static void fields(SpellRecord& r, F& f) { wire::SpellFields(r, f); }
    static QByteArray full(int n, const SpellRecord& r) { return editSpellPacket(n, r); }
    static QByteArray summary(int n, const SpellRecord& r) { return updateSpellPacket(n, r); }
};

// Reads an edited record's fields, each within its member's width; a text
// longer than its member is refused rather than cut. Remembers which field
// failed first, so the refusal can name it.
struct EditedFields {
    PacketReader& r;
    // Position of the field about to be read, counted from 0 in field list order.
    int next = 0;
    // Stays -1 when no field failed, and also when the reader had already failed before the first
    // field.
    int failed = -1;

    template <typename T> void operator()(T& member) {
        // Only the change from good to failed marks the culprit. If the third field is bad, `next`
        // is 2 there and `failed` becomes 2; later fields find the reader already failed and leave
        // it alone.
        const bool wasOk = r.ok();
        read(member);
        if (wasOk && !r.ok())
            failed = next;
        ++next;
    }
    // The range given to the reader is exactly that of the member, so the cast cannot change an
    // accepted value: 256 is refused here, not stored as 0.
    void read(std::uint8_t& v) { v = std::uint8_t(r.integer(0, 255)); }
    void read(std::int16_t& v) { v = std::int16_t(r.integer(-32768, 32767)); }
    void read(std::int32_t& v) { v = std::int32_t(r.integer(-2147483648LL, 2147483647LL)); }
    // N, the member's own size, is the limit for the text as it arrives; blanks are trimmed only
    // after that.
    template <int N> void read(FixedText<N>& text) { text.set(TrimBlanks(r.text(N))); }
};

} // namespace

// The client fills the index from the definitions it already holds.
template <typename R> void Editors::handleEditorIndex(Session* s, PacketReader& r) {
    if (!checked(s, r))
        return;
    // A session has one entry, so opening another kind of index replaces the kind remembered
    // before.
    indexOpen_.insert(s->id(), Editor<R>::mode);
    s->send(PacketWriter(Editor<R>::index).bytes());
}

// An unused number opens an empty record: saving it creates the definition.
template <typename R> void Editors::handleEditRecord(Session* s, PacketReader& r) {
    // The number may be used as an index only once `checked` has passed.
    const int number = int(r.integer(1, Editor<R>::count));
    if (!checked(s, r))
        return;
    s->send(Editor<R>::full(number, Editor<R>::get(*content_, number)));
}

// Reads the whole record before judging it. Unlike the other handlers it ends the reading with
// `finish()` itself, because a bad field is answered with a chat line that names it. `recordFault`
// then judges the values, and only a record that passes both reaches `storeRecord`.
template <typename R> void Editors::handleSaveRecord(Session* s, PacketReader& r) {
    const int number = int(r.integer(1, Editor<R>::count));
    // Built before the fields are read, while `r.ok()` still speaks of the number alone: "Item 5
    // not saved" when it was readable, "Item not saved" when it was not.
    const QString what = QLatin1String(Editor<R>::noun) +
                         (r.ok() ? u' ' + QString::number(number) : QString()) +
                         QStringLiteral(" not saved");
    R record;
    EditedFields read{r};
    Editor<R>::fields(record, read);
    QString why;
    if (!r.finish()) {
        // Without a failed field there is no name to add, as when the number was bad or `finish()`
        // itself objects; the reader's error then stands by itself.
        const QString field = ContentStore::fieldName<R>(read.failed);
        why = field.isEmpty() ? r.error() : QStringLiteral("%1 (%2)").arg(r.error(), field);
    } else {
        // Checks what widths cannot show, against the counts of loaded assets and classes. An
        // empty answer means the record may be stored.
        why = recordFault(record,
                          ContentBounds{assets_.itemCount(), assets_.spriteCount(),
                                        assets_.spellCount(), int(content_->classes().size())});
    }
    if (!why.isEmpty()) {
        const QString text = what + QStringLiteral(": ") + why + u'.';
        qCWarning(lcServer).noquote() << s->character.name << "editor:" << text;
        sendChat(s, text, chatcolour::Refusal);
        return;
    }
    storeRecord(s, number, record);
}

void Editors::handleDeleteContent(Session* s, PacketReader& r) {
    const int kind = int(r.integer(0, 255));
    // Read over the full 32-bit range, not 1 to a count, so that a wrong number gets the plain
    // answer below: 0 for an item gives "There is no item number 0."
    const qint64 number = r.integer(-2147483648LL, 2147483647LL);
    if (!checked(s, r))
        return;
    // A deleted definition is an unused record: name empty, numbers 0.
    const auto clear = [&](auto blank) {
        using R = decltype(blank);
        // The limit depends on the kind, so it can be tested only here, where the type of `blank`
        // has picked the `Editor`. The narrowing to int follows the test.
        if (number >= 1 && number <= Editor<R>::count)
            storeRecord(s, int(number), blank);
        else
            sendChat(s,
                     QStringLiteral("There is no %1 number %2.")
                         .arg(QLatin1String(Editor<R>::word))
                         .arg(number),
                     chatcolour::Refusal);
    };
    // Deleting takes the same path as saving, with a blank record, so players and open index
    // windows hear of it in the same way.
    switch (kind) {
    case EDITOR_ITEM:
        clear(ItemRecord{});
        break;
    case EDITOR_NPC:
        clear(NpcRecord{});
        break;
    case EDITOR_SPELL:
        clear(SpellRecord{});
        break;
    case EDITOR_SHOP:
        clear(ShopRecord{});
        break;
    default:
        sendChat(s, QStringLiteral("There is no content of kind %1 to delete.").arg(kind),
                 chatcolour::Refusal);
        break;
    }
}

// The database first: when it refuses, nothing changes.
template <typename R> void Editors::storeRecord(Session* s, int number, const R& record) {
    const QString noun = QString::fromLatin1(Editor<R>::noun);
    if (!contentStore_->save(number, record)) {
        sendChat(s, QStringLiteral("%1 %2 could not be saved.").arg(noun).arg(number),
                 chatcolour::Refusal);
        return;
    }
    // From here on the definition in memory is the new one. It is replaced before anyone is told,
    // so a request that follows the news finds the new record.
    Editor<R>::set(*content_, number, record);
    // A blank name is what marks an unused record, hence the word "deleted" for it.
    qCInfo(lcServer).noquote() << s->character.name << (record.Name.isBlank() ? "deleted" : "saved")
                               << Editor<R>::word << number << record.Name.trimmed();
    players_.sendToAll(Editor<R>::summary(number, record));
    // `itemSaved` accepts item records only; `if constexpr` drops the call for the other kinds,
    // where it would not compile.
    if constexpr (std::is_same_v<R, ItemRecord>)
        extensions_.itemSaved(number, record);
    const QByteArray refresh = PacketWriter(ServerMsg::RefreshEditorIndex).bytes();
    // `erase` returns the next entry, so the iterator is advanced by hand only when an entry is
    // kept.
    for (auto it = indexOpen_.begin(); it != indexOpen_.end();) {
        Session* staff = players_.session(it.key());
        // Entries are also tidied here: a session that is gone, has left the game or has lost its
        // editor access is dropped instead of refreshed.
        if (!staff || staff->stage != Stage::InGame || staff->access < Editors::ACCESS) {
            it = indexOpen_.erase(it);
            continue;
        }
        // Only windows listing the changed kind are refreshed; a saved shop leaves an open item
        // index alone.
        if (it.value() == Editor<R>::mode)
            staff->send(refresh);
        ++it;
    }
}

// The routing table names these.
template void Editors::handleEditorIndex<ItemRecord>(Session*, PacketReader&);
template void Editors::handleEditRecord<ItemRecord>(Session*, PacketReader&);
template void Editors::handleSaveRecord<ItemRecord>(Session*, PacketReader&);
// The template bodies live in this .cpp, so other files can link only to the types instantiated
// here. `storeRecord` needs no line, being used only in this file.
template void Editors::handleEditorIndex<NpcRecord>(Session*, PacketReader&);
template void Editors::handleEditRecord<NpcRecord>(Session*, PacketReader&);
template void Editors::handleSaveRecord<NpcRecord>(Session*, PacketReader&);
template void Editors::handleEditorIndex<ShopRecord>(Session*, PacketReader&);
template void Editors::handleEditRecord<ShopRecord>(Session*, PacketReader&);
template void Editors::handleSaveRecord<ShopRecord>(Session*, PacketReader&);
template void Editors::handleEditorIndex<SpellRecord>(Session*, PacketReader&);
template void Editors::handleEditRecord<SpellRecord>(Session*, PacketReader&);
template void Editors::handleSaveRecord<SpellRecord>(Session*, PacketReader&);

} // namespace tolvar::server
