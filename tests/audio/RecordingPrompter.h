/*
 * Lets code that opens message boxes run unattended in tests. Notices and questions land in one
 * list in call order, so a box does not tell which kind it was.
 */
#pragma once

#include "data/Ports.h"

#include <QList>
#include <QString>

namespace tolvar::test {

// Remembers every message box; answers No to questions.
class RecordingPrompter final : public Prompter {
public:
    struct Box {
        QString text;
        QString title;
    };
    void Inform(const QString& text, const QString& title) override { boxes.append({text, title}); }
    bool Confirm(const QString& text, const QString& title) override {
        boxes.append({text, title});
        return false;
    }
    QList<Box> boxes;
};

} // namespace tolvar::test
