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
    // Latin-1 to UTF-16 is a zero extension, 16 characters at a time here:
    // a chat line is one packet in six of a busy map.
    char16_t* const out = reinterpret_cast<char16_t*>(text.data());
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
#endif
    for (; i < size; ++i)
        out[i] = static_cast<unsigned char>(data[i]);
}

} // namespace tolvar
