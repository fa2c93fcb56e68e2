#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>
#include <vector>

namespace tolvar {

// The pixels of a picture that a masked copy takes, as runs per row: a
// masked copy is then a copy of each run, with no per-pixel test or blend.
struct MaskRuns {
    struct Run {
        std::uint16_t Begin;
        std::uint16_t End; // exclusive
    };
    // Columns per block of BlockFirst: art is cut in 32-pixel cells, so a
    // copied cell's first run is found without a search.
    static constexpr int BLOCK = 32;

    // Row y's runs are Runs[RowStart[y]] .. Runs[RowStart[y + 1] - 1], left to right.
    std::vector<std::uint32_t> RowStart;
    std::vector<Run> Runs;
    // BlockFirst[y * Blocks + k]: the first run of row y that ends after
    // column k * BLOCK.
    std::vector<std::uint32_t> BlockFirst;
    int Blocks = 0;
};

// The runs of pixels p with (p & mask) != skip. A colour key is
// mask 0x00FFFFFF, skip = the key; transparency is mask 0xFF000000, skip 0.
// The picture is 32 bits per pixel and at most 65535 pixels wide.
MaskRuns FindMaskRuns(const QImage& picture, QRgb mask, QRgb skip);

// Copies the rectangle `from` of `src` (32 bits per pixel) to (x, y) on
// `dest` (32 bits per pixel), clipped to `dest`: every pixel, or, with
// runs, only the pixels of the runs. `from` lies inside `src`.
void CopyPixelsTo(QImage& dest, int x, int y, const QImage& src, const QRect& from);
void CopyRunsTo(QImage& dest, int x, int y, const QImage& src, const MaskRuns& runs,
                const QRect& from);
// Copies the pixels of `src` (premultiplied ARGB) that are not fully clear
// to (x, y) on `dest`, clipped. For pictures of many short runs, such as
// text, where choosing per pixel in vector registers beats copying runs.
void CopyNotClearTo(QImage& dest, int x, int y, const QImage& src);

} // namespace tolvar
