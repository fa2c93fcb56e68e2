/*
 * Finds bitmap files whatever the letter case of their names, keeps them decoded with the pixel
 * runs that masked copies use, and copies them to the back buffer or a picture box. The counting
 * methods size the tables; RequestSurface then loads an entry when it is needed and postpones its
 * release, and ReleaseIdleSurfaces drops entries whose time has come. InitDirectDraw must succeed
 * before BeginFrame can give a painter, and it empties every slot, so the tile sheet and cursor
 * are loaded after it. Loads, releases and a new back buffer all advance the generation counter.
 */
#include "render/SurfaceStore.h"

#include "data/Enums.h"
#include "data/GameState.h"
#include "data/MapCache.h"
#include "render/PictureBox.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cstring>

namespace tolvar {

namespace {

bool IsWholeSurface(const TileRect& r) {
    return r.Left == 0 && r.Top == 0 && r.Right == 0 && r.Bottom == 0;
}

// The rectangle the blit reads, or an empty one when it does not lie
// inside the surface.
QRect SourceRect(const SurfaceEntry& entry, const TileRect& r) {
    if (IsWholeSurface(r))
        return QRect(0, 0, entry.Width, entry.Height);
    // Right and Bottom are exclusive: Left 32, Right 64 on a 64-pixel-wide surface passes and
    // gives a width of 32, while Right 65 is refused. Nothing is clipped here; a rectangle that is
    // partly outside is refused whole.
    if (r.Left < 0 || r.Top < 0 || r.Left >= r.Right || r.Top >= r.Bottom ||
        r.Right > entry.Width || r.Bottom > entry.Height)
        return QRect();
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

// One path component looked up without regard to letter case: the exact
// name first, then a scan of the folder.
QString FindEntry(const QString& dir, const QString& component) {
    const QString exact = dir + QLatin1Char('/') + component;
    if (QFileInfo::exists(exact))
        return exact;
    // Reached only when the exact spelling is absent, which spares the usual case a folder scan.
    // If several entries differ only in case, the first one listed is taken.
    const QStringList names =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& n : names) {
        if (n.compare(component, Qt::CaseInsensitive) == 0)
            return dir + QLatin1Char('/') + n;
    }
    return QString();
}

const QString kInvalidRect =
    QStringLiteral("(DD_BltFast) Error Rendering Graphics: The provided rectangle was invalid.");
const QString kNotInitialised = QStringLiteral(
    "(DD_BltFast) Error Rendering Graphics: Attempting to copy from a surface thats not "
    "initialized.");
const QString kPictureBoxError =
    QStringLiteral("(DD_BltToDC) Error Rendering Graphics: Unable to draw to a picturebox.");

} // namespace

QString SpriteName(int n) {
    return QStringLiteral("sprites\\") + QString::number(n);
}
QString SpellPicName(int n) {
    return QStringLiteral("Spells\\") + QString::number(n);
}
QString ItemPicName(int n) {
    return QStringLiteral("Items\\") + QString::number(n);
}
QString TileSetName(int n) {
    return QStringLiteral("tiles") + QString::number(n);
}

SurfaceStore::SurfaceStore(QString assetDir, Clock& clock)
    : assetDir_(std::move(assetDir)), clock_(clock) {}

// An open painter has to end before the image it paints on is destroyed.
SurfaceStore::~SurfaceStore() {
    EndFrame();
}

// Walks the path one component at a time, since any folder may differ in case too. For example,
// "sprites\4" becomes gfx, sprites and 4.bmp, each looked up inside the folder found before it.
QString SurfaceStore::ResolveAssetPath(const QString& name) const {
    QString relative = QStringLiteral("gfx/") + name + QStringLiteral(".bmp");
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = assetDir_;
    for (const QString& part : parts) {
        const QString found = FindEntry(path, part);
        // One missing component gives up the whole search and returns the name as written, so a
        // caller can still report a readable path.
        if (found.isEmpty())
            return assetDir_ + QLatin1Char('/') + parts.join(QLatin1Char('/'));
        path = found;
    }
    return path;
}

// Tries stem1, stem2 and so on until one is missing: with files 1, 2 and 4 the result is 2, and
// file 4 is not counted.
int SurfaceStore::CountFamily(const QString& stem) const {
    int count = 0;
    for (;;) {
        const QString path = ResolveAssetPath(stem + QString::number(count + 1));
        if (!FileExists(path, true, QString()))
            return count;
        ++count;
    }
}

// There is no table to size here, because one sheet at a time is held, in TileSetSurface.
void SurfaceStore::CountTileSets() {
    TileSetCount = CountFamily(QStringLiteral("tiles"));
}

void SurfaceStore::CountSprites() {
    SpriteCount = CountFamily(QStringLiteral("sprites\\"));
    SpriteSurfaces.rebuild(SpriteCount);
}

void SurfaceStore::CountSpellPics() {
    SpellPicCount = CountFamily(QStringLiteral("Spells\\"));
    SpellSurfaces.rebuild(SpellPicCount);
}

void SurfaceStore::CountItemPics() {
    ItemPicCount = CountFamily(QStringLiteral("Items\\"));
    ItemSurfaces.rebuild(ItemPicCount);
}

// The old painter and buffers are gone before the new buffer is made, so a false result leaves no
// back buffer, and BeginFrame then returns null.
bool SurfaceStore::InitDirectDraw() {
    ReleaseAllSurfaces();
    ++generation_;
    backBuffer_ = QImage(VIEW_WIDTH, VIEW_HEIGHT, QImage::Format_RGB32);
    if (backBuffer_.isNull())
        return false;
    backBuffer_.fill(Qt::black);
    return true;
}

// The order matters: InitDirectDraw empties every slot, so loading the sheet or cursor first would
// lose them. If the map's sheet number is out of range, the sheet slot stays empty. Sprites,
// spells and items come back through RequestSurface.
void SurfaceStore::ReInitDirectDraw(const GameState& state, const ViewState& view) {
    InitDirectDraw();
    LoadTileSet(state.Map.TileSet);
    if (view.EditorMode == EDITOR_MAP)
        LoadSurface(QStringLiteral("misc"), CursorSurface);
}

void SurfaceStore::LoadSurface(const QString& name, SurfaceEntry& entry) {
    const QString path = ResolveAssetPath(name);
    // Released before any check, so each early return below leaves an empty slot rather than the
    // previous picture.
    ReleaseSurface(entry);
    if (!QFileInfo(path).isFile()) {
        if (fatal)
            fatal(QStringLiteral("missing file: ") + QDir::toNativeSeparators(path));
        return;
    }
    QImageReader reader(path);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        // An unreadable bitmap leaves the slot empty; its blits report it.
        // It is tried again on every request, so it is logged only once.
        if (!unreadable_.contains(path)) {
            unreadable_.insert(path);
            qWarning("cannot read %s: %s", qPrintable(path), qPrintable(reader.errorString()));
        }
        return;
    }
    QImage opaque = picture.convertToFormat(QImage::Format_RGB32);
    if (opaque.width() > 65535) {
        if (!unreadable_.contains(path)) {
            unreadable_.insert(path);
            qWarning("bitmap too wide: %s", qPrintable(path));
        }
        return;
    }
    // The mask colour is the top-left pixel's.
    MaskRuns runs = FindMaskRuns(opaque, 0x00FFFFFFu, opaque.pixel(0, 0) & 0x00FFFFFFu);
    // The runs were found before this move, which takes the pixels out of the local image. Width
    // and Height are then read from the entry itself.
    entry.Surface = std::move(opaque);
    entry.Runs = std::move(runs);
    entry.Width = entry.Surface.width();
    entry.Height = entry.Surface.height();
    ++generation_;
}

