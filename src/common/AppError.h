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

// The runtime's own conversion and list errors, with the runtime's texts.
class ConvertError : public AppError {
public:
    using AppError::AppError;
};

class ListIndexError : public AppError {
public:
    explicit ListIndexError(qsizetype index);
};

// Whole-text integer conversion; throws ConvertError
// "'<text>' is not a valid integer value".
int StrToInt(const QString &text);

// Floating-point conversion with '.' as the decimal point whatever the locale;
// throws ConvertError "'<text>' is not a valid floating point value".
double StrToFloat(const QString &text);

// Throws ListIndexError "List index out of bounds (<index>)" unless 0 <= index < count.
void CheckListIndex(qsizetype index, qsizetype count);

} // namespace tabrix
