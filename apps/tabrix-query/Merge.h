#pragma once
// The merges on the command line. Each reads the worksheets' headers as the
// merge pages do, turns the options into the pages' choices and builds its
// statement with the pages' own builders (hmerge, vmerge), so that a script
// gets exactly what the window shows.

#include "Options.h"
#include "Progress.h"

#include "sheets/Engine.h"

#include <string>

namespace tabrix::query {

// The statement `join` runs for these options (reads the headers it needs
// through `engine`). Throws QueryError or std::runtime_error with the user's text.
std::string joinStatement(const Options &options, sheets::Engine &engine, Progress &progress);

// The statement `stack` runs for these options (reads the headers it needs).
std::string stackStatement(const Options &options, sheets::Engine &engine, Progress &progress);

// Builds the statement, then prints it (--sql) or runs it and writes the
// result; returns the exit status.
int runMerge(const Options &options, Progress &progress);

} // namespace tabrix::query
