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
    const QStringList names =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& n : names) {
        if (n.compare(component, Qt::CaseInsensitive) == 0)
            return dir + QLatin1Char('/') + n;
    }
    return QString();
}

// The runs of pixels a masked copy takes. The mask colour is the top-left
// pixel's.
MaskRuns FindMaskRuns(const QImage& opaque) {
    const QRgb key = opaque.pixel(0, 0) & 0x00FFFFFFu;
    MaskRuns runs;
    runs.RowStart.reserve(static_cast<std::size_t>(opaque.height()) + 1);
    for (int y = 0; y < opaque.height(); ++y) {
        runs.RowStart.push_back(static_cast<std::uint32_t>(runs.Runs.size()));
        const auto* src = reinterpret_cast<const QRgb*>(opaque.constScanLine(y));
        int runBegin = -1;
        for (int x = 0; x < opaque.width(); ++x) {
            const bool keyed = (src[x] & 0x00FFFFFFu) == key;
            if (!keyed && runBegin < 0)
                runBegin = x;
            if (keyed && runBegin >= 0) {
                runs.Runs.push_back(
                    {static_cast<std::uint16_t>(runBegin), static_cast<std::uint16_t>(x)});
                runBegin = -1;
            }
        }
        if (runBegin >= 0)
            runs.Runs.push_back(
                {static_cast<std::uint16_t>(runBegin), static_cast<std::uint16_t>(opaque.width())});
    }
    runs.RowStart.push_back(static_cast<std::uint32_t>(runs.Runs.size()));
    return runs;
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

SurfaceStore::~SurfaceStore() {
    EndFrame();
}

QString SurfaceStore::ResolveAssetPath(const QString& name) const {
    QString relative = QStringLiteral("gfx/") + name + QStringLiteral(".bmp");
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = assetDir_;
    for (const QString& part : parts) {
        const QString found = FindEntry(path, part);
        if (found.isEmpty())
            return assetDir_ + QLatin1Char('/') + parts.join(QLatin1Char('/'));
        path = found;
    }
    return path;
}

int SurfaceStore::CountFamily(const QString& stem) const {
    int count = 0;
    for (;;) {
        const QString path = ResolveAssetPath(stem + QString::number(count + 1));
        if (!FileExists(path, true, QString()))
            return count;
        ++count;
    }
}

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

bool SurfaceStore::InitDirectDraw() {
    ReleaseAllSurfaces();
    backBuffer_ = QImage(VIEW_WIDTH, VIEW_HEIGHT, QImage::Format_RGB32);
    if (backBuffer_.isNull())
        return false;
    backBuffer_.fill(Qt::black);
    return true;
}

void SurfaceStore::ReInitDirectDraw(const GameState& state, const ViewState& view) {
    InitDirectDraw();
    LoadTileSet(state.Map.TileSet);
    if (view.EditorMode == EDITOR_MAP)
        LoadSurface(QStringLiteral("misc"), CursorSurface);
}

void SurfaceStore::LoadSurface(const QString& name, SurfaceEntry& entry) {
    const QString path = ResolveAssetPath(name);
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
    MaskRuns runs = FindMaskRuns(opaque);
    entry.Surface = std::move(opaque);
    entry.Runs = std::move(runs);
    entry.Width = entry.Surface.width();
    entry.Height = entry.Surface.height();
}

void SurfaceStore::LoadTileSet(int n) {
    if (n >= 1 && n <= TileSetCount)
        LoadSurface(TileSetName(n), TileSetSurface);
}

void SurfaceStore::RequestSurface(const QString& name, SurfaceEntry& entry) {
    // 0 means "no release time"; a due tick that wraps onto 0 moves by one.
    auto releaseAt = [this] {
        const Tick t = clock_.Now() + static_cast<Tick>(SURFACE_KEEP_MS);
        return t == 0 ? Tick{1} : t;
    };
    entry.ReleaseTick = releaseAt();
    if (!entry.IsLoaded()) {
        LoadSurface(name, entry);
        entry.ReleaseTick = releaseAt();
    }
}

void SurfaceStore::ReleaseIfIdle(SurfaceEntry& entry) {
    if (entry.ReleaseTick != 0 && TickReached(clock_.Now(), entry.ReleaseTick))
        ReleaseSurface(entry);
}

void SurfaceStore::ReleaseSurface(SurfaceEntry& entry) {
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
    EndFrame();
    backBuffer_ = QImage();
}

void SurfaceStore::ReleaseIdleSurfaces() {
    for (int i = 1; i <= SpriteSurfaces.size(); ++i)
        ReleaseIfIdle(SpriteSurfaces[i]);
    for (int i = 1; i <= SpellSurfaces.size(); ++i)
        ReleaseIfIdle(SpellSurfaces[i]);
    for (int i = 1; i <= ItemSurfaces.size(); ++i)
        ReleaseIfIdle(ItemSurfaces[i]);
}

QPainter* SurfaceStore::BeginFrame() {
    if (backBuffer_.isNull())
        return nullptr;
    if (!framePainter_)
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
    if (!entry.IsLoaded()) {
        ShowStaffError(kNotInitialised, 12);
        return;
    }
    const QRect src = SourceRect(entry, srcRect);
    if (src.isEmpty()) {
        ShowStaffError(kInvalidRect, 12);
        return;
    }
    if (backBuffer_.isNull())
        return;
    // Both copies are copies of pixel rows (for a masked copy, of the runs
    // that are not of the mask colour), clipped to the back buffer. They
    // write the buffer's memory directly, which is safe while the frame
    // painter is open: it keeps no pixels of its own.
    const QRect dest = QRect(x, y, src.width(), src.height()) & backBuffer_.rect();
    if (dest.isEmpty())
        return;
    const int sx0 = src.left() + (dest.left() - x);
    const int sx1 = sx0 + dest.width();
    const int sy0 = src.top() + (dest.top() - y);
    uchar* const destBits = backBuffer_.bits();
    const qsizetype destStride = backBuffer_.bytesPerLine();
    const uchar* const srcBits = entry.Surface.constBits();
    const qsizetype srcStride = entry.Surface.bytesPerLine();
    for (int row = 0; row < dest.height(); ++row) {
        const auto* from = reinterpret_cast<const QRgb*>(srcBits + (sy0 + row) * srcStride);
        // Column c of the source lands at column c - sx0 of `to`.
        auto* to =
            reinterpret_cast<QRgb*>(destBits + (dest.top() + row) * destStride) + dest.left();
        if (flags != BLT_MASKED) {
            std::memcpy(to, from + sx0, static_cast<std::size_t>(sx1 - sx0) * sizeof(QRgb));
            continue;
        }
        const auto* first =
            entry.Runs.Runs.data() + entry.Runs.RowStart[static_cast<std::size_t>(sy0 + row)];
        const auto* last =
            entry.Runs.Runs.data() + entry.Runs.RowStart[static_cast<std::size_t>(sy0 + row) + 1];
        // The first run that ends inside or after the copied columns.
        const auto* run = std::partition_point(
            first, last, [sx0](const MaskRuns::Run& r) { return r.End <= sx0; });
        for (; run != last && run->Begin < sx1; ++run) {
            const int a = std::max<int>(run->Begin, sx0);
            const int b = std::min<int>(run->End, sx1);
            // Runs are short (a sprite row is a few dozen pixels): a plain
            // loop beats a call to memcpy for each.
            std::copy(from + a, from + b, to + (a - sx0));
        }
    }
}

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
    const QRect dest = IsWholeSurface(destRect)
                           ? canvas.rect()
                           : QRect(destRect.Left, destRect.Top, destRect.Right - destRect.Left,
                                   destRect.Bottom - destRect.Top);
    {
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
    const Tick now = clock_.Now();
    if (text == lastStaffError_ && !TickReached(now, lastStaffErrorTick_ + 1000))
        return;
    lastStaffError_ = text;
    lastStaffErrorTick_ = now;
    chatLog->AppendChat(text, colour);
}

} // namespace tolvar
