/*
 * Tests the generator as a command-line program: its exit codes, its messages and whether it
 * writes the same output twice. The comparison uses the two shared folders, while the other tests
 * start runs of their own through run().
 */
#include "GeneratedAssets.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace generated;

namespace {

QMap<QString, QByteArray> filesUnder(const QString& root) {
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // The key is the path below the root, such as /gfx/misc.bmp, so that files from two
        // different temporary folders can be matched. A file that cannot be opened is left out.
        if (f.open(QIODevice::ReadOnly))
            out[path.mid(root.size())] = f.readAll();
    }
    return out;
}

} // namespace

TEST(AssetGenerator, TwoRunsWriteTheSameBytes) {
    const QMap<QString, QByteArray> a = filesUnder(outDir());
    const QMap<QString, QByteArray> b = filesUnder(secondOutDir());
    // Two empty folders would also be equal, so a minimum is asked for first.
    ASSERT_GT(a.size(), 60);
    EXPECT_EQ(a.keys(), b.keys());
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        EXPECT_TRUE(b.value(it.key()) == it.value())
            << qPrintable(it.key()) << " differs between runs";
}

TEST(AssetGenerator, HelpNamesTheOptions) {
    QString out;
    EXPECT_EQ(run({"--help"}, &out), 0);
    EXPECT_TRUE(out.contains("--out"));
    EXPECT_TRUE(out.contains("--contact-sheet"));
}

TEST(AssetGenerator, RefusesAnEmptyOrWrongCommandLine) {
    QString out;
    EXPECT_EQ(run({}, &out), 2);
    EXPECT_TRUE(out.contains("--out")) << qPrintable(out);
    EXPECT_NE(run({"--bogus"}, &out), 0);
    EXPECT_NE(run({"--out", "/tmp", "stray"}, &out), 0);
}

TEST(AssetGenerator, ReportsAnOutputFolderItCannotCreate) {
    QTemporaryDir dir;
    // A plain file already has the name the folder would need, so creating the folder must fail.
    QFile blocker(dir.path() + "/taken");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString out;
    EXPECT_EQ(run({"--out", dir.path() + "/taken"}, &out), 1);
    EXPECT_TRUE(out.contains("cannot create folder")) << qPrintable(out);
}

TEST(AssetGenerator, DrawsAContactSheet) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/sheet.png";
    EXPECT_EQ(run({"--contact-sheet", file}), 0);
    const QImage sheet(file);
    ASSERT_FALSE(sheet.isNull());
    EXPECT_GE(sheet.width(), 1000);
    EXPECT_GE(sheet.height(), 1000);
}
