#include "Handlers.h"

#include "FieldChecks.h"
#include "data/GameState.h"
#include "protocol/RecordFields.h"

#include <vector>

namespace tolvar {

namespace {

// Reads the class count and the eight fields of each class. False when the
// packet is malformed; `classes` then holds nothing of use.
bool ReadClasses(FieldReader& f, bool trimNames, std::vector<ClassRecord>& classes) {
    const int count = f.U8(1);
    if (!f.ok() || !f.expectAtLeast(1 + 8 * count))
        return false;
    classes.assign(static_cast<std::size_t>(count), ClassRecord{});
    RecordFieldReader read{f, 2, trimNames};
    for (ClassRecord& r : classes)
        wire::ClassFields(r, read);
    return f.ok();
}

// The old list goes whole, so a shorter list leaves no trace of the longer one.
void StoreClasses(GameState& state, const std::vector<ClassRecord>& classes) {
    state.ClassCount = static_cast<std::uint8_t>(classes.size());
    state.Classes.rebuild(state.ClassCount);
    for (int c = 1; c <= state.ClassCount; ++c)
        state.Classes[c] = classes[static_cast<std::size_t>(c - 1)];
}

} // namespace

bool HandleAlert(HandlerContext& ctx, FieldReader& f) {
    const QString text = f.Text(1);
    if (!f.ok())
        return false;
    ctx.host.ShowAlert(text);
    return true;
}

bool HandleCharacterList(HandlerContext& ctx, FieldReader& f) {
    QStringList lines;
    RecordFieldReader read{f, 1};
    for (int k = 1; k <= MAX_CHARS; ++k) {
        CharacterSlotRecord c;
        wire::CharacterSlotFields(c, read);
        if (TrimBlanks(c.Name).isEmpty())
            lines << QStringLiteral("Free Character Slot");
        else
            lines << c.Name + QStringLiteral(" a level ") + QString::number(c.Level) +
                         QLatin1Char(' ') + c.ClassName;
    }
    if (!f.ok())
        return false;
    ctx.host.ShowCharacterList(lines);
    return true;
}

bool HandleLoginAccepted(HandlerContext& ctx, FieldReader& f) {
    const int index = fields::PlayerIndex(f, 1);
    if (!f.ok())
        return false;
    ctx.state.LocalPlayerIndex = index;
    ctx.host.ShowLoginAccepted();
    return true;
}

bool HandleNewCharacterClasses(HandlerContext& ctx, FieldReader& f) {
    std::vector<ClassRecord> classes;
    if (!ReadClasses(f, false, classes))
        return false;
    StoreClasses(ctx.state, classes);
    ctx.host.ShowNewCharacterClasses();
    return true;
}

bool HandleClassList(HandlerContext& ctx, FieldReader& f) {
    std::vector<ClassRecord> classes;
    if (!ReadClasses(f, true, classes))
        return false;
    StoreClasses(ctx.state, classes);
    return true;
}

bool HandleJoinGame(HandlerContext& ctx, FieldReader&) {
    ctx.state.GameRunning = true;
    // Returns only when the game ends: every later packet is dispatched
    // from inside this call.
    ctx.host.EnterGameAndRun();
    return true;
}

bool HandleChatText(HandlerContext& ctx, FieldReader& f) {
    const QString text = f.Text(1);
    const int colour = f.I16(2);
    if (!f.ok())
        return false;
    ctx.host.AppendChat(text, colour);
    return true;
}

} // namespace tolvar
