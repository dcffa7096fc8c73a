#pragma once
// Temporary files that must not outlive the process. Writers register the
// temporary file of each write while it exists; when the process is ended by
// SIGINT (Ctrl-C), SIGTERM, SIGHUP or SIGXFSZ (a file-size limit), a handler
// removes every registered file and then lets the signal take its default
// action. The list is a fixed table of paths that the handler reads without
// allocating or locking (async-signal-safe).

#include <string>

namespace tabrix::workbook {

// Installs the handler for the four signals. A signal the process was told to
// ignore (nohup, "trap '' XFSZ") stays ignored: a write past a file-size limit
// then fails with EFBIG, which the writers report. Call once at start-up.
void installTempFileCleanup();

// A registered file: the path is on the list from construction until release().
// When the table is full the file is simply not listed (it is still removed
// by its owner on every ordinary path).
class RegisteredTempFile {
public:
    RegisteredTempFile() = default;
    explicit RegisteredTempFile(const std::string &path);
    ~RegisteredTempFile() { release(); }
    RegisteredTempFile(const RegisteredTempFile &) = delete;
    RegisteredTempFile &operator=(const RegisteredTempFile &) = delete;

    // Takes the path off the list (after the file was renamed or removed).
    void release();

private:
    int slot_ = -1;
};

// The number of paths on the list now (for tests).
int registeredTempFileCount();

} // namespace tabrix::workbook
