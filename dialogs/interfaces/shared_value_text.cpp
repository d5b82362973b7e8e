/*
 * Fills a local text first, so a null value or a failed build leaves the static text empty.
 */
#include "dialogs/interfaces/shared_value_text.h"

#include "core/bo/constant_values.h"

const QString& GetSharedValueText(mr::objsrv::IElement* value) {
  static QString shared;
  QString text;
  if (value && FAILED(GetValueSpecificationText(value, &text))) text.clear();
  shared = text;
  return shared;
}
