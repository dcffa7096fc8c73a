#pragma once

#include <QString>
#include <QStringList>

namespace tabrix::companion {

// The news page for the command-line `arguments` (without the program name):
//   two or more arguments: downUrl + "/index.php?soft_id=2&&cpuid=" + argument 2
//   otherwise:             downUrl + "/index.php?cpuid=" + cpuSignature
// Argument 2 is percent-encoded, so that it stays the value of "cpuid" whatever
// it contains.
QString newsPageAddress(const QString &downUrl, const QStringList &arguments, const QString &cpuSignature);

// The processor's identification, leaf 1: EAX, EBX, ECX, EDX, each as 8
// upper-case hexadecimal digits (32 characters). Zeros where the processor has
// no such instruction.
QString cpuSignature();

} // namespace tabrix::companion
