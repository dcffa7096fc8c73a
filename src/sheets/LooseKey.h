#pragma once
// Loose key matching: two keys are the same when they agree after Unicode
// NFKC normalisation with case folding (full-width digits and letters become
// half-width, "ABC" and "abc" agree), with every blank removed (spaces, the
// ideographic space U+3000, tabs, line breaks). The texts shown stay as the
// sheets hold them; only comparisons use the loose form.
//
// The engine offers it to statements as two functions:
//   loose_key(v)      the loose form of v as text; null for null and for a
//                     value with nothing left (blanks only)
//   loose_match(a, b) 1 when both loose forms exist and are equal, else 0
// A number is taken as the General format shows it (1001 -> "1001"), so a key
// typed as a number in one sheet matches the same key typed as text in another.
// loose_match(T0.[K], ...) on a worksheet column is answered from an index of
// that column's loose forms, so a join on it does not compare every pair.

#include <string>
#include <string_view>

namespace tabrix::sheets {

inline constexpr std::string_view kLooseKeyFunction = "loose_key";
inline constexpr std::string_view kLooseMatchFunction = "loose_match";

// The loose form of a UTF-8 text; empty when nothing is left. Invalid UTF-8
// is compared byte for byte (blanks still removed).
std::string looseKeyText(std::string_view utf8);
// The same into `out` (replaced), reusing its memory: for keys read row by row.
void looseKeyText(std::string_view utf8, std::string &out);

} // namespace tabrix::sheets