void SurfaceStore::LoadTileSet(int n) {
    if (n >= 1 && n <= TileSetCount)
        LoadSurface(TileSetName(n), TileSetSurface);
}

// Each call starts the keep time afresh, so a picture requested every frame does not fall due. The
// caller must still be ready for an empty entry, since the load can fail.
void SurfaceStore::RequestSurface(const QString& name, SurfaceEntry& entry) {
    // 0 means "no release time"; a due tick that wraps onto 0 moves by one.
    auto releaseAt = [this] {
        const Tick t = clock_.Now() + static_cast<Tick>(SURFACE_KEEP_MS);
        return t == 0 ? Tick{1} : t;
    };
    entry.ReleaseTick = releaseAt();
    if (!entry.IsLoaded()) {
        LoadSurface(name, entry);
        // Set again because LoadSurface releases the slot first, which zeroes ReleaseTick. Without
        // this the picture would have no release time and would stay loaded; it also keeps the
        // time spent loading out of the count.
        entry.ReleaseTick = releaseAt();
    }
}

void SurfaceStore::ReleaseIfIdle(SurfaceEntry& entry) {
    if (entry.ReleaseTick != 0 && TickReached(clock_.Now(), entry.ReleaseTick))
        ReleaseSurface(entry);
}

void SurfaceStore::ReleaseSurface(SurfaceEntry& entry) {
    // Releasing an empty slot changes no pixels, so it leaves the generation alone and forces no
    // redraw.
    if (entry.IsLoaded())
        ++generation_;
    entry.Surface = QImage();
    entry.Runs = MaskRuns();
    entry.Width = 0;
    entry.Height = 0;
    entry.ReleaseTick = 0;
}

void SurfaceStore::ReleaseAllSurfaces() {
    ReleaseSurface(CursorSurface);
    ReleaseSurface(TileSetSurface);
    for (int i = 1; i <= ItemSurfaces.size(); ++i)
        ReleaseSurface(ItemSurfaces[i]);
    for (int i = 1; i <= SpellSurfaces.size(); ++i)
        ReleaseSurface(SpellSurfaces[i]);
    for (int i = 1; i <= SpriteSurfaces.size(); ++i)
        ReleaseSurface(SpriteSurfaces[i]);
    // The painter must end before the back buffer it paints on is dropped.
    EndFrame();
    backBuffer_ = QImage();
    spareBuffer_ = QImage();
    ++generation_;
}

