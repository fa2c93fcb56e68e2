#include "render/MaskRuns.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tolvar {

namespace {

// Four pixels at a time, the last four overlapping the ones before: rows
// and runs are a few dozen pixels, too short to pay for a call to memcpy,
// which is what the compiler makes of a plain loop or std::copy.
inline void CopyRow(QRgb* to, const QRgb* from, int n) {
    if (n >= 4) {
        // For n = 10, last is 6: the loop copies pixels 0..3 and 4..7, and the final copy takes
        // 6..9, writing 6 and 7 twice with the same values. For n = 4 the loop does not run.
        const int last = n - 4;
        for (int i = 0; i < last; i += 4)
            std::memcpy(to + i, from + i, 4 * sizeof(QRgb));
        std::memcpy(to + last, from + last, 4 * sizeof(QRgb));
        return;
    }
    // Falls through from the highest pixel down, so 3 copies pixels 2, 1 and 0. A count of 0
    // copies nothing.
    switch (n) {
    case 3:
        to[2] = from[2];
        [[fallthrough]];
    case 2:
        to[1] = from[1];
        [[fallthrough]];
    case 1:
        to[0] = from[0];
        break;
    default:
        break;
    }
}

// The part of the copy that lands on `dest`: its first source column and
// row and its rectangle on dest. False when nothing lands.
struct Clip {
    int SrcX = 0;
    int SrcY = 0;
    QRect Dest;
};
bool ClipCopy(const QImage& dest, int x, int y, const QRect& from, Clip& clip) {
    // Only the destination limits the rectangle; nothing here cuts it to the source, so `from` has
    // to lie inside the source already.
    clip.Dest = QRect(x, y, from.width(), from.height()) & dest.rect();
    if (clip.Dest.isEmpty())
        return false;
    // Columns cut off at the left are skipped in the source too: with x = -5 and `from` starting
    // at column 32, Dest starts at 0 and SrcX is 32 + 5 = 37.
    clip.SrcX = from.left() + (clip.Dest.left() - x);
    clip.SrcY = from.top() + (clip.Dest.top() - y);
    return true;
}

// Each pixel of `from` whose alpha is not 0 replaces the one of `to`. Text
// is short runs of a few pixels, where a branch per pixel is mispredicted
// half the time: four pixels at a time, each chosen by a mask, which the
// compiler turns into vector operations.
void SelectRow(QRgb* to, const QRgb* from, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint32_t s[4];
        std::uint32_t d[4];
        std::memcpy(s, from + i, sizeof s);
        std::memcpy(d, to + i, sizeof d);
        for (int k = 0; k < 4; ++k) {
            const std::uint32_t shown = 0u - std::uint32_t((s[k] & 0xFF000000u) != 0);
            d[k] = (s[k] & shown) | (d[k] & ~shown);
        }
        std::memcpy(to + i, d, sizeof d);
    }
    for (; i < n; ++i)
        if (qAlpha(from[i]) != 0)
            to[i] = from[i];
}

} // namespace

// Walks each row once, opening a run at the first taken pixel and closing it at the next one not
// taken. The mask is applied to the pixel but not to `skip`: a bit set in `skip` outside the mask
// would make every pixel count as taken.
MaskRuns FindMaskRuns(const QImage& picture, QRgb mask, QRgb skip) {
    MaskRuns runs;
    const int w = picture.width();
    const int h = picture.height();
    // Rounded up so that a partial block at the right edge has an entry: a width of 33 gives 2
    // blocks.
    runs.Blocks = (w + MaskRuns::BLOCK - 1) / MaskRuns::BLOCK;
    // One entry more than there are rows, for the end of the last row.
    runs.RowStart.reserve(static_cast<std::size_t>(h) + 1);
    runs.BlockFirst.reserve(static_cast<std::size_t>(h) * static_cast<std::size_t>(runs.Blocks));
    for (int y = 0; y < h; ++y) {
        const auto rowStart = static_cast<std::uint32_t>(runs.Runs.size());
        runs.RowStart.push_back(rowStart);
        const auto* src = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        // -1 means that no run is open.
        int runBegin = -1;
        for (int x = 0; x < w; ++x) {
            const bool taken = (src[x] & mask) != skip;
            if (taken && runBegin < 0)
                runBegin = x;
            // x is the first pixel not taken, hence the exclusive end: with pixels 3, 4 and 5
            // taken, the run is {3, 6}.
            if (!taken && runBegin >= 0) {
                runs.Runs.push_back(
                    {static_cast<std::uint16_t>(runBegin), static_cast<std::uint16_t>(x)});
                runBegin = -1;
            }
        }
        // A run that reaches the right edge meets no untaken pixel to close it.
        if (runBegin >= 0)
            runs.Runs.push_back(
                {static_cast<std::uint16_t>(runBegin), static_cast<std::uint16_t>(w)});
        // `first` never moves back, since block starts grow with k. With runs {3, 6} and {30, 40},
        // block 0 gets the first run and block 1 the second, because 40 is past column 32. A block
        // with no run left gets `end`, which is where the next row's runs start, so readers must
        // compare with the row's end before using it.
        auto first = rowStart;
        const auto end = static_cast<std::uint32_t>(runs.Runs.size());
        for (int k = 0; k < runs.Blocks; ++k) {
            while (first < end && runs.Runs[first].End <= k * MaskRuns::BLOCK)
                ++first;
            runs.BlockFirst.push_back(first);
        }
    }
    // Lets RowStart[y + 1] be read for the last row too.
    runs.RowStart.push_back(static_cast<std::uint32_t>(runs.Runs.size()));
    return runs;
}

