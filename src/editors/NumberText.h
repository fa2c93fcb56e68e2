#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace tolvar {

// The leading decimal number of a typed text: optional blanks, an optional
// sign, digits and an optional decimal part. A text without a leading
// number reads as 0, so "7x" is 7 and "x7" is 0.
double LeadingNumber(const QString& text);

// The leading number rounded to the nearest whole number (ties to the even
// one), or nothing when that lies outside lo..hi: the caller tells the user.
std::optional<std::int64_t> WholeNumberIn(const QString& text, std::int64_t lo, std::int64_t hi);

} // namespace tolvar
