#pragma once
// Whole numbers typed into the program's number boxes ("表头占用行数",
// "各表数据间空几行", the grid's "小数位"), read the same way everywhere. Plain
// C++ on UTF-8 texts, no Qt, so that every layer can use it.
//
// A Chinese input method gives full-width digits ("３") and blanks; both are
// taken: ASCII and full-width digits (U+FF10..U+FF19), an optional leading
// "-" or full-width "－", blanks (ASCII white space, U+3000) around the number.
// Nothing else: no "+", no hexadecimal, no blank inside, no decimal point.

#include <optional>
#include <string>
#include <string_view>

namespace tabrix {

// The number a box holds, or nothing when the text is no whole number or lies
// outside the range of int.
std::optional<int> parseTypedInteger(std::string_view utf8);

// The message for a box whose text is not a whole number of at least
// `minimum`: "“各表数据间空几行”需要一个不小于 0 的整数，“abc”不是。"
std::string typedIntegerMessage(std::string_view boxName, std::string_view typed, int minimum);

} // namespace tabrix
