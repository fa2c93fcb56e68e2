// Accounts and characters: everything before a character enters the game.

#include "Accounts.h"

#include "ContentPackets.h"
#include "app/ServerLog.h"
#include "net/PacketWriter.h"
#include "protocol/RecordFields.h"
#include "world/WorldBuilder.h"

#include <QRandomGenerator>

namespace tolvar::server {

namespace {

// Counted per session, whatever account names were tried. The throttle counts separately, by name.
constexpr int MAX_FAILED_LOGINS = 5;
constexpr int MAX_PASSWORD_LENGTH = 64;
constexpr int MAX_TYPED_TEXT = 255; // longer fields are garbage, not typing

// Space counts as printable here; control characters and everything beyond ASCII do not. Empty
// text passes, so callers test the length themselves.
bool printableAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    return true;
}

// Spaces inside a name are allowed, as in "Old Tom", but not at either end.
bool validAccountName(const QString& name) {
    return name.size() >= 2 && name.size() <= NAME_LENGTH && printableAscii(name) &&
           name == name.trimmed();
}

bool validPassword(const QString& password) {
    return password.size() >= 2 && password.size() <= MAX_PASSWORD_LENGTH;
}

// Character names are single words: chat commands and private messages
// take the name as the first word of a line.
bool validCharacterName(const QString& name) {
    if (name.size() < 2 || name.size() > NAME_LENGTH)
        return false;
    // The ranges are spelled out because QChar's own letter test would also accept letters of
    // other scripts.
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                        (u >= '0' && u <= '9') || u == '_' || u == '-';
        if (!ok)
            return false;
    }
    return true;
}

QByteArray randomSalt() {
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return salt;
}

} // namespace

// Hands work to digests_ and later calls done with its result. If the guard refuses the address or
// the job cannot be queued, the player is alerted and done never runs, so whatever must follow the
// digest belongs in done.
void Accounts::runDigest(Session* s, std::function<QByteArray()> work,
                         std::function<void(Session*, const QByteArray&)> done) {
    if (!guard_.allowAttempt(s->address(), now())) {
        // Each refusal is answered, but the guard decides which ones reach the log.
        if (guard_.shouldLogRefusal(s->address(), now()))
            qCWarning(lcServer).noquote()
                << "too many log-in attempts from" << s->address().toString();
        sendAlert(s, QStringLiteral("Too many log-in attempts. Please wait a minute and try "
                                    "again."));
        return;
    }
    // The callback keeps the id, not the pointer, because the session may be gone by the time the
    // result arrives. It is looked up again and skipped when missing or closing. This is why the
    // done functions take a session as parameter instead of capturing the old one.
    const quint64 id = s->id();
    const bool queued =
        digests_.submit(id, std::move(work), [this, id, done](const QByteArray& result) {
            Session* session = players_.session(id);
            if (session && !session->isClosing())
                done(session, result);
        });
    if (!queued)
        sendAlert(s, QStringLiteral("The server is busy, try again in a moment."));
}

namespace {

// The database failed: the player is told so, never that their input was
// wrong; the store has logged the failure and what it stopped.
const QString DATABASE_DOWN =
    QStringLiteral("The server cannot reach its database right now. Please try again in a moment.");
const QString CHARACTER_UNREADABLE = QStringLiteral(
    "The server cannot load your character right now. Please try again in a moment.");

// True when the store took the write; otherwise the player is alerted: of
// the database when it failed, with the refusal when it declined.
bool alertUnlessWritten(Session* s, const StoreWrite& written, const QString& refusal) {
    if (written)
        return true;
    sendAlert(s, written.failed() ? DATABASE_DOWN : refusal);
    return false;
}

} // namespace

