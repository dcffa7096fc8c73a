#pragma once
// The texts of --help (Chinese, then English) and the short usage printed
// after a usage error.

namespace tabrix::query {

extern const char *const kUsage;
extern const char *const kHelp;

} // namespace tabrix::query
