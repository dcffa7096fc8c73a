#pragma once
// How the horizontal merge compares field names and column references: without
// regard to letter case, in the Chinese collation (Han characters by pinyin),
// with digits and Latin letters before Han characters as Chinese Windows sorts
// them. The order is fixed rather than taken from the machine's locale, so
// that the window and tabrix-query sort and match alike everywhere. Two names
// that compare equal are one name.

#include <QString>
#include <QStringList>

#include <memory>

struct UCollator;

namespace tabrix::hmerge {

class NameOrder {
public:
    NameOrder();
    ~NameOrder();
    NameOrder(const NameOrder &) = delete;
    NameOrder &operator=(const NameOrder &) = delete;

    // < 0, 0 or > 0 as `a` sorts before, equal to or after `b`.
    int compare(const QString &a, const QString &b) const;
    bool equal(const QString &a, const QString &b) const { return compare(a, b) == 0; }

private:
    UCollator *collator_ = nullptr; // null only if ICU has no collation data: then by code point, case folded
};

// A sorted list of distinct names: adding a name equal to one already in it
// changes nothing, so the first form met is the one kept.
class SortedNames {
public:
    // Returns the name's position (where it is, or where it went).
    qsizetype add(const QString &name);
    // The name's position, or -1.
    qsizetype indexOf(const QString &name) const;
    bool contains(const QString &name) const { return indexOf(name) >= 0; }
    const QStringList &names() const { return names_; }
    qsizetype size() const { return names_.size(); }

private:
    // The first position whose name does not sort before `name`.
    qsizetype lowerBound(const QString &name) const;

    NameOrder order_;
    QStringList names_;
};

// True when `names` holds a name equal to `name` under NameOrder.
bool containsName(const QStringList &names, const QString &name, const NameOrder &order);

} // namespace tabrix::hmerge