void Accounts::handleCreateAccount(Session* s, PacketReader& r) {
    const QString name = r.text(MAX_TYPED_TEXT).trimmed();
    const QString password = r.text(MAX_TYPED_TEXT).trimmed();
    // The fields are read first and judged together here. The other handlers follow the same
    // pattern, and none uses a value before checked() has accepted the packet.
    if (!checked(s, r))
        return;
    if (!validAccountName(name)) {
        sendAlert(s, QStringLiteral("Account names must be 2 to 20 printable characters."));
        return;
    }
    if (!validPassword(password)) {
        sendAlert(s, QStringLiteral("Passwords must be 2 to 64 characters long."));
        return;
    }
    // Looking the name up first spares a digest for one already taken. It does not reserve the
    // name: another session can create it while the digest runs, so the result of create() is
    // tested as well.
    const StoreRead<Account> existing = accounts_->find(name);
    if (existing.failed()) {
        sendAlert(s, DATABASE_DOWN);
        return;
    }
    if (existing) {
        sendAlert(s, QStringLiteral("That account name is taken."));
        return;
    }
    const int iterations = options_.passwordIterations;
    // The job can return only a QByteArray, so the whole PasswordDigest travels in this shared
    // object. Both lambdas hold it, and the job fills it before done reads it. The empty array the
    // job returns carries no meaning.
    auto digest = std::make_shared<PasswordDigest>();
    runDigest(
        s,
        [password, iterations, digest, derive = options_.deriveKey] {
            *digest = hashPassword(password, iterations, derive);
            return QByteArray();
        },
        [this, name, digest](Session* s, const QByteArray&) {
            if (!alertUnlessWritten(s, accounts_->create(name, *digest),
                                    QStringLiteral("That account name is taken.")))
                return;
            qCInfo(lcServer).noquote() << s->peer() << "created account" << name;
            sendAlert(s, QStringLiteral("Your account has been created. You can log in now."));
        });
}

void Accounts::handleDeleteAccount(Session* s, PacketReader& r) {
    const QString name = r.text(MAX_TYPED_TEXT).trimmed();
    const QString password = r.text(MAX_TYPED_TEXT).trimmed();
    if (!checked(s, r) || !admitPasswordCheck(s, name))
        return;
    const StoreRead<Account> account = accounts_->find(name);
    if (account.failed()) {
        sendAlert(s, DATABASE_DOWN);
        return;
    }
    const PasswordDigest stored = digestToCheck(account);
    // 0 marks a name without an account. The digest check still runs for it, and done refuses it
    // whatever that check says.
    const qint64 id = account ? account->id : 0;
    runDigest(
        s,
        [password, stored, derive = options_.deriveKey] {
            // The array serves as a yes or no: "1" when the password matches, empty when it does
            // not.
            return verifyPassword(password, stored, derive) ? QByteArray("1") : QByteArray();
        },
        [this, id, name](Session* s, const QByteArray& ok) {
            if (id == 0 || ok.isEmpty()) {
                refusePassword(s, name, QStringLiteral("Too many failed attempts."));
                return;
            }
            throttle_.succeeded(name);
            // This is tested after the digest, because someone may log in to the account while it
            // runs, and after the password is proved, so that others do not learn who is online.
            // Unlike the test in handleLogin(), it also counts s itself and sessions that are
            // closing.
            for (Session* other : players_.sessions()) {
                if (other->accountId == id) {
                    sendAlert(s, QStringLiteral("That account is logged in right now."));
                    return;
                }
            }
            if (!alertUnlessWritten(s, accounts_->remove(id),
                                    QStringLiteral("The account could not be deleted.")))
                return;
            qCInfo(lcServer).noquote() << s->peer() << "deleted account" << id;
            sendAlert(s, QStringLiteral("Your account and its characters have been deleted."));
        });
}

