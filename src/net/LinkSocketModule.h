#pragma once

#include "LinkSocket.h"

#include <QString>

#include <memory>

namespace tolvar {

// Where the program looks for the socket module: lib/tolvar/ beside the
// program's bin/ folder, in the build tree as in an installed prefix.
QString DefaultLinkSocketModule();

// Loads the module at that path (once; it stays loaded) and makes a socket.
// On failure, null and a message for the user in `fault`.
std::unique_ptr<LinkSocket> CreateLinkSocket(const QString& modulePath, LinkSocketEvents& events,
                                             QString& fault);

} // namespace tolvar
