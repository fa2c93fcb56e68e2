#pragma once

#include <QString>

#include <cstdint>

namespace tolvar {

// The amount typed into the drop dialog: the leading number of the text
// (blanks before it skipped; a sign, a fraction and an exponent allowed),
// 0 when the text does not start with one. "12 coins" is 12.
struct DropAmount {
    // The number written back as text, the way the amount box then shows it.
    QString Text;
    // False when the number, rounded to a whole one, does not fit 32 bits.
    bool Fits = true;
    std::int32_t Value = 0;
};

DropAmount ReadDropAmount(const QString& typed);

} // namespace tolvar