void Accounts::handleLogin(Session* s, PacketReader& r) {
    const QString name = r.text(MAX_TYPED_TEXT).trimmed();
    const QString password = r.text(MAX_TYPED_TEXT).trimmed();
    const qint64 major = r.integer(-32768, 32767);
    const qint64 minor = r.integer(-32768, 32767);
    const qint64 revision = r.integer(-32768, 32767);
    if (!checked(s, r))
        return;
    // An unsuitable client is turned away before the throttle, the database and the digest are
    // involved. All three numbers must match exactly; a newer revision is refused like an older
    // one.
    if (major != VERSION_MAJOR || minor != VERSION_MINOR || revision != VERSION_REVISION) {
        sendAlert(s, QStringLiteral("This server needs client version %1.%2.%3.")
                         .arg(VERSION_MAJOR)
                         .arg(VERSION_MINOR)
                         .arg(VERSION_REVISION));
        return;
    }
    if (!admitPasswordCheck(s, name))
        return;
    const StoreRead<Account> account = accounts_->find(name);
    if (account.failed()) {
        sendAlert(s, DATABASE_DOWN);
        return;
    }
    const PasswordDigest stored = digestToCheck(account);
    const qint64 id = account ? account->id : 0;
    // A digest of fewer rounds than the server now asks is replaced, in the
    // same job, once the password has been proved.
    const int iterations = options_.passwordIterations;
    // Its digest stays empty unless the job hashes again, and done uses that as the sign that
    // there is something to store. With 1000 rounds stored and 2000 asked, a right password fills
    // it; with 2000 stored, it stays empty.
    auto fresh = std::make_shared<PasswordDigest>();
    runDigest(
        s,
        [password, stored, iterations, fresh, derive = options_.deriveKey] {
            if (!verifyPassword(password, stored, derive))
                return QByteArray();
            if (stored.iterations < iterations)
                *fresh = hashPassword(password, iterations, derive);
            return QByteArray("1");
        },
        [this, id, fresh, name](Session* s, const QByteArray& ok) {
            // The account is read again because it may have been deleted or changed while the
            // digest ran. For id 0 the read is skipped and an empty result takes its place, which
            // leads to the same refusal as a wrong password.
            const StoreRead<Account> account = id ? accounts_->findById(id) : StoreRead<Account>();
            if (account.failed()) {
                sendAlert(s, DATABASE_DOWN);
                return;
            }
            if (!account || ok.isEmpty()) {
                qCInfo(lcServer).noquote() << s->peer() << "failed log-in";
                refusePassword(s, name, QStringLiteral("Too many failed log-ins."));
                return;
            }
            throttle_.succeeded(name);
            // Asked only once the password is proved, so a stranger trying names is not told which
            // accounts are banned. A failed read stops the log-in instead of passing for "not
            // banned".
            const StoreRead<bool> banned = accounts_->banned(account->name);
            if (banned.failed()) {
                sendAlert(s, DATABASE_DOWN);
                return;
            }
            if (*banned) {
                sendAlert(s, QStringLiteral("This account is banned from the server."));
                return;
            }
            // Closing sessions are passed over, so a player whose old connection is still shutting
            // down can log in again.
            for (Session* other : players_.sessions()) {
                if (other != s && other->accountId == account->id && !other->isClosing()) {
                    sendAlert(s, QStringLiteral("That account is already logged in."));
                    return;
                }
            }
            // A failed write is logged but does not stop the log-in, since the password was
            // already proved against the stored digest.
            if (!fresh->digest.isEmpty()) {
                if (accounts_->setPassword(account->id, *fresh))
                    qCInfo(lcServer).noquote() << "re-hashed the password of" << account->name
                                               << "with" << fresh->iterations << "rounds";
                else
                    qCWarning(lcServer).noquote()
                        << "could not store the re-hashed password of" << account->name;
            }
            // The session changes only after the last possible refusal, so a rejected attempt
            // leaves its stage and account untouched. sendCharacterList() reads accountId, so it
            // has to come after these lines.
            s->stopLoginDeadline();
            s->stage = Stage::Account;
            s->accountId = account->id;
            s->accountName = account->name;
            s->access = account->access;
            s->failedLogins = 0;
            qCInfo(lcServer).noquote() << s->peer() << "logged in as" << account->name;
            sendCharacterList(s);
        });
}

bool Accounts::admitPasswordCheck(Session* s, const QString& name) {
    // lockedFor() gives the time left in milliseconds, with 0 for a name that is not locked.
    if (throttle_.lockedFor(name) == 0)
        return true;
    // The password is not checked: the answer is the same whether or not it
    // is right.
    sendAlert(s, QStringLiteral("Too many failed log-ins for this account. Please try again "
                                "later."));
    return false;
}

