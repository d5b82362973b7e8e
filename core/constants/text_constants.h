#pragma once
// Character sets of the name and code-symbol input filters, and the packages in which platform
// implementation data types are looked up and created.
#include <QString>

// The letter sets are plain ASCII: no letter outside A-Z and a-z may enter a short name.
inline const QString kLowerCaseLetters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
inline const QString kUpperCaseLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
inline const QString kLetters = kLowerCaseLetters + kUpperCaseLetters;
inline const QString kDigits = QStringLiteral("0123456789");
// What a name or code symbol may hold: letters, then digits, then "_".
inline const QString kNameCharacters = kLetters + kDigits + QStringLiteral("_");

// Package names and absolute package paths (each name of a path led by "/").
inline const QString kDataTypesPackageName = QStringLiteral("DataTypes");
inline const QString kDataTypesPackagePath = QStringLiteral("/DataTypes");
inline const QString kPlatformTypesPackageName = QStringLiteral("PlatformTypes");
inline const QString kAutosarPlatformTypesPath = QStringLiteral("/AUTOSAR_Platform/ImplementationDataTypes");
