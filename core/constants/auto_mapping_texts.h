#pragma once
// Direction and match texts of the automatic data mapping rows.
#include <QString>

#include <functional>

inline const QString kAutoMapTextNotSet = QStringLiteral("-");
inline const QString kAutoMapTextNone = QStringLiteral("none");
inline const QString kAutoMapTextPartialName = QStringLiteral("partial name");
inline const QString kAutoMapTextTypesIncompatible = QStringLiteral("types incompatible");
inline const QString kAutoMapTextFull = QStringLiteral("full");
inline const QString kAutoMapTextTx = QStringLiteral("Tx");
inline const QString kAutoMapTextRx = QStringLiteral("Rx");

// Verdict code of a row.
enum AutoMapCompatibility { kAutoMapNone = 0, kAutoMapFull = 1, kAutoMapPartialName = 2, kAutoMapTypesIncompatible = 3 };

// The text of a verdict code.
const QString& AutoMapCompatibilityText(int code);
// Direction text of a port kind (kind 1 is a receiving port).
inline const QString& AutoMapDirectionText(int portKind) { return portKind == 1 ? kAutoMapTextRx : kAutoMapTextTx; }

// Verdict of a signal name against a row's DEP/Trigger and Port texts (all comparisons exact and
// case-sensitive): equal to either gives full or types incompatible; mutual containment gives
// partial name or types incompatible; else none, without running the type check.
AutoMapCompatibility JudgeAutoMapNames(const QString& signalName, const QString& depTriggerText,
                                       const QString& portText, const std::function<bool()>& typesCompatible);