// For an unknown name this makes up a digest with a fresh salt and the server's current number of
// rounds, so the key derivation runs as it would for a real account. Callers must still refuse by
// id and not rely on the comparison alone.
PasswordDigest Accounts::digestToCheck(const StoreRead<Account>& account) const {
    return account
               ? account->password
               : PasswordDigest{randomSalt(), options_.passwordIterations, QByteArray(32, '\0')};
}

void Accounts::refusePassword(Session* s, const QString& name, const QString& lastAnswer) {
    // The name is cut to 40 characters because log-in and deletion do not validate it, so it may
    // be far longer than a real one. Adding 999 rounds the time up to whole seconds: 1500 ms is
    // logged as 2 s, and 1 ms as 1 s instead of 0.
    if (throttle_.failed(name))
        qCWarning(lcServer).noquote() << "account name" << name.left(40) << "locked for"
                                      << (throttle_.lockedFor(name) + 999) / 1000
                                      << "s after failed log-ins, the last from" << s->peer();
    // Refusals one to four get the general answer below, which does not say whether the name or
    // the password was wrong; the fifth ends the connection. Only a completed log-in resets the
    // count, so deleting an account with the right password does not.
    if (++s->failedLogins >= MAX_FAILED_LOGINS) {
        disconnectWithAlert(s, lastAnswer);
        return;
    }
    sendAlert(s, QStringLiteral("Wrong account name or password."));
}

void Accounts::sendCharacterList(Session* s) {
    std::array<CharacterSlotRecord, MAX_CHARS> listed;
    const CharacterList stored = characters_->list(s->accountId);
    // Never an empty list for one that cannot be read.
    if (stored.failed) {
        sendAlert(s, DATABASE_DOWN);
        return;
    }
    // Index k stands for slot k + 1.
    for (std::size_t k = 0; k < listed.size(); ++k) {
        // A free slot goes as blank texts and level 0.
        if (const std::optional<CharacterRecord>& c = stored[k]) {
            // A character whose class has no definition is still listed, with a blank class name.
            // It is enterGame() that turns it away.
            const ClassDef* cls = content_->classDef(c->classNumber);
            listed[k] = {c->name, cls ? cls->name : QString(), c->level};
        }
    }
    s->send(characterListPacket(listed));
}

// Builds the class list both for character creation and for entering the game; only the message
// number differs. The count goes first, so the reader knows how many groups of fields follow.
QByteArray Accounts::classesPacket(ServerMsg number) const {
    PacketWriter w(number);
    w.add(content_->classes().size());
    // The definitions as they are, not narrowed to the record's widths.
    struct WireClass {
        // A reference is enough, because each WireClass lives for one turn of the loop below,
        // shorter than the class it points to.
        const QString& Name;
        int Hp, Mp, Sp, Str, Def, Speed, Magi;
    };
    for (const ClassDef& c : content_->classes()) {
        const WireClass shown{c.name, c.hp, c.mp, c.sp, c.str, c.def, c.speed, c.magi};
        wire::ClassFields(shown, [&w](const auto& field) { w.add(field); });
    }
    return w.bytes();
}

void Accounts::handleRequestClassList(Session* s, PacketReader& r) {
    if (!checked(s, r))
        return;
    s->send(classesPacket(ServerMsg::NewCharacterClasses));
}

