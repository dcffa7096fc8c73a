/*
 * Wraps an ICU collator opened for "zh" and keeps a sorted list of distinct names on it. Adding
 * and finding share one binary search, whose position either holds an equal name or is where a new
 * one belongs. If the collator cannot be opened, comparison falls back to Qt's case-insensitive
 * one.
 */
#include "hmerge/NameOrder.h"

#include <unicode/ucol.h>

namespace tabrix::hmerge {

NameOrder::NameOrder()
{
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_open("zh", &status);
    if (U_FAILURE(status)) {
        ucol_close(collator_);
        collator_ = nullptr;
        return;
    }
    // Secondary strength: letter case is a tertiary difference and so ignored.
    ucol_setStrength(collator_, UCOL_SECONDARY);
    // The Chinese tailoring puts Han before Latin; drop that reordering.
    const int32_t none[] = {UCOL_REORDER_CODE_NONE};
    status = U_ZERO_ERROR;
    ucol_setReorderCodes(collator_, none, 1, &status);
}

NameOrder::~NameOrder()
{
    ucol_close(collator_);
}

int NameOrder::compare(const QString &a, const QString &b) const
{
    if (!collator_)
        return QString::compare(a, b, Qt::CaseInsensitive);
    return int(ucol_strcoll(collator_, reinterpret_cast<const UChar *>(a.utf16()), int32_t(a.size()),
                            reinterpret_cast<const UChar *>(b.utf16()), int32_t(b.size())));
}

qsizetype SortedNames::lowerBound(const QString &name) const
{
    qsizetype low = 0;
    qsizetype high = names_.size();
    // Names before low sort before `name`; those from high on do not. With three names, none of
    // them before `name`, mid is 1, then 0, and the result is 0.
    while (low < high) {
        const qsizetype mid = low + (high - low) / 2;
        if (order_.compare(names_[mid], name) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

qsizetype SortedNames::add(const QString &name)
{
    const qsizetype at = lowerBound(name);
    // Stored names are distinct, so only this position can match; it equals the size when every
    // name sorts before `name`.
    if (at < names_.size() && order_.equal(names_[at], name))
        return at;
    names_.insert(at, name);
    return at;
}

qsizetype SortedNames::indexOf(const QString &name) const
{
    const qsizetype at = lowerBound(name);
    return at < names_.size() && order_.equal(names_[at], name) ? at : -1;
}

bool containsName(const QStringList &names, const QString &name, const NameOrder &order)
{
    // A linear scan, as `names` need not be sorted.
    for (const QString &n : names)
        if (order.equal(n, name))
            return true;
    return false;
}

} // namespace tabrix::hmerge
