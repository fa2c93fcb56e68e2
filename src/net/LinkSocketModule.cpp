/*
 * Finds the socket module beside the program, loads it and has its exported function make the
 * socket.
 */
#include "LinkSocketModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace tolvar {

// Needs the QCoreApplication to exist already, since the path starts from the program's own
// folder.
QString DefaultLinkSocketModule() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" TOLVAR_LINK_MODULE_FROM_BIN));
}

std::unique_ptr<LinkSocket> CreateLinkSocket(const QString& modulePath, LinkSocketEvents& events,
                                             QString& fault) {
    QLibrary library(modulePath);
    // Destroying the QLibrary leaves the module loaded: the sockets it made
    // run its code.
    const auto create =
        reinterpret_cast<CreateLinkSocketFunction>(library.resolve(CREATE_LINK_SOCKET_SYMBOL));
    // Null when the module did not load and also when it lacks the symbol; errorString() tells
    // which.
    if (!create) {
        fault = QStringLiteral("The client's network module could not be loaded, so it cannot "
                               "connect to the server. Reinstalling the game should mend it. (%1)")
                    .arg(library.errorString());
        return nullptr;
    }
    // Drops the message of an earlier failed attempt.
    fault.clear();
    return std::unique_ptr<LinkSocket>(create(events));
}

} // namespace tolvar
