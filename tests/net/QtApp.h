#pragma once

#include <QCoreApplication>

// Sockets and queued calls need an application object; one serves every test.
inline void EnsureCoreApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test_net";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}
