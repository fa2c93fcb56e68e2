/*
 * Narrows text to one byte per UTF-16 unit, and widens bytes back without loss.
 */
#include "WireText.h"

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

} // namespace tolvar