void Accounts::handleCreateCharacter(Session* s, PacketReader& r) {
    const QString name = r.text(MAX_TYPED_TEXT).trimmed();
    const int sex = int(r.integer(0, 1));
    const int classNumber = int(r.integer(1, content_->classes().size()));
    const int slot = int(r.integer(1, MAX_CHARS));
    // Later lines depend on this check: slot - 1 is used as an index and the result of classDef()
    // is dereferenced, both without another test.
    if (!checked(s, r))
        return;
    if (!validCharacterName(name)) {
        sendAlert(s,
                  QStringLiteral("Character names must be 2 to 20 letters, digits, '-' or '_'."));
        return;
    }
    const CharacterList mine = characters_->list(s->accountId);
    // When the first read failed, the second is skipped and an empty result stands in for it, so
    // the single test below covers both.
    const StoreRead<CharacterRecord> named =
        mine.failed ? StoreRead<CharacterRecord>() : characters_->findByName(name);
    if (mine.failed || named.failed()) {
        sendAlert(s, DATABASE_DOWN);
        return;
    }
    // Slot and name are tested separately so that the player hears which one is the problem.
    if (mine[slot - 1]) {
        sendAlert(s, QStringLiteral("That character slot is already in use."));
        return;
    }
    if (named) {
        sendAlert(s, QStringLiteral("That character name is taken."));
        return;
    }
    CharacterRecord c;
    c.accountId = s->accountId;
    c.slot = slot;
    c.name = name;
    c.classNumber = classNumber;
    c.sex = sex;
    c.level = 1;
    c.sprite = content_->classDef(classNumber)->sprite;
    c.map = START_MAP;
    c.x = START_X;
    c.y = START_Y;
    c.dir = DIR_DOWN;
    // The store has the last word. Both slot and name were free a moment ago, but names are shared
    // by all accounts, so a refusal here is reported as a taken name.
    if (!alertUnlessWritten(s, characters_->create(c),
                            QStringLiteral("That character name is taken.")))
        return;
    qCInfo(lcServer).noquote() << s->accountName << "created character" << name;
    sendCharacterList(s);
}

void Accounts::handleDeleteCharacter(Session* s, PacketReader& r) {
    const int slot = int(r.integer(1, MAX_CHARS));
    if (!checked(s, r))
        return;
    // The account comes from the session and the client supplies only the slot, so a player can
    // reach no one else's character. An empty slot is reported by the store and needs no read
    // beforehand.
    if (!alertUnlessWritten(s, characters_->remove(s->accountId, slot),
                            QStringLiteral("There is no character in that slot.")))
        return;
    qCInfo(lcServer).noquote() << s->accountName << "deleted the character in slot" << slot;
    sendCharacterList(s);
}

void Accounts::handleUseCharacter(Session* s, PacketReader& r) {
    const int slot = int(r.integer(1, MAX_CHARS));
    if (!checked(s, r))
        return;
    const CharacterList mine = characters_->list(s->accountId);
    if (mine.failed) {
        sendAlert(s, CHARACTER_UNREADABLE);
        return;
    }
    // The reference points into mine, which lives until this function returns and so stays valid
    // throughout enterGame().
    const std::optional<CharacterRecord>& c = mine[slot - 1];
    if (!c) {
        sendAlert(s, QStringLiteral("There is no character in that slot."));
        return;
    }
    enterGame(s, *c);
}

// Every refusal comes before seat(), so a failed entry takes no player slot and leaves the
// session's stage as it was. After that the session is filled, its place corrected, the client
// sent its data, the others told, and the map joined last.
void Accounts::enterGame(Session* s, const CharacterRecord& record) {
    // Player slots count from 1, which leaves 0 to mean that none is free.
    const int index = players_.freeIndex();
    if (index == 0) {
        sendAlert(s, QStringLiteral("The server is full. Please try again later."));
        return;
    }
    const ClassDef* cls = content_->classDef(record.classNumber);
    if (!cls) {
        sendAlert(s, QStringLiteral("That character cannot be used on this server."));
        return;
    }
    // Never half a character: one whose inventory or spells cannot be read
    // whole does not enter, so nothing saves it as it was read.
    CharacterRecord whole = record;
    if (!characters_->loadInventory(whole)) {
        sendAlert(s, CHARACTER_UNREADABLE);
        return;
    }
    players_.seat(index, s);
    s->playerIndex = index;
    s->stage = Stage::InGame;
    s->character = whole;
    s->pendingMapChecks = 0;
    // A reference, so the corrections below reach the session's own character and not just a local
    // copy.
    CharacterRecord& c = s->character;
    // A saved place can become invalid when its map no longer exists. Map and position are
    // replaced together, because coordinates mean little on a different map.
    if (!world_->exists(c.map) || !IsOnMap(c.x, c.y)) {
        c.map = START_MAP;
        c.x = START_X;
        c.y = START_Y;
    }
    // The range test relies on DIR_UP being the lowest direction and DIR_RIGHT the highest.
    if (c.dir < DIR_UP || c.dir > DIR_RIGHT)
        c.dir = DIR_DOWN;
    play_.startPlay(s);
    qCInfo(lcServer).noquote() << s->accountName << "entered the game as" << c.name << "in slot"
                               << index;

    // The player's index goes first and JoinGame last, so the client holds its own state and the
    // content definitions before it is told to enter.
    s->send(PacketWriter(ServerMsg::LoginAccepted).add(index).bytes());
    s->send(inventoryPacket(c.inventory));
    play_.sendWorn(s);
    play_.sendVitals(s);
    play_.sendStats(s);
    s->send(contentPackets());
    extensions_.sendItemDetails(s);
    s->send(PacketWriter(ServerMsg::JoinGame).bytes());

    // Seating this player may have raised the highest index in use, so everyone is told, the
    // newcomer included. The joining line further down leaves the newcomer out.
    players_.sendToAll(players_.highIndexPacket());
    sendChat(s, QStringLiteral("Message of the day: ") + chat_.motd(), chatcolour::Motd);
    players_.sendToAll(PacketWriter(ServerMsg::ChatText27)
                           .add(c.name + QStringLiteral(" has joined Tolvar."))
                           .add(chatcolour::JoinLeave)
                           .bytes(),
                       s);
    // Uses the corrected place, not the one in the stored record.
    movement_.joinMap(s, c.map, c.x, c.y);
}

