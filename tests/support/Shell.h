#pragma once
// Running other programs from a test through the shell.

#include <cstdio>
#include <string>

namespace tabrix::test {

// Debian installs the oracles' modules for the system interpreter, which need
// not be the first python3 on the PATH.
inline constexpr const char *kSystemPython = "/usr/bin/python3";

// `text` as one word for the shell, whatever it holds.
inline std::string shellQuote(const std::string &text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs a shell command and returns what it printed on its standard output
// (nothing when it cannot be started).
inline std::string commandOutput(const std::string &command)
{
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[65536];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

} // namespace tabrix::test
