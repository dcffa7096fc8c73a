#pragma once
// Number format codes: the built-in formats of both file formats and the
// classification the query engine needs (date or time, currency).

#include <optional>
#include <string>
#include <string_view>

namespace tabrix::workbook {

// The format code of a built-in number format id (0 "General", 14 "m/d/yy" as
// the format stores it, ...), including the ids 27-36 and 50-58 that Chinese
// versions of the application use for their date formats. Nothing for ids
// without a built-in code.
std::optional<std::string> builtinNumberFormat(unsigned id);

// The built-in id of a format code, if it has one (for writers).
std::optional<unsigned> builtinNumberFormatId(std::string_view code);

// True when the code shows a date, a time or both: it has a date or time
// token (y, m, d, h, s, e, or a Chinese date word) outside quoted texts,
// escapes, colours and conditions, and is not "General" or "@".
bool isDateFormat(std::string_view code);

// True when the code shows a currency symbol outside quoted texts: "$", "¥",
// "￥", "€", "£", "￡", "＄", or a "[$...]" locale currency.
bool isCurrencyFormat(std::string_view code);

} // namespace tabrix::workbook