// The same for every player who enters until an editor changes a record,
// so it is built once, not a few hundred packets for each entry.
const QByteArray& Accounts::contentPackets() {
    // The buffer is reused while the content revision is unchanged. The returned reference is to
    // the member itself, so it shows new bytes after a later rebuild.
    if (!contentPackets_.isEmpty() && contentPacketsRevision_ == content_->revision())
        return contentPackets_;
    contentPackets_.clear();
    contentPacketsRevision_ = content_->revision();
    // Unused records stay blank on the client as they are here.
    for (int n = 1; n <= MAX_ITEMS; ++n)
        if (const ItemRecord* item = content_->item(n))
            contentPackets_ += updateItemPacket(n, *item);
    for (int n = 1; n <= MAX_NPCS; ++n)
        if (const NpcRecord* npc = content_->npc(n))
            contentPackets_ += updateNpcPacket(n, *npc);
    for (int n = 1; n <= MAX_SHOPS; ++n)
        if (const ShopRecord* shop = content_->shop(n))
            contentPackets_ += updateShopPacket(n, *shop);
    for (int n = 1; n <= MAX_SPELLS; ++n)
        if (const SpellRecord* spell = content_->spell(n))
            contentPackets_ += updateSpellPacket(n, *spell);
    // The class list is added even when no other record exists, so a built buffer is never empty
    // and the test at the top can take empty to mean not yet built.
    contentPackets_ += classesPacket(ServerMsg::ClassList);
    return contentPackets_;
}

void Accounts::leaveGame(Session* s) {
    // Saving and leaving the party come first, while the session still has its player slot.
    play_.saveCharacter(s);
    party_.leaveParty(s);
    // Kept in a local because playerIndex is cleared before the PlayerLeft packet needs it.
    const int index = s->playerIndex;
    // A target names a player slot: kept, it would name whoever takes the
    // slot next.
    for (Session* other : players_.playersInGame())
        if (other->character.target.kind == TARGET_PLAYER && other->character.target.index == index)
            other->character.target = {};
    // The slot is released before the highest index is sent, so the others get the value without
    // this player. The character itself stays in the session, and the log line and farewell below
    // still take the name from it.
    players_.unseat(s);
    s->stage = Stage::Connected;
    s->playerIndex = 0;
    qCInfo(lcServer).noquote() << s->character.name << "left the game";
    players_.sendToAll(PacketWriter(ServerMsg::PlayerLeft).add(index).bytes(), s);
    players_.sendToAll(players_.highIndexPacket(), s);
    players_.sendToAll(PacketWriter(ServerMsg::ChatText27)
                           .add(s->character.name + QStringLiteral(" has left Tolvar."))
                           .add(chatcolour::JoinLeave)
                           .bytes(),
                       s);
}

} // namespace tolvar::server
