#pragma once

#include <QByteArray>
#include <QString>

namespace tabrix {

// True when `bytes` is well-formed UTF-8 (an optional byte-order mark allowed).
bool isValidUtf8(const QByteArray &bytes);

// Decodes text files written on Chinese Windows systems: UTF-8 when the bytes
// are valid UTF-8, otherwise GBK (code page 936). A UTF-8 byte-order mark is dropped.
QString decodeUtf8OrGbk(const QByteArray &bytes);

// Decodes GBK bytes; undecodable sequences become U+FFFD.
QString decodeGbk(const QByteArray &bytes);

} // namespace tabrix
