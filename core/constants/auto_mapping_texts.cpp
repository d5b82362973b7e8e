#include "core/constants/auto_mapping_texts.h"

const QString& AutoMapCompatibilityText(int code) {
  switch (code) {
    case kAutoMapNone:
      return kAutoMapTextNone;
    case kAutoMapFull:
      return kAutoMapTextFull;
    case kAutoMapPartialName:
      return kAutoMapTextPartialName;
    case kAutoMapTypesIncompatible:
      return kAutoMapTextTypesIncompatible;
    default:
      return kAutoMapTextNotSet;
  }
}

AutoMapCompatibility JudgeAutoMapNames(const QString& signalName, const QString& depTriggerText,
                                       const QString& portText, const std::function<bool()>& typesCompatible) {
  const auto cs = Qt::CaseSensitive;
  const bool equal = QString::compare(depTriggerText, signalName, cs) == 0 || QString::compare(portText, signalName, cs) == 0;
  if (equal) return typesCompatible() ? kAutoMapFull : kAutoMapTypesIncompatible;
  const bool contained = depTriggerText.contains(signalName, cs) || portText.contains(signalName, cs) ||
                         signalName.contains(depTriggerText, cs) || signalName.contains(portText, cs);
  if (contained) return typesCompatible() ? kAutoMapPartialName : kAutoMapTypesIncompatible;
  return kAutoMapNone;
}
