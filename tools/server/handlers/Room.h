#pragma once

#include "Extensions.h"
#include "Players.h"
#include "app/ServerOptions.h"
#include "rules/Clock.h"
#include "rules/GameRules.h"
#include "rules/Random.h"
#include "storage/AccountStore.h"
#include "storage/CharacterStore.h"
#include "storage/ContentStore.h"
#include "world/AssetManifest.h"
#include "world/GameContent.h"
#include "world/GameTick.h"
#include "world/World.h"

namespace tolvar::server {

// What the server shares among its rooms: the settings, the clock, the
// players, the world and content in play, and the stores. The composition
// root (GameServer) owns each of these and outlives every room.
struct Services {
    const ServerOptions& options;
    const GameRules& rules;
    const Clock& clock;
    Random& random;
    Players& players;
    const AssetManifest& assets;
    GameContent& content;
    World& world;
    GameTick& tick;
    AccountStore& accounts;
    CharacterStore& characters;
    ContentStore& contentStore;
    Extensions& extensions;
};

// A room of the server: a group of handlers and the state only they use,
// with the shared services at hand.
class Room {
protected:
    explicit Room(const Services& sv)
        : options_(sv.options), rules_(sv.rules), clock_(sv.clock), random_(sv.random),
          players_(sv.players), assets_(sv.assets), content_(&sv.content), world_(&sv.world),
          tick_(&sv.tick), accounts_(&sv.accounts), characters_(&sv.characters),
          contentStore_(&sv.contentStore), extensions_(sv.extensions) {}

    qint64 now() const { return clock_.now(); }

    // The player of that name in the game; nullptr, with the asker told so,
    // when there is none.
    Session* playerOnline(Session* s, const QString& name) const {
        Session* target = players_.playerByName(name);
        if (!target)
            sendChat(s, QStringLiteral("%1 is not online.").arg(name.left(NAME_LENGTH)),
                     chatcolour::Refusal);
        return target;
    }

    const ServerOptions& options_;
    const GameRules& rules_;
    const Clock& clock_;
    Random& random_;
    Players& players_;
    const AssetManifest& assets_;
    GameContent* content_;
    World* world_;
    GameTick* tick_;
    AccountStore* accounts_;
    CharacterStore* characters_;
    ContentStore* contentStore_;
    Extensions& extensions_;
};

} // namespace tolvar::server
