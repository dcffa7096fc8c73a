#pragma once
// Runs tabrix-query as a program, with its standard input, output and error
// in files of a temporary folder.

#include "FileBytes.h"
#include "MemoryWorkbooks.h"
#include "Shell.h"
#include "TempDir.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace tabrix::sheets::test {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the tool with the arguments (and standard input from `input`), in
// `workingDir` when one is given.
inline Outcome runTool(const tabrix::test::TempDir &temp, const std::vector<std::string> &args,
                       const std::string &input = {}, const std::string &workingDir = {})
{
    using tabrix::test::shellQuote;
    std::string command = shellQuote(TABRIX_QUERY_BIN);
    for (const std::string &a : args)
        command += " " + shellQuote(a);
    const std::string in = temp.file("in"), out = temp.file("out"), err = temp.file("err");
    std::ofstream(in, std::ios::binary) << input;
    command += " <" + shellQuote(in) + " >" + shellQuote(out) + " 2>" + shellQuote(err);
    if (!workingDir.empty())
        command = "cd " + shellQuote(workingDir) + " && " + command;
    const int raw = std::system(command.c_str());
    Outcome o;
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = tabrix::test::fileBytes(out);
    o.err = tabrix::test::fileBytes(err);
    return o;
}

} // namespace tabrix::sheets::test
