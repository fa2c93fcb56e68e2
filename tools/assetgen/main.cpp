/*
 * Command line front end that writes the generated assets, a contact sheet, the program's icons,
 * or a mix of these. Options are checked first, then icons are written, and the asset set is built
 * just once for the two outputs that need it. The exit code is 0 on success, 1 when writing fails
 * and 2 for wrong usage.
 */
#include "Assets.h"
#include "Icons.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tolvar-assetgen"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes the game's art and music: gfx/ (tile sheets, sprites, items, spells, interface "
        "pictures, manifest.json) and music/ (MIDI files). The output is the same on every run."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"),
                                 QStringLiteral("Write gfx/ and music/ into <dir>."),
                                 QStringLiteral("dir"));
    const QCommandLineOption sheet(QStringLiteral("contact-sheet"),
                                   QStringLiteral("Draw every family on one PNG picture <file>."),
                                   QStringLiteral("file"));
    const QCommandLineOption icons(QStringLiteral("icons"),
                                   QStringLiteral("Write the program's icons into <dir>/hicolor/."),
                                   QStringLiteral("dir"));
    parser.addOption(out);
    parser.addOption(sheet);
    parser.addOption(icons);
    // Handles --help and unknown options by itself and ends the program in those cases, so the
    // code below sees parsed options only.
    parser.process(app);

    if (!parser.isSet(out) && !parser.isSet(sheet) && !parser.isSet(icons)) {
        std::fprintf(stderr, "tolvar-assetgen: nothing to do; give --out DIR and/or "
                             "--contact-sheet FILE.png (see --help)\n");
        return 2;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "tolvar-assetgen: unexpected argument '%s' (see --help)\n",
                     qPrintable(parser.positionalArguments().first()));
        return 2;
    }

    // Icons do not need the asset set, so a run with --icons alone returns before buildAssets.
    if (parser.isSet(icons)) {
        QString error;
        if (!assetgen::writeIcons(parser.value(icons), &error)) {
            std::fprintf(stderr, "tolvar-assetgen: %s\n", qPrintable(error));
            return 1;
        }
        if (!parser.isSet(out) && !parser.isSet(sheet))
            return 0;
    }

    const assetgen::AssetSet assets = assetgen::buildAssets();
    if (parser.isSet(out)) {
        QString error;
        if (!assetgen::writeAssets(assets, parser.value(out), &error)) {
            std::fprintf(stderr, "tolvar-assetgen: %s\n", qPrintable(error));
            return 1;
        }
    }
    if (parser.isSet(sheet)) {
        const QString file = parser.value(sheet);
        const QFileInfo info(file);
        // The folder has to exist before save: for out/pics/all.png this creates out/pics, and an
        // existing folder counts as success. If that fails, the picture is not drawn at all. The
        // format is given as PNG, so the file's suffix does not matter.
        if (!QDir().mkpath(info.absolutePath()) ||
            !assetgen::contactSheet(assets).save(file, "PNG")) {
            std::fprintf(stderr, "tolvar-assetgen: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
