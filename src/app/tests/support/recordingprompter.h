#pragma once

#include "qtprinters.h"
#include "util/prompter.h"

#include <QList>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

namespace kita::test {

// Records every box; questions take the queued answers in order, and a question
// with none left fails the test. The update-check consent answers updateAnswer and
// sets its box to updateAutoCheck.
class RecordingPrompter : public SilentPrompter
{
public:
    struct Box
    {
        Icon icon;
        QString text;
        QString caption;
    };
    QList<Box> boxes;
    QStringList questions;
    QList<bool> answers;
    int updateChecks = 0;
    bool updateAnswer = false;
    bool updateAutoCheck = false;
    std::function<void()> onUpdateCheck;

    void message(Icon icon, const QString &text, const QString &caption) override
    {
        boxes.append({icon, text, caption});
    }
    bool question(const QString &text, const QString &, bool defaultYes) override
    {
        questions.append(text);
        if (answers.isEmpty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return defaultYes;
        }
        return answers.takeFirst();
    }
    QString input(const QString &label, const QString &, const QString &, int) override
    {
        ADD_FAILURE() << "unexpected input: " << label.toStdString();
        return QString();
    }
    bool confirmUpdateCheck(const QString &, bool *autoCheck) override
    {
        ++updateChecks;
        if (onUpdateCheck)
            onUpdateCheck();
        *autoCheck = updateAutoCheck;
        return updateAnswer;
    }
};

} // namespace kita::test
