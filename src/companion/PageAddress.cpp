#include "companion/PageAddress.h"

#include <QUrl>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define TABRIX_HAS_CPUID 1
#endif

#include <array>

namespace tabrix::companion {

QString newsPageAddress(const QString &downUrl, const QStringList &arguments, const QString &cpuSignature)
{
    if (arguments.size() > 1) {
        return downUrl + QStringLiteral("/index.php?soft_id=2&&cpuid=")
               + QString::fromLatin1(QUrl::toPercentEncoding(arguments.at(1)));
    }
    return downUrl + QStringLiteral("/index.php?cpuid=") + cpuSignature;
}

QString cpuSignature()
{
    std::array<unsigned int, 4> registers{}; // EAX, EBX, ECX, EDX
#ifdef TABRIX_HAS_CPUID
    if (__get_cpuid(1, &registers[0], &registers[1], &registers[2], &registers[3]) == 0)
        registers = {};
#endif
    QString signature;
    for (unsigned int value : registers)
        signature += QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
    return signature;
}

} // namespace tabrix::companion
