// An install into a temporary prefix, used as a player's machine would use
// it: the client finds its art under share/tolvar and keeps its map cache in
// the user's cache folder; the desktop entry and the AppStream metadata pass
// their validators.

#include "shell/AssetPaths.h"
#include "shell/CommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString APP_ID = QStringLiteral("org.example.Tolvar");

void EnsureApp() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test_install";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

// Runs a program to its end; its exit code, or -1 when it did not end.
int RunToEnd(const QString& program, const QStringList& args, QString* output = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool ended = p.waitForFinished(120000);
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    if (!ended) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureApp();
        prefix_ = new QTemporaryDir;
        QString log;
        const int code = RunToEnd(QStringLiteral(TOLVAR_CMAKE_COMMAND),
                                  {QStringLiteral("--install"), QStringLiteral(TOLVAR_BUILD_DIR),
                                   QStringLiteral("--prefix"), prefix_->path()},
                                  &log);
        installLog_ = new QString(QStringLiteral("exit %1\n").arg(code) + log);
        installed_ = code == 0;
    }
    static void TearDownTestSuite() {
        delete prefix_;
        delete installLog_;
    }
    void SetUp() override { ASSERT_TRUE(installed_) << installLog_->toStdString(); }

    static QString In(const QString& relative) { return QDir(prefix_->path()).filePath(relative); }

    static inline QTemporaryDir* prefix_ = nullptr;
    static inline QString* installLog_ = nullptr;
    static inline bool installed_ = false;
};

TEST_F(Installed, ProgramsArtMusicIconsAndDesktopFiles) {
    EXPECT_TRUE(QFileInfo(In("bin/tolvar")).isExecutable());
    EXPECT_TRUE(QFileInfo(In("bin/tolvar-server")).isExecutable());
    EXPECT_TRUE(QFileInfo(In("lib/tolvar/tolvar-link.so")).isFile());
    EXPECT_TRUE(QFileInfo(In("share/tolvar/gfx/manifest.json")).isFile());
    EXPECT_TRUE(QFileInfo(In("share/tolvar/gfx/interface/Menu.bmp")).isFile());
    EXPECT_TRUE(QFileInfo(In("share/tolvar/music/main.mid")).isFile());
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage icon(
            In(QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size) + APP_ID + ".png"));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
        EXPECT_TRUE(icon.hasAlphaChannel()) << size;
    }
    QString out;
    EXPECT_EQ(RunToEnd(QStringLiteral("desktop-file-validate"),
                       {In("share/applications/" + APP_ID + ".desktop")}, &out),
              0)
        << out.toStdString();
    EXPECT_EQ(RunToEnd(QStringLiteral("appstreamcli"),
                       {QStringLiteral("validate"), QStringLiteral("--no-net"),
                        In("share/metainfo/" + APP_ID + ".metainfo.xml")},
                       &out),
              0)
        << out.toStdString();
}

TEST_F(Installed, ClientPrintsItsVersion) {
    QString out;
    EXPECT_EQ(RunToEnd(In("bin/tolvar"), {QStringLiteral("--version")}, &out), 0);
    EXPECT_EQ(out, "tolvar 4.0.0\n");
}

