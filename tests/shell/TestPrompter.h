#pragma once

#include "data/Ports.h"

#include <QList>
#include <QString>

#include <deque>

namespace tolvar::testing {

// Answers message boxes for the tests and remembers what they said.
class TestPrompter final : public Prompter {
public:
    struct Box {
        QString text;
        QString title;
        bool question = false;
    };

    void Inform(const QString& text, const QString& title) override {
        boxes.append({text, title, false});
        if (onBox)
            onBox(boxes.back());
    }
    bool Confirm(const QString& text, const QString& title) override {
        boxes.append({text, title, true});
        if (onBox)
            onBox(boxes.back());
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    QStringList texts() const {
        QStringList out;
        for (const Box& b : boxes)
            out << b.text;
        return out;
    }

    QList<Box> boxes;
    // Answers to the Yes/No questions, in order; No when none is left.
    std::deque<bool> answers;
    std::function<void(const Box&)> onBox;
};

} // namespace tolvar::testing
