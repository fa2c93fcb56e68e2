#pragma once

#include <QByteArray>
// Unity builds put later files' headers after these macros: headers whose
// templates use the names S and E come in first.
#include <QtEndian>

#include <cstddef>

// Packet text is written out literally in the tests: S before each field,
// E at the end, e.g. "29" S "5" S "3" E.
#define S "\x01"
#define E "\x02"

// A literal that may hold code 0 or any other byte, taken with its full length.
template <std::size_t N> QByteArray Wire(const char (&text)[N]) {
    return QByteArray(text, static_cast<qsizetype>(N - 1));
}
