#include "data/Ports.h"
#include "shell/Client.h"
#include "shell/CommandLine.h"
#include "shell/DisplayScale.h"
#include "shell/GameStyle.h"
#include "shell/MessageBoxPrompter.h"

#include <QApplication>
#include <QSettings>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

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
    // The factor must be known before the application object exists. The
    // screen is asked of the application itself, made at 1x; only a screen
    // that fits a larger factor pays for a second one (a second connection to
    // the window system, the font set read again).
    // A factor from --scale holds for this run only; the setting stays as
    // Options has it.
    tolvar::ScaleInUse scale;
    {
        QSettings store;
        scale = tolvar::StartingScale(early.Options.Scale, store);
    }
    tolvar::ApplyScale(scale.Factor);
    // A copy: the first application takes the Qt options out of what it is
    // given, and a second one must still see them.
    std::vector<char*> firstArgs(argv, argv + argc);
    firstArgs.push_back(nullptr);
    int firstCount = argc;
    auto app = std::make_unique<QApplication>(firstCount, firstArgs.data());
    const tolvar::ScaleInUse fitted =
        tolvar::ScaleForScreen(scale, [] { return tolvar::AvailableArea(); });
    if (fitted.Factor != scale.Factor) {
        app.reset();
        tolvar::ApplyScale(fitted.Factor);
        app = std::make_unique<QApplication>(argc, argv);
    }
    scale = fitted;
    tolvar::NoteScaleInUse(scale);
    // Closing a dialog or a menu window must not end the program; only the
    // shutdown routine does.
    QApplication::setQuitOnLastWindowClosed(false);
    // Again, now that the program's folder is known for the folder defaults.
    const tolvar::CommandLine cmd =
        tolvar::ParseCommandLine(arguments, QCoreApplication::applicationDirPath(), password);

    tolvar::ApplyGameStyle(cmd.Options.DataDir, tolvar::StyleSheetTiming::FirstTurnOfTheLoop);
    QSettings settings;
    tolvar::MessageBoxPrompter prompter;
    // The process ends at once, from wherever the shutdown is called (deep
    // inside the game loop, a handler or a click): nothing may run after it.
    tolvar::Client client(cmd.Options, prompter, settings, [](int code) {
        std::fflush(nullptr);
        std::_Exit(code);
    });
    tolvar::WarnOfScaleTooLarge(scale, tolvar::AvailableArea() * scale.Factor, prompter);
    client.StartClient();
    return QApplication::exec();
}
