#pragma once

#include <QString>

namespace tolvar {

// Blank-only trim, as used for names typed into the client and texts from the server.
QString TrimBlanks(const QString& text);

// A fixed-length record text: storing cuts a longer text and pads a shorter
// one with spaces, the way the server and the map file hold names. Readers
// use trimmed() wherever a name is shown, compared or sent.
template <int N> class FixedText {
public:
    FixedText() : text_(N, QLatin1Char(' ')) {}
    explicit FixedText(const QString& text) { set(text); }

    void set(const QString& text) {
        text_ = text.left(N);
        if (text_.size() < N)
            text_.append(QString(N - text_.size(), QLatin1Char(' ')));
    }
    void clear() { text_ = QString(N, QLatin1Char(' ')); }

    // The stored text with its padding.
    const QString& raw() const { return text_; }
    // Leading and trailing spaces removed (blanks only, not other white space).
    QString trimmed() const { return TrimBlanks(text_); }
    bool isBlank() const { return trimmed().isEmpty(); }

    static constexpr int length() { return N; }
    bool operator==(const FixedText&) const = default;

private:
    QString text_;
};

} // namespace tolvar