void SurfaceStore::ReleaseIdleSurfaces() {
    for (int i = 1; i <= SpriteSurfaces.size(); ++i)
        ReleaseIfIdle(SpriteSurfaces[i]);
    for (int i = 1; i <= SpellSurfaces.size(); ++i)
        ReleaseIfIdle(SpellSurfaces[i]);
    for (int i = 1; i <= ItemSurfaces.size(); ++i)
        ReleaseIfIdle(ItemSurfaces[i]);
}

QPainter* SurfaceStore::BeginFrame(bool keepLastFrame) {
    if (backBuffer_.isNull())
        return nullptr;
    // Checked before the swap below: a nested call gets the painter already open, and the buffers
    // are not exchanged under it.
    if (framePainter_)
        return framePainter_.get();
    // Not detached means another QImage shares these pixels, so writing would first copy them all.
    // If nobody shares them, the buffer is drawn in place and already holds the last frame, which
    // makes keepLastFrame need no work.
    if (!backBuffer_.isDetached()) {
        // The spare is reused only if nobody else holds it and it matches in size and format,
        // which the memcpy below relies on. A null spare, as after ReleaseAllSurfaces, also ends
        // up here and is allocated.
        if (!spareBuffer_.isDetached() || spareBuffer_.size() != backBuffer_.size() ||
            spareBuffer_.format() != backBuffer_.format()) {
            spareBuffer_ = QImage(backBuffer_.size(), backBuffer_.format());
            spareBuffer_.fill(Qt::black);
        }
        // After the swap the spare is the last frame, still shared with its holder, and the back
        // buffer can be written without a copy.
        std::swap(backBuffer_, spareBuffer_);
        if (keepLastFrame)
            std::memcpy(backBuffer_.bits(), spareBuffer_.constBits(),
                        static_cast<std::size_t>(backBuffer_.sizeInBytes()));
    }
    framePainter_ = std::make_unique<QPainter>(&backBuffer_);
    return framePainter_.get();
}

void SurfaceStore::EndFrame() {
    if (framePainter_) {
        framePainter_->end();
        framePainter_.reset();
    }
}

void SurfaceStore::DD_BltFast(int x, int y, const SurfaceEntry& entry, const TileRect& srcRect,
                              int flags) {
    // Tested before the rectangle, because an empty slot has size zero and would otherwise be
    // reported as a bad rectangle. Both faults are counted even when no staff member is there to
    // see the line.
    if (!entry.IsLoaded()) {
        ++blitFaults_;
        ShowStaffError(kNotInitialised, 12);
        return;
    }
    const QRect src = SourceRect(entry, srcRect);
    if (src.isEmpty()) {
        ++blitFaults_;
        ShowStaffError(kInvalidRect, 12);
        return;
    }
    if (backBuffer_.isNull())
        return;
    // Both write the buffer's memory directly, which is safe while the
    // frame painter is open: it keeps no pixels of its own.
    if (flags == BLT_MASKED)
        CopyRunsTo(backBuffer_, x, y, entry.Surface, entry.Runs, src);
    else
        CopyPixelsTo(backBuffer_, x, y, entry.Surface, src);
}

// Returns false when the entry is empty, the rectangle is bad or the canvas is null. The box is
// refreshed even then, so a requested clear still shows.
bool SurfaceStore::DD_BltToDC(const SurfaceEntry& entry, const TileRect& srcRect,
                              const TileRect& destRect, PictureBox& pictureBox, bool clearFirst) {
    if (clearFirst)
        pictureBox.Clear();
    const QRect src = entry.IsLoaded() ? SourceRect(entry, srcRect) : QRect();
    QImage& canvas = pictureBox.Canvas();
    if (src.isEmpty() || canvas.isNull()) {
        ShowStaffError(kPictureBoxError, 12);
        pictureBox.Refresh();
        return false;
    }
    // An all-zero destination means the whole canvas, just as an all-zero source means the whole
    // surface.
    const QRect dest = IsWholeSurface(destRect)
                           ? canvas.rect()
                           : QRect(destRect.Left, destRect.Top, destRect.Right - destRect.Left,
                                   destRect.Bottom - destRect.Top);
    {
        // The inner block ends the painter before Refresh is called. With smoothing off, scaled
        // pixels keep hard edges and no blended colours appear.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(dest, entry.Surface, src);
    }
    pictureBox.Refresh();
    return true;
}

void SurfaceStore::ShowStaffError(const QString& text, int colour) {
    if (!chatLog || !staffInGame || !staffInGame())
        return;
    // The same text at tick 5400 after one at 5000 is dropped. A dropped line does not move the
    // stored tick, so a steady fault still shows about once a second.
    const Tick now = clock_.Now();
    if (text == lastStaffError_ && !TickReached(now, lastStaffErrorTick_ + 1000))
        return;
    lastStaffError_ = text;
    lastStaffErrorTick_ = now;
    chatLog->AppendChat(text, colour);
}

} // namespace tolvar