// The installed layout: the data of the program's prefix, the map cache in
// the user's cache folder. From the build folder, both stay beside the
// program.
TEST_F(Installed, DataAndCacheFoldersFollowTheLayout) {
    const tolvar::ClientOptions installed =
        tolvar::ParseCommandLine({QStringLiteral("tolvar")}, In("bin"), QString()).Options;
    EXPECT_EQ(installed.DataDir, In("share/tolvar"));
    EXPECT_EQ(installed.CacheDir,
              QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/tolvar");
    for (const QString& picture : {tolvar::MENU_PICTURE, QStringLiteral("gfx/tiles1.bmp")})
        EXPECT_FALSE(QImage(tolvar::FindDataFile(installed.DataDir, picture)).isNull())
            << picture.toStdString();

    const QString build = QStringLiteral(TOLVAR_TEST_PROGRAM_DIR);
    const tolvar::ClientOptions beside =
        tolvar::ParseCommandLine({QStringLiteral("tolvar")}, build, QString()).Options;
    EXPECT_EQ(beside.DataDir, build);
    EXPECT_EQ(beside.CacheDir, build);
}

// The server alike: installed, its assets are the prefix's share/tolvar and
// its data the user's data folder; from the build folder both stay beside it.
TEST_F(Installed, ServerFoldersFollowTheLayout) {
    QTemporaryDir home;
    auto printed = [&](const QString& program) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        p.setProcessEnvironment(env);
        p.start(program, {QStringLiteral("--print-config")});
        EXPECT_TRUE(p.waitForFinished(20000));
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString installed = printed(In("bin/tolvar-server"));
    EXPECT_TRUE(installed.contains("\nassets = " + In("share/tolvar") + "\n"))
        << installed.toStdString();
    EXPECT_TRUE(installed.contains("\ndata = " + home.filePath("data/tolvar-server") + "\n"))
        << installed.toStdString();

    const QString build = QStringLiteral(TOLVAR_TEST_PROGRAM_DIR);
    const QString beside = printed(build + "/tolvar-server");
    EXPECT_TRUE(beside.contains("\nassets = " + build + "\n")) << beside.toStdString();
    EXPECT_TRUE(beside.contains("\ndata = " + build + "/server-data\n")) << beside.toStdString();
}

// The systemd unit is installed with the paths of the prefix it went to; the
// rest of it is the packaged file's.
TEST_F(Installed, TheServersSystemdUnitNamesThePrefixsPaths) {
    QFile unit(In("lib/systemd/system/tolvar-server.service"));
    ASSERT_TRUE(unit.open(QIODevice::ReadOnly)) << unit.fileName().toStdString();
    const QString text = QString::fromUtf8(unit.readAll());
    EXPECT_TRUE(text.contains("\nExecStart=" + In("bin/tolvar-server") +
                              " --config /etc/tolvar/server.ini --data /var/lib/tolvar --assets " +
                              In("share/tolvar") + "\n"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("/usr/bin/tolvar-server")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nUser=tolvar\n"));
    EXPECT_TRUE(text.contains("\nExecReload=/bin/kill -HUP $MAINPID\n"));
}

// The installed client on the offscreen platform in a home of its own,
// against a listening socket of the test's. With --user and a password in
// the environment it presses "Connect" by itself once the main menu shows.
struct LoggingIn {
    bool Start(const QString& program) {
        if (!server.listen(QHostAddress::LocalHost))
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TOLVAR_AUDIO_DRIVER"), QStringLiteral("none"));
        env.insert(QStringLiteral("TOLVAR_PASSWORD"), QStringLiteral("secret"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(program, {QStringLiteral("--server"),
                               QStringLiteral("127.0.0.1:%1").arg(server.serverPort()),
                               QStringLiteral("--user"), QStringLiteral("alice")});
        return client.waitForStarted();
    }

    QTemporaryDir home;
    QTcpServer server;
    QProcess client;
};

// The client logs in by itself; its map cache folder, made at start, shows
// which layout it found.
TEST_F(Installed, ClientReachesTheMainMenuInTheInstalledLayout) {
    LoggingIn run;
    ASSERT_TRUE(run.Start(In("bin/tolvar")));
    QTcpServer& server = run.server;
    QProcess& client = run.client;

    QByteArray received;
    if (server.waitForNewConnection(30000)) {
        std::unique_ptr<QTcpSocket> link(server.nextPendingConnection());
        while (!received.contains('\x02') && link->waitForReadyRead(10000))
            received += link->readAll();
    }
    EXPECT_EQ(received, QByteArray("4\x01"
                                   "alice\x01"
                                   "secret\x01"
                                   "4\x01"
                                   "0\x01"
                                   "0\x02"));
    // The map cache is the user's, not beside the installed program.
    EXPECT_TRUE(QFileInfo(run.home.filePath(QStringLiteral("cache/tolvar/maps"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(In("bin/maps")));
    client.kill();
    client.waitForFinished();
    if (HasFailure())
        ADD_FAILURE() << "the client said:\n" << client.readAll().toStdString();
}

// An installation that lost the socket module: the client says so and
// never connects.
TEST_F(Installed, ClientWithoutItsSocketModuleSaysSo) {
    const QString module = In("lib/tolvar/tolvar-link.so");
    const QString moved = module + ".moved";
    ASSERT_TRUE(QFile::rename(module, moved));
    const auto restore = qScopeGuard([&] { QFile::rename(moved, module); });
    LoggingIn run;
    ASSERT_TRUE(run.Start(In("bin/tolvar")));

    const QByteArray message = "The client's network module could not be loaded, so it cannot "
                               "connect to the server. Reinstalling the game should mend it. "
                               "(Cannot load library " +
                               module.toUtf8() + ": ";
    QByteArray said;
    while (!said.contains(message) && run.client.waitForReadyRead(30000))
        said += run.client.readAll();
    EXPECT_TRUE(said.contains(message)) << said.toStdString();
    EXPECT_FALSE(run.server.hasPendingConnections());
    run.client.kill();
    run.client.waitForFinished();
}

} // namespace
