#pragma once
// For benchmarks that drive a page: any message box is a failure of the run,
// reported on stderr with the box's text, never a dialog that blocks.

#include "common/Messages.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

namespace tabrix::bench {

class FailOnMessage final : public MessageService {
public:
    void warning(QWidget *, const QString &text, const QString &) override { fail(text); }
    DialogResult confirm(QWidget *, const QString &text, const QString &) override
    {
        fail(text);
        return DialogResult::Cancel;
    }
    void information(QWidget *, const QString &text, const QString &) override { fail(text); }
    void error(QWidget *, const QString &text) override { fail(text); }

private:
    [[noreturn]] static void fail(const QString &text)
    {
        std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
        std::exit(1);
    }
};

} // namespace tabrix::bench
