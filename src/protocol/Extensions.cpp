/*
 * Translates between feature words and feature bits in both directions by walking one table, whose
 * row order is also the order of a word list.
 */
#include "Extensions.h"

#include <QStringList>

namespace tolvar {

namespace {

struct WordFeature {
    const char* word;
    std::uint32_t feature;
};
constexpr WordFeature kWords[] = {
    {"health", FEATURE_HEALTH},
    {"damage", FEATURE_DAMAGE},
    {"target", FEATURE_TARGET},
    {"itemdetails", FEATURE_ITEMDETAILS},
};

} // namespace

std::uint32_t FeatureOfWord(const QString& word) {
    for (const WordFeature& w : kWords)
        if (word == QLatin1String(w.word))
            return w.feature;
    return 0;
}

// Compares the whole value, so a combination such as 3 (health and damage) matches no row.
QString WordOfFeature(std::uint32_t feature) {
    for (const WordFeature& w : kWords)
        if (feature == w.feature)
            return QString::fromLatin1(w.word);
    return {};
}

// Tests bits singly: 5 gives "health" and "target".
QStringList WordsOfFeatures(std::uint32_t features) {
    QStringList words;
    for (const WordFeature& w : kWords)
        if (features & w.feature)
            words << QString::fromLatin1(w.word);
    return words;
}

} // namespace tolvar
