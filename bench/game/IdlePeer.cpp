// Listens on the given port, logs one client in with a scripted world and
// then answers nothing more. Prints "ready PORT" once it listens.

#include "support/ScriptedPeer.h"
#include "support/WorldScript.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace tolvar::testing;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ScriptedPeer peer;
    QTextStream(stdout) << "ready " << peer.port() << Qt::endl;
    peer.onPacket = [&](const QByteArray& p) {
        if (p.startsWith("4\x01"))
            peer.send(CharacterListPacket());
        else if (p.startsWith("7\x01"))
            peer.send(EnterGamePackets() + CheckForMapPacket(1, 1));
        else if (p == "27\x01y")
            peer.send(MapDataPacket(1, 1) + MapContentsAndDonePackets());
        else if (p == "27")
            peer.send(MapContentsAndDonePackets());
    };
    return app.exec();
}
