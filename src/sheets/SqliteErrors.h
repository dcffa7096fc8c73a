#pragma once
// The database's error texts in the user's words.

#include <string>
#include <string_view>
#include <vector>

namespace tabrix::sheets {

// The Chinese text for an error message of the database. `aliases` are the
// table aliases of the statement: "no such column: T0.工号" names the field 工号.
std::string translateSqliteError(std::string_view message, const std::vector<std::string> &aliases);

} // namespace tabrix::sheets
