/*
 * Decodes bytes of unknown encoding by testing for strict UTF-8 first and falling back to the
 * Chinese code page. The order matters: GBK decoding would turn most UTF-8 Chinese text into wrong
 * characters, while GBK text seldom passes the UTF-8 test. Plain ASCII passes it and reads the
 * same either way.
 */
#include "common/TextCodec.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <string>

namespace tabrix {

bool isValidUtf8(const QByteArray &bytes)
{
    // Strict check: no overlong forms, no surrogates, nothing above U+10FFFF.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // Leads C0 and C1 are left out because they could only begin overlong forms.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            // Only the second byte has a narrowed range: after E0 it excludes overlong forms,
            // after ED surrogates, after F0 overlong forms again, and after F4 values above
            // U+10FFFF.
            if (c == 0xE0)
                low = 0xA0;
            if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        // Checked before the following bytes are read, so a sequence cut off at the end fails
        // without reading past it.
        if (end - p < length)
            return false;
        if (p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i < length; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        }
        p += length;
    }
    return true;
}

QString decodeGbk(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    // GB18030 is a superset of GBK and CP936, so every GBK file decodes the same way.
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    // Without a converter each byte becomes one Latin-1 character, so ASCII parts stay readable.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes);
    std::string out;
    // A first guess only, 36 bytes for 10 of input; the loop doubles it when it runs out.
    out.resize(static_cast<size_t>(bytes.size()) * 2 + 16);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char *outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            // Resizing may move the buffer, so the write position is kept as an offset and the
            // pointer rebuilt. iconv has already advanced the input, and the next round resumes
            // there.
            const size_t used = static_cast<size_t>(outPtr - out.data());
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        // Invalid or truncated sequence: emit a replacement character and skip one byte.
        static const char replacement[] = "\xEF\xBF\xBD";
        if (outLeft < 3) {
            const size_t used = static_cast<size_t>(outPtr - out.data());
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
        }
        memcpy(outPtr, replacement, 3);
        outPtr += 3;
        outLeft -= 3;
        ++in;
        --inLeft;
        // Returns the converter to its initial state before it goes on after the skipped byte.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    out.resize(static_cast<size_t>(outPtr - out.data()));
    return QString::fromStdString(out);
}

QString decodeUtf8OrGbk(const QByteArray &bytes)
{
    if (isValidUtf8(bytes)) {
        QByteArray body = bytes;
        if (body.startsWith("\xEF\xBB\xBF"))
            body.remove(0, 3);
        return QString::fromUtf8(body);
    }
    return decodeGbk(bytes);
}

} // namespace tabrix
