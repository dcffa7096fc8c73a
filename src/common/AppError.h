#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace tabrix {

// An error whose text is meant for the user (UTF-8). Handlers let it escape to
// the general error report, which shows what() in a message box.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &message) : std::runtime_error(message.toStdString()) {}
    explicit AppError(const std::string &utf8Message) : std::runtime_error(utf8Message) {}

    QString message() const { return QString::fromUtf8(what()); }
};

// A text that is not the number it should be, and a list row that is not
// there; both carry a Chinese text for the general error report.
class ConvertError : public AppError {
public:
    using AppError::AppError;
};

class ListIndexError : public AppError {
public:
    ListIndexError(qsizetype index, qsizetype count);
};

// Whole-text integer conversion; throws ConvertError "“<text>”不是有效的整数。".
int parseInteger(const QString &text);

// Floating-point conversion with '.' as the decimal point whatever the locale;
// throws ConvertError "“<text>”不是有效的数字。".
double parseNumber(const QString &text);

// Throws ListIndexError "列表中没有第 <index + 1> 项（共 <count> 项）。" unless
// 0 <= index < count.
void checkListIndex(qsizetype index, qsizetype count);

// The whole number typed into the box called `boxName` (parseTypedInteger:
// full-width digits and blanks around are taken). Throws ConvertError naming
// the box ("“各表数据间空几行”需要一个不小于 0 的整数，“abc”不是。") for a text
// that is no whole number or one below `minimum`.
int readNumberBox(const QString &boxName, const QString &text, int minimum);

} // namespace tabrix
