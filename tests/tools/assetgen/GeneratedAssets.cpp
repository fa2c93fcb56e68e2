/*
 * Runs the generator as a child process and reads back what it wrote. The first call of outDir(),
 * direct or through image(), bytes() or manifest(), starts the run; later calls reuse its folder
 * until the test binary ends. secondOutDir() does the same with a folder of its own.
 */
#include "GeneratedAssets.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace generated {

namespace {

void ensureApp() {
    if (!QCoreApplication::instance()) {
        // QCoreApplication keeps referring to argc and argv, so they must outlive this call.
        static int argc = 1;
        static char name[] = "test_assetgen";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
}

QString generateInto(QTemporaryDir& dir) {
    ensureApp();
    const int code = run({QStringLiteral("--out"), dir.path()});
    if (code != 0)
        ADD_FAILURE() << "the generator exited with " << code;
    return dir.path();
}

} // namespace

QString generatorPath() {
    return QStringLiteral(TOLVAR_ASSETGEN_PATH);
}

QString manifestDocPath() {
    return QStringLiteral(TOLVAR_ASSETGEN_DOC);
}

int run(const QStringList& args, QString* output) {
    ensureApp();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(generatorPath(), args);
    // This also returns false when the program could not be started, so -1 covers that, a run over
    // two minutes and, below, a crash.
    if (!p.waitForFinished(120000)) {
        p.kill();
        return -1;
    }
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString outDir() {
    static QTemporaryDir dir;
    // Initialised once, after dir, whose folder it needs.
    static const QString path = generateInto(dir);
    return path;
}

QString secondOutDir() {
    static QTemporaryDir dir;
    static const QString path = generateInto(dir);
    return path;
}

QJsonObject manifest() {
    return QJsonDocument::fromJson(bytes(QStringLiteral("gfx/manifest.json"))).object();
}

QImage image(const QString& relativeToGfx) {
    return QImage(outDir() + QStringLiteral("/gfx/") + relativeToGfx);
}

QByteArray bytes(const QString& relativeToOut) {
    QFile f(outDir() + "/" + relativeToOut);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace generated
