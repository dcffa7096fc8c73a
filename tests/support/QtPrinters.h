#pragma once
// Readable Qt texts in the messages of failed expectations (GoogleTest finds
// these by argument-dependent lookup).

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &texts, std::ostream *os)
{
    *os << "{\"" << texts.join(QStringLiteral("\", \"")).toStdString() << "\"}";
}
