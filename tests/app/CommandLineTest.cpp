/*
 * Checks ParseCommandLine, which takes an argument list, a default folder and a password, and
 * gives back an action with either options or a message. A table of server addresses covers how
 * one value splits into host, port and TLS flag; single tests cover the defaults, the other
 * options, refusals and the help text. The last test starts the built program as a child process
 * and looks at its exit code and output. The tests share no state, so they can run in any order.
 */
#include "shell/CommandLine.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace tolvar {
namespace {

// One row of the server table. When ok is false the test compares neither host, port nor secure.
struct ServerCase {
    const char* argument;
    bool ok;
    const char* host;
    int port;
    bool secure = false;
};

// GoogleTest finds this through the namespace of ServerCase, so it has to stay beside the struct.
// Failures then show the argument text instead of raw bytes.
void PrintTo(const ServerCase& c, std::ostream* os) {
    *os << '"' << c.argument << '"';
}

class ServerOption : public ::testing::TestWithParam<ServerCase> {};

TEST_P(ServerOption, SplitsHostAndPort) {
    const ServerCase& c = GetParam();
    const CommandLine cmd =
        ParseCommandLine({"tolvar", "--server", QString::fromUtf8(c.argument)}, "/prog", {});
    // A refused address must carry a message. The return keeps the option checks below away from a
    // failed parse.
    if (!c.ok) {
        EXPECT_EQ(cmd.Action, CommandLineAction::Fail);
        EXPECT_FALSE(cmd.Message.isEmpty());
        return;
    }
    ASSERT_EQ(cmd.Action, CommandLineAction::Run) << cmd.Message.toStdString();
    EXPECT_EQ(cmd.Options.ServerHost, QString::fromUtf8(c.host));
    // Ports 1 and 65535 pass, 0 and 65536 fail. A colon with nothing after it fails too, rather
    // than falling back to 9409.
    EXPECT_EQ(cmd.Options.ServerPort, c.port);
    EXPECT_EQ(cmd.Options.ServerSecure, c.secure);
    // Naming a server switches the saved one off; Defaults shows the flag set without --server.
    EXPECT_FALSE(cmd.Options.UseSavedServer);
}

// The host is not judged here: it goes through the same address check as
// the built-in one when the client starts ("300.1.1.1" is refused there).
INSTANTIATE_TEST_SUITE_P(
    Table, ServerOption,
    ::testing::Values(
        ServerCase{"10.0.0.2", true, "10.0.0.2", 9409},
        ServerCase{"10.0.0.2:7000", true, "10.0.0.2", 7000},
        ServerCase{"localhost:1", true, "localhost", 1},
        ServerCase{"localhost:65535", true, "localhost", 65535},
        ServerCase{"http://game.example.org", true, "http://game.example.org", 9409},
        ServerCase{"http://game.example.org:9500", true, "http://game.example.org", 9500},
        ServerCase{"300.1.1.1", true, "300.1.1.1", 9409},
        ServerCase{"Localhost", true, "Localhost", 9409}, ServerCase{"10.0.0.2:", false, "", 0},
        ServerCase{"10.0.0.2:0", false, "", 0}, ServerCase{"10.0.0.2:65536", false, "", 0},
        ServerCase{"10.0.0.2:99999999999", false, "", 0},
        // TLS, on its own port unless one is given.
        ServerCase{"tls://10.0.0.2", true, "10.0.0.2", 9410, true},
        ServerCase{"TLS://localhost:7000", true, "localhost", 7000, true},
        ServerCase{"tls://http://game.example.org", true, "http://game.example.org", 9410, true},
        ServerCase{"tls://", false, "", 0}, ServerCase{"tls://10.0.0.2:0", false, "", 0}));

TEST(CommandLine, Defaults) {
    const CommandLine cmd = ParseCommandLine({"tolvar"}, "/prog", {});
    ASSERT_EQ(cmd.Action, CommandLineAction::Run);
    EXPECT_EQ(cmd.Options.ServerHost, "127.0.0.1");
    EXPECT_EQ(cmd.Options.ServerPort, 9409);
    EXPECT_TRUE(cmd.Options.UseSavedServer);
    // Both folders fall back to the second argument of the parser.
    EXPECT_EQ(cmd.Options.DataDir, "/prog");
    EXPECT_EQ(cmd.Options.CacheDir, "/prog");
    EXPECT_TRUE(cmd.Options.User.isEmpty());
    // Zero means no character was chosen: --character 0 is refused, so it cannot be asked for.
    EXPECT_EQ(cmd.Options.Character, 0);
    EXPECT_FALSE(cmd.Options.AutoLogin());
}

TEST(CommandLine, FoldersUserAndCharacter) {
    const CommandLine cmd = ParseCommandLine(
        {"tolvar", "--data-dir", "/d", "--cache-dir", "/c", "--user", "Arn", "--character", "3"},
        "/prog", "pw");
    ASSERT_EQ(cmd.Action, CommandLineAction::Run);
    EXPECT_EQ(cmd.Options.DataDir, "/d");
    EXPECT_EQ(cmd.Options.CacheDir, "/c");
    EXPECT_EQ(cmd.Options.User, "Arn");
    EXPECT_EQ(cmd.Options.Character, 3);
    // The password comes in as the third argument, apart from the argument list.
    EXPECT_EQ(cmd.Options.Password, "pw");
    EXPECT_TRUE(cmd.Options.AutoLogin());
}

// Each list has one fault. For --character, 0 and 4 are refused, while the test above accepts 3.
TEST(CommandLine, RefusesWhatItCannotUse) {
    for (const QStringList& args : QList<QStringList>{
             {"tolvar", "--character", "0"},
             {"tolvar", "--character", "4"},
             {"tolvar", "--character", "two"},
             {"tolvar", "--password", "pw"}, // never from the command line
             {"tolvar", "--server"},
             {"tolvar", "--data-dir", ""},
             {"tolvar", "stray"},
         }) {
        const CommandLine cmd = ParseCommandLine(args, "/prog", {});
        EXPECT_EQ(cmd.Action, CommandLineAction::Fail) << args.join(' ').toStdString();
        EXPECT_FALSE(cmd.Message.isEmpty());
    }
}

TEST(CommandLine, HelpNamesEveryOption) {
    const CommandLine cmd = ParseCommandLine({"/usr/bin/tolvar", "--help"}, "/prog", {});
    ASSERT_EQ(cmd.Action, CommandLineAction::ShowHelp);
    for (const char* option : {"--help", "--version", "--server", "--data-dir", "--cache-dir",
                               "--user", "--character", "TOLVAR_PASSWORD"})
        EXPECT_TRUE(cmd.Message.contains(QLatin1String(option))) << option;
    // The first argument is a full path, yet the usage line shows the bare program name.
    EXPECT_TRUE(cmd.Message.startsWith("Usage: tolvar"));
}

// The program itself answers --version and --help without a display, and
// refuses bad arguments with a message and a failure status.
TEST(Program, VersionHelpAndBadArguments) {
    const QString program = QStringLiteral(TOLVAR_CLIENT_PROGRAM);
    // Runs the program once, overwrites out and err, and returns the exit code.
    auto run = [&](const QStringList& args, QByteArray& out, QByteArray& err) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both variables must go before start, or the child could pass by using a display or a
        // chosen platform plugin.
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        p.setProcessEnvironment(env);
        p.start(program, args);
        // Also false when the program could not start. An ASSERT would not compile here, as it
        // returns void from a lambda that returns int.
        EXPECT_TRUE(p.waitForFinished(10000))
            << program.toStdString() << ": " << p.errorString().toStdString();
        out = p.readAllStandardOutput();
        err = p.readAllStandardError();
        return p.exitCode();
    };
    QByteArray out, err;
    EXPECT_EQ(run({"--version"}, out, err), 0);
    // Compared whole, newline included, so a new version number has to be entered here as well.
    EXPECT_EQ(out, "tolvar 4.0.0\n");
    EXPECT_EQ(run({"--help"}, out, err), 0);
    EXPECT_TRUE(out.contains("--server <HOST[:PORT]>"));
    EXPECT_NE(run({"--character", "9"}, out, err), 0);
    EXPECT_TRUE(err.contains("--character"));
}

} // namespace
} // namespace tolvar
