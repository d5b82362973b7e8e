#pragma once
// Role texts, name modes, implementation policy texts and NV name prefixes of the pages of a
// component's internals. The pages recognise rows and choices by exact, case-sensitive comparison.
#include <QString>

#include <array>

// Function inhibition roles.
inline const QString kFidRoleInhibiting = QStringLiteral("Inhibiting FID");
inline const QString kFidRoleInhibitingSecondary = QStringLiteral("Inhibiting Secondary FID");
inline const QString kFidRoleDeferringSecondary = QStringLiteral("Deferring Secondary FID");
inline const QString kFidRoleUsed = QStringLiteral("Used FID");
inline const QString kFidRoleUsedSecondary = QStringLiteral("Used Secondary FID");

// Service need name modes (combo positions 0 and 1).
inline const QString kNeedNameAutomatic = QStringLiteral("Automatic creation");
inline const QString kNeedNameManual = QStringLiteral("Specify manually");

// Implementation policy texts; the model value indexes kImplPolicyTexts.
inline const QString kImplPolicyNone = QStringLiteral("None");
inline const QString kImplPolicyConst = QStringLiteral("Const");
inline const QString kImplPolicyFixed = QStringLiteral("Fixed");
inline const QString kImplPolicyMPoint = QStringLiteral("MPoint");
inline const QString kImplPolicyQueued = QStringLiteral("Queued");
inline const QString kImplPolicyStandard = QStringLiteral("Standard");
inline const std::array<const QString*, 6> kImplPolicyTexts{&kImplPolicyNone,   &kImplPolicyConst,  &kImplPolicyFixed,
                                                            &kImplPolicyMPoint, &kImplPolicyQueued, &kImplPolicyStandard};

// NV naming prefixes.
inline const QString kPrefixDataServices = QStringLiteral("DataServices_");
inline const QString kPrefixRead = QStringLiteral("READ_");
inline const QString kPrefixWrite = QStringLiteral("WRITE_");
inline const QString kPrefixNvBlockDescriptor = QStringLiteral("NvBlockDescriptor_");

// Value of a policy text of the internal triggering point page (all six; unknown text gives 0).
int ImplPolicyValueOfText(const QString& text);
// Value of a policy text of the trigger element page (five without "None"; unknown text gives 5).
int TriggerImplPolicyValueOfText(const QString& text);
// Texts the trigger element page offers for a stored value, and the one it selects.
QStringList TriggerImplPolicyChoices(int storedValue);
QString TriggerImplPolicySelection(int storedValue);

// Default name of an NV block descriptor derived from a port name.
QString MakeNvBlockDescriptorName(const QString& portName);
