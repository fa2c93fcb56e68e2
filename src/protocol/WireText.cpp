#include "WireText.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvar {

QByteArray ToWireText(const QString& text) {
    QByteArray out;
    out.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        out[i] = c < 256 ? static_cast<char>(c) : '?';
    }
    return out;
}

QString FromWireText(const QByteArray& bytes) {
    return QString::fromLatin1(bytes);
}

QString FromWireText(const char* data, qsizetype size) {
    return QString::fromLatin1(data, size);
}

void FromWireTextInto(const char* data, qsizetype size, QString& text) {
    text.resize(size);
    // Latin-1 to UTF-16 is a zero extension, 16 or 8 characters at a time
    // here: a chat line is one packet in six of a busy map. The last step
    // overlaps the one before rather than leaving a tail to do one by one.
    char16_t* const out = reinterpret_cast<char16_t*>(text.data());
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const auto widen16 = [&](qsizetype at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at + 8), _mm_unpackhi_epi8(bytes, zero));
    };
    const auto widen8 = [&](qsizetype at) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(bytes, zero));
    };
    if (size >= 16) {
        for (qsizetype i = 0; i + 16 < size; i += 16)
            widen16(i);
        widen16(size - 16);
        return;
    }
    if (size >= 8) {
        widen8(0);
        widen8(size - 8);
        return;
    }
#endif
    for (qsizetype i = 0; i < size; ++i)
        out[i] = static_cast<unsigned char>(data[i]);
}

} // namespace tolvar
