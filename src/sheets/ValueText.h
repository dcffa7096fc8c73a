#pragma once
// How the engine writes values as text: numbers in the sheet's General format
// (mixed columns), numbers in their shortest exact form (tools), and date-times
// held as date serials counted in days from 1899-12-30.

#include "sheets/ResultTable.h"
#include "workbook/Workbook.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tabrix::sheets {

// A number as a cell in the General format shows it: at most 15 significant
// digits, "3", "0.1", "1234.5", "1E+15", "1.5E-07".
std::string generalNumberText(double value);

// The shortest decimal text that reads back as exactly this number, written
// in full where the General format writes numbers in full (from 1E-04 up to
// below 1E+15) and with an exponent beyond: "0.1", "3", "200000", "1234.5",
// "0.30000000000000004", "1e+20", "1e-05".
std::string shortestNumberText(double value);
// The same, appended to `out` (a CSV file holds millions of them).
void appendShortestNumberText(std::string &out, double value);

// How finely a date-time text shows the time of day.
enum class TimePrecision : uint8_t {
    Seconds,      // rounded to the second: "HH:MM:SS"
    Milliseconds, // rounded to the millisecond: "HH:MM:SS", then ".mmm" unless it is ".000"
};

// Date serials further than this many days from 1899-12-30 (about 8200 years
// either way) have no calendar text.
inline constexpr double kDateSerialLimit = 3.0e6;

// A date serial's calendar date and time of day as texts, rounded to a
// precision (a time that rounds up to 24:00 is midnight of the next day).
struct SerialDateTime {
    std::string date;      // "YYYY-MM-DD", proleptic Gregorian; years past 9999 in full, years before 1 as
                           // "-0001" for the year before 0001 (there is no year 0)
    std::string time;      // "HH:MM:SS" or, in milliseconds, "HH:MM:SS.mmm" unless they are 0
    int64_t day = 0;       // the whole days from 1899-12-30 (negative before it)
    bool midnight = false; // the time is 00:00:00 at the precision
};

// The one conversion of date serials (days from 1899-12-30, the fraction is the
// time of day) to text, for the engine and the result grid alike. Nothing for
// a serial that is not finite or beyond kDateSerialLimit.
std::optional<SerialDateTime> splitDateSerial(double serial, TimePrecision precision);

// A date serial as "YYYY-MM-DD HH:MM:SS", rounded to the second. A serial
// outside the dates a sheet can show (before 1899-12-30, from 10000-01-01) is
// written as a number.
std::string dateTimeText(double serial);
// The same, appended to `out`.
void appendDateTimeText(std::string &out, double serial);

// The same date as a cell shows it in a text column: "YYYY-MM-DD" when it has
// no time of day, "HH:MM:SS" for a time without a date (day 0), otherwise
// "YYYY-MM-DD HH:MM:SS".
std::string dateTimeDisplayText(double serial);

// A result value as tools print it: numbers in their shortest exact form,
// date-times as "YYYY-MM-DD HH:MM:SS", booleans as TRUE or FALSE, texts as
// they are, null as an empty text.
std::string plainValueText(const Value &value);

// A cell's date serial in the workbook's date system, as a serial counted from
// 1899-12-30. Nothing when the number is no date of the calendar the sheet can
// show (negative, or past 9999-12-31).
std::optional<double> sheetDateSerial(double number, workbook::DateSystem system);

} // namespace tabrix::sheets
