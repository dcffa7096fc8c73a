#pragma once

#include <stdexcept>
#include <string>

namespace tabrix::sheets {

// An error of the query engine; what() is the user's Chinese text naming what is
// wrong (the workbook, worksheet or field, or the statement's fault).
class QueryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tabrix::sheets
