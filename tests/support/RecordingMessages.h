#pragma once

#include "TempDir.h"

#include "common/Messages.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tabrix::test {

// Records every message box instead of showing it; confirm() answers with a preset.
class RecordingMessages final : public MessageService {
public:
    struct Shown {
        enum Kind { Warning, Confirm, Information, Error } kind;
        QString text;
        QString caption;
    };

    void warning(QWidget *, const QString &text, const QString &caption) override
    {
        shown.push_back({Shown::Warning, text, caption});
    }
    DialogResult confirm(QWidget *, const QString &text, const QString &caption) override
    {
        shown.push_back({Shown::Confirm, text, caption});
        if (!confirmAnswers.empty()) {
            const DialogResult answer = confirmAnswers.front();
            confirmAnswers.erase(confirmAnswers.begin());
            return answer;
        }
        return confirmAnswer;
    }
    void information(QWidget *, const QString &text, const QString &caption) override
    {
        shown.push_back({Shown::Information, text, caption});
    }
    void error(QWidget *, const QString &text) override { shown.push_back({Shown::Error, text, {}}); }

    QStringList texts() const
    {
        QStringList out;
        for (const auto &s : shown)
            out << s.text;
        return out;
    }

    std::vector<Shown> shown;
    DialogResult confirmAnswer = DialogResult::Ok;
    // Answers to the next questions in turn; confirmAnswer once they are used up.
    std::vector<DialogResult> confirmAnswers;
};

// Installs a RecordingMessages for the scope of a test.
class MessageRecorder {
public:
    MessageRecorder() : guard_(&messages_) {}
    RecordingMessages &operator*() { return messages_; }
    RecordingMessages *operator->() { return &messages_; }

private:
    RecordingMessages messages_;
    ScopedMessageService guard_;
};

// The first base of a widget test's fixture, before its window: the recorder
// and a temporary folder are made before the window and destroyed after it.
struct WindowTestScope {
    MessageRecorder messages;
    TempDir dir;
};

} // namespace tabrix::test
