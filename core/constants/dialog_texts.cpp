#include "core/constants/dialog_texts.h"

#include <array>

namespace {

const std::array kArrayConstantColumns{DialogColumn{&kColumnIndex, 50, false}, DialogColumn{&kColumnValue, 280, false},
                                       DialogColumn{&kColumnType, 75, false}};
const std::array kArrayConstantOrder{DefineOrderColumn{&kColumnValue, 200}, DefineOrderColumn{&kColumnType, 120}};

const std::array kRecordConstantColumns{DialogColumn{&kColumnRecordConstantElement, 220, false},
                                        DialogColumn{&kColumnValue, 150, false}, DialogColumn{&kColumnType, 75, false}};

const std::array kCompuScalesCols{DialogColumn{&kColumnIndex, 50, false}, DialogColumn{&kColumnValue, 50, false},
                                  DialogColumn{&kColumnIdentifier, 120, true}};
const std::array kCompuScalesOrder{DefineOrderColumn{&kColumnValue, 80}, DefineOrderColumn{&kColumnIdentifier, 320}};

const std::array kBitfieldCols{DialogColumn{&kColumnIndex, 50, false},          DialogColumn{&kColumnLabel, 50, false},
                               DialogColumn{&kColumnBits, 50, false},           DialogColumn{&kColumnValueInBitRange, 85, false},
                               DialogColumn{&kColumnDecimalValue, 71, false},   DialogColumn{&kColumnIdentifier, 270, true}};
const std::array kBitfieldOrder{DefineOrderColumn{&kColumnLabel, 50}, DefineOrderColumn{&kColumnBits, 50},
                                DefineOrderColumn{&kColumnValueInBitRange, 85}, DefineOrderColumn{&kColumnDecimalValue, 71},
                                DefineOrderColumn{&kColumnIdentifier, 70}};

const std::array kRecordElementCols{DialogColumn{&kColumnIndex, 50, false}, DialogColumn{&kColumnName, 50, true}};
const std::array kRecordElementOrder{DefineOrderColumn{&kColumnName, 320}};

const std::array kRecordElementConstantCols{DialogColumn{&kColumnIndex, 45, false}, DialogColumn{&kColumnLabel, 47, true}};
const std::array kRecordElementConstantOrder{DefineOrderColumn{&kColumnLabel, 260}};

const std::array kPortApiOrder{DefineOrderColumn{&kColumnName, 160}, DefineOrderColumn{&kColumnDataType, 160},
                               DefineOrderColumn{&kColumnValue, 80}};

}  // namespace

const DialogColumnTable& ArrayConstantValueColumns() {
  static const DialogColumnTable t{kArrayConstantColumns, true, kArrayConstantOrder};
  return t;
}
const DialogColumnTable& RecordConstantElementColumns() {
  static const DialogColumnTable t{kRecordConstantColumns, true, {}};
  return t;
}
const DialogColumnTable& CompuScalesColumns() {
  static const DialogColumnTable t{kCompuScalesCols, false, kCompuScalesOrder};
  return t;
}
const DialogColumnTable& CompuScalesBitfieldColumns() {
  static const DialogColumnTable t{kBitfieldCols, false, kBitfieldOrder};
  return t;
}
const DialogColumnTable& RecordElementsAppColumns() {
  static const DialogColumnTable t{kRecordElementCols, false, kRecordElementOrder};
  return t;
}
const DialogColumnTable& RecordElementsColumns() {
  static const DialogColumnTable t{kRecordElementCols, false, kRecordElementOrder};
  return t;
}
const DialogColumnTable& RecordElementConstantsColumns() {
  static const DialogColumnTable t{kRecordElementConstantCols, false, kRecordElementConstantOrder};
  return t;
}
const DialogColumnTable& PortApiOptionsColumns() {
  static const DialogColumnTable t{{}, false, kPortApiOrder};
  return t;
}

int DialogColumnWidth(const DialogColumn& column, bool scaled, int clientWidth, double horizontalFactor) {
  if (column.fromClientWidth) return clientWidth - column.width;
  if (!scaled) return column.width;
  return static_cast<int>(column.width * horizontalFactor);
}

QStringList ArrayElementTypeChoices(bool specifyByRule) {
  QStringList l{kValueKindTextual, kValueKindNumeric, kValueKindArray, kValueKindRecord};
  if (!specifyByRule) l << kValueKindReference;
  l << kValueKindApplication;
  return l;
}

int ArrayElementKindToChoice(int kind, bool specifyByRule) {
  if (!specifyByRule) return kind;
  switch (kind) {
    case 0:
    case 2:
    case 3:
      return kind;
    case 5:
      return 4;
    default:
      return 1;
  }
}

int ArrayElementChoiceToKind(int position, bool specifyByRule) {
  if (specifyByRule && position == 4) return 5;
  return position;
}

int ArrayElementChoiceOfText(const QString& text, bool specifyByRule) {
  if (text == kValueKindTextual) return 0;
  if (text == kValueKindArray) return 2;
  if (text == kValueKindRecord) return 3;
  if (!specifyByRule) {
    if (text == kValueKindReference) return 4;
    if (text == kValueKindApplication) return 5;
  } else if (text == kValueKindApplication) {
    return 4;
  }
  return 1;
}

bool IsArrayMaxSizeEnabled(bool specifyByRule, const QString& ruleText) {
  const QString& rule = ruleText.isEmpty() ? kFillRuleNone : ruleText;
  return specifyByRule && rule == kFillRuleUntilMaxSize;
}
