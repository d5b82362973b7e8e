#include "core/constants/component_internals_texts.h"

#include <QStringList>

int ImplPolicyValueOfText(const QString& text) {
  for (int i = 0; i < int(kImplPolicyTexts.size()); ++i) {
    if (text == *kImplPolicyTexts[i]) return i;
  }
  return 0;
}

int TriggerImplPolicyValueOfText(const QString& text) {
  for (int i = 1; i < int(kImplPolicyTexts.size()); ++i) {
    if (text == *kImplPolicyTexts[i]) return i;
  }
  return 5;
}

QStringList TriggerImplPolicyChoices(int storedValue) {
  QStringList l{kImplPolicyStandard, kImplPolicyQueued};
  if (storedValue >= 1 && storedValue <= 3) l << *kImplPolicyTexts[storedValue];
  return l;
}

QString TriggerImplPolicySelection(int storedValue) {
  if (storedValue >= 1 && storedValue <= 4) return *kImplPolicyTexts[storedValue];
  return kImplPolicyStandard;
}

QString MakeNvBlockDescriptorName(const QString& portName) {
  QString base = portName;
  if (portName.contains(kPrefixDataServices)) {
    qsizetype drop = kPrefixDataServices.size();
    if (portName.contains(kPrefixRead))
      drop += kPrefixRead.size();
    else if (portName.contains(kPrefixWrite))
      drop += kPrefixWrite.size();
    base = portName.mid(drop);
  }
  return kPrefixNvBlockDescriptor + base;
}
