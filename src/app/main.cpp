#include "shell/Client.h"
#include "shell/ClientSettings.h"
#include "shell/CommandLine.h"
#include "shell/DisplayScale.h"
#include "shell/GameStyle.h"
#include "shell/MessageBoxPrompter.h"

#include <QApplication>
#include <QSettings>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    // --help, --version and bad arguments are answered before any window
    // system is needed.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString password = qEnvironmentVariable(tolvar::PASSWORD_VARIABLE);
    const tolvar::CommandLine early = tolvar::ParseCommandLine(arguments, QString(), password);
    switch (early.Action) {
    case tolvar::CommandLineAction::ShowHelp:
    case tolvar::CommandLineAction::ShowVersion:
        std::fputs(qPrintable(early.Message + QLatin1Char('\n')), stdout);
        return 0;
    case tolvar::CommandLineAction::Fail:
        std::fputs(qPrintable(early.Message + QLatin1Char('\n')), stderr);
        return 2;
    case tolvar::CommandLineAction::Run:
        break;
    }

    QCoreApplication::setOrganizationName(QStringLiteral("Tolvar"));
    QCoreApplication::setApplicationName(QStringLiteral("tolvar"));
    {
        // The factor must be known before the application object exists.
        QSettings store;
        tolvar::ClientSettings settings(store);
        const int scale = tolvar::ChooseScale(early.Options.Scale, settings.Scale(), [&] {
            return tolvar::ProbeAvailableArea(argc, argv);
        });
        if (early.Options.Scale != 0)
            settings.SetScale(scale);
        tolvar::ApplyScale(scale);
    }
    QApplication app(argc, argv);
    // Closing a dialog or a menu window must not end the program; only the
    // shutdown routine does.
    QApplication::setQuitOnLastWindowClosed(false);
    // Again, now that the program's folder is known for the folder defaults.
    const tolvar::CommandLine cmd =
        tolvar::ParseCommandLine(arguments, QCoreApplication::applicationDirPath(), password);

    tolvar::ApplyGameStyle(cmd.Options.DataDir);
    QSettings settings;
    tolvar::MessageBoxPrompter prompter;
    // The process ends at once, from wherever the shutdown is called (deep
    // inside the game loop, a handler or a click): nothing may run after it.
    tolvar::Client client(cmd.Options, prompter, settings, [](int code) {
        std::fflush(nullptr);
        std::_Exit(code);
    });
    client.StartClient();
    return QApplication::exec();
}
