#pragma once

#include <QByteArray>
#include <QString>

namespace tolvar {

// Wire and file text is 8-bit, one byte per character (Latin-1). A character
// that has no byte becomes "?", as the server's own code page would make it.
// Every conversion between bytes and text goes through this pair.
QByteArray ToWireText(const QString& text);
QString FromWireText(const QByteArray& bytes);
QString FromWireText(const char* data, qsizetype size);

} // namespace tolvar
