/*
 * Turns cell values into filter values and into byte-string keys for comparing them. Both paths
 * fold blanks into the kind Null and -0 into 0, so a filter value and the cell it came from get
 * the same key.
 */
#include "grid/core/ViewState.h"

#include "grid/core/ColumnIndex.h"

#include <cstring>

namespace tabrix::grid {

using sheets::ValueKind;

FilterValue FilterValue::of(const sheets::Value &v)
{
    FilterValue f;
    if (grid::isBlank(v))
        return f;
    f.kind = v.kind;
    if (v.kind == ValueKind::Text)
        f.text.assign(v.text);
    else
        f.number = v.number == 0 ? 0.0 : v.number; // one zero
    return f;
}

namespace {
std::string keyOf(ValueKind kind, double number, std::string_view text)
{
    // The kind leads the key, so the text "1" and the number 1 never share one.
    std::string key(1, char('0' + int(kind)));
    if (kind == ValueKind::Text) {
        key.append(text);
    } else if (kind != ValueKind::Null) {
        // -0.0 also equals 0 and becomes 0.0 here; the raw bytes copied below would otherwise
        // differ in the sign bit.
        if (number == 0)
            number = 0;
        char bits[sizeof number];
        std::memcpy(bits, &number, sizeof number);
        key.append(bits, sizeof bits);
    }
    return key;
}
} // namespace

std::string valueKey(const sheets::Value &v)
{
    if (isBlank(v))
        return keyOf(ValueKind::Null, 0, {});
    return keyOf(v.kind, v.number, v.text);
}

std::string valueKey(const FilterValue &v)
{
    return keyOf(v.kind, v.number, v.text);
}

} // namespace tabrix::grid