void CopyPixelsTo(QImage& dest, int x, int y, const QImage& src, const QRect& from) {
    Clip c;
    if (!ClipCopy(dest, x, y, from, c))
        return;
    // Fetched once, outside the loop, because bits() detaches an image whose data is shared.
    uchar* const destBits = dest.bits();
    const qsizetype destStride = dest.bytesPerLine();
    const uchar* const srcBits = src.constBits();
    const qsizetype srcStride = src.bytesPerLine();
    const int width = c.Dest.width();
    for (int row = 0; row < c.Dest.height(); ++row) {
        // The stride counts bytes and the column counts pixels, so the row is added before the
        // cast and the column after it.
        const auto* fromRow =
            reinterpret_cast<const QRgb*>(srcBits + (c.SrcY + row) * srcStride) + c.SrcX;
        auto* toRow =
            reinterpret_cast<QRgb*>(destBits + (c.Dest.top() + row) * destStride) + c.Dest.left();
        CopyRow(toRow, fromRow, width);
    }
}

void CopyNotClearTo(QImage& dest, int x, int y, const QImage& src) {
    Clip c;
    if (!ClipCopy(dest, x, y, src.rect(), c))
        return;
    uchar* const destBits = dest.bits();
    const qsizetype destStride = dest.bytesPerLine();
    const uchar* const srcBits = src.constBits();
    const qsizetype srcStride = src.bytesPerLine();
    for (int row = 0; row < c.Dest.height(); ++row) {
        const auto* fromRow =
            reinterpret_cast<const QRgb*>(srcBits + (c.SrcY + row) * srcStride) + c.SrcX;
        auto* toRow =
            reinterpret_cast<QRgb*>(destBits + (c.Dest.top() + row) * destStride) + c.Dest.left();
        SelectRow(toRow, fromRow, c.Dest.width());
    }
}

// Finds the first run that reaches into the copied columns, then copies runs until one starts past
// them, cutting the outer ones to fit. `runs` must come from this same `src`, as its row and block
// indices are used without a check.
void CopyRunsTo(QImage& dest, int x, int y, const QImage& src, const MaskRuns& runs,
                const QRect& from) {
    Clip c;
    if (!ClipCopy(dest, x, y, from, c))
        return;
    uchar* const destBits = dest.bits();
    const qsizetype destStride = dest.bytesPerLine();
    const uchar* const srcBits = src.constBits();
    const qsizetype srcStride = src.bytesPerLine();
    // The source columns copied are sx0 up to, but not including, sx1.
    const int sx0 = c.SrcX;
    const int sx1 = sx0 + c.Dest.width();
    const std::size_t block = static_cast<std::size_t>(sx0 / MaskRuns::BLOCK);
    const MaskRuns::Run* const all = runs.Runs.data();
    const bool wholeRows = sx0 == 0 && sx1 == src.width();
    for (int row = 0; row < c.Dest.height(); ++row) {
        const auto sy = static_cast<std::size_t>(c.SrcY + row);
        const auto* fromRow = reinterpret_cast<const QRgb*>(srcBits + sy * srcStride);
        // Column s of the source lands at column s - sx0 of toRow.
        auto* toRow =
            reinterpret_cast<QRgb*>(destBits + (c.Dest.top() + row) * destStride) + c.Dest.left();
        const MaskRuns::Run* const last = all + runs.RowStart[sy + 1];
        if (wholeRows) {
            // Labels and items: every run of the row, none cut.
            for (const MaskRuns::Run* run = all + runs.RowStart[sy]; run != last; ++run)
                CopyRow(toRow + run->Begin, fromRow + run->Begin, run->End - run->Begin);
            continue;
        }
        // BlockFirst is exact only at a block's left edge. With sx0 = 40 it gives the first run
        // ending after column 32, so a run {33, 38} still has to be stepped over.
        const MaskRuns::Run* run = all + runs.BlockFirst[sy * runs.Blocks + block];
        while (run != last && run->End <= sx0)
            ++run;
        for (; run != last && run->Begin < sx1; ++run) {
            // With columns 32..63 wanted, a run {30, 50} is cut to 32..49: 18 pixels, landing at
            // column 0 of toRow.
            const int a = std::max<int>(run->Begin, sx0);
            const int b = std::min<int>(run->End, sx1);
            CopyRow(toRow + (a - sx0), fromRow + a, b - a);
        }
    }
}

} // namespace tolvar
