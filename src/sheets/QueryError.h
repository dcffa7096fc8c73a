#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace tabrix::sheets {

// An error of the query engine; what() is the user's Chinese text naming what is
// wrong (the workbook, worksheet or field, or the statement's fault).
class QueryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The error of a result that grew past `limitBytes`.
inline QueryError resultTooLargeError(size_t limitBytes)
{
    return QueryError("查询结果太大（超过 " + std::to_string(limitBytes >> 20)
                      + " MB），已停止。请检查连接条件或缩小查询范围。");
}

} // namespace tabrix::sheets
