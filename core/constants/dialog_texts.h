#pragma once
// Value kinds, fill rules, column titles and placeholders of the constant, compu method, record
// data type and port API option pages, and of the variant condition dialog.
#include <QString>
#include <QStringList>

#include <span>

// Value kinds and fill rules.
inline const QString kValueKindTextual = QStringLiteral("Textual");
inline const QString kValueKindNumeric = QStringLiteral("Numeric");
inline const QString kValueKindArray = QStringLiteral("Array");
inline const QString kValueKindRecord = QStringLiteral("Record");
inline const QString kValueKindReference = QStringLiteral("Reference");
inline const QString kValueKindApplication = QStringLiteral("Application");
inline const QString kFillRuleUntilEnd = QStringLiteral("Fill Until End");
inline const QString kFillRuleUntilMaxSize = QStringLiteral("Fill Until Max. Size");
inline const QString kFillRuleNone = QStringLiteral("None");

// Column titles.
inline const QString kColumnIndex = QStringLiteral("Index");
inline const QString kColumnValue = QStringLiteral("Value");
inline const QString kColumnType = QStringLiteral("Type");
inline const QString kColumnRecordConstantElement = QStringLiteral("Record Constant Element");
inline const QString kColumnIdentifier = QStringLiteral("Identifier");
inline const QString kColumnLabel = QStringLiteral("Label");
inline const QString kColumnBits = QStringLiteral("Bit(s)");
inline const QString kColumnValueInBitRange = QStringLiteral("Val. in BitRng");
inline const QString kColumnDecimalValue = QStringLiteral("Dcml Val");
inline const QString kColumnName = QStringLiteral("Name");
inline const QString kColumnDataType = QStringLiteral("Data Type");

// Placeholders.
inline const QString kBitRangeOutOfRange = QStringLiteral("-out of range-");
inline const QString kBitRangeNotApplicable = QStringLiteral("-not applicable-");
inline const QString kVariantIdentifierNone = QStringLiteral("<None>");

// A list column: title and width in pixels. `fromClientWidth` set: the width is the list's
// client width minus `width`. `scaled` set: the width is multiplied by the horizontal display factor.
struct DialogColumn {
  const QString* title;
  int width;
  bool fromClientWidth;
};

// A column key of the Define Order dialog with its width.
struct DefineOrderColumn {
  const QString* key;
  int width;
};

struct DialogColumnTable {
  std::span<const DialogColumn> columns;
  bool scaled;
  std::span<const DefineOrderColumn> defineOrder;
};

// The tables by page.
const DialogColumnTable& ArrayConstantValueColumns();
const DialogColumnTable& RecordConstantElementColumns();
const DialogColumnTable& CompuScalesColumns();
const DialogColumnTable& CompuScalesBitfieldColumns();
const DialogColumnTable& RecordElementsAppColumns();
const DialogColumnTable& RecordElementsColumns();
const DialogColumnTable& RecordElementConstantsColumns();
const DialogColumnTable& PortApiOptionsColumns();

// Width of a column in pixels for a client width and a horizontal display factor (fractions cut).
int DialogColumnWidth(const DialogColumn& column, bool scaled, int clientWidth, double horizontalFactor);

// "Element Type:" choice of the array constant page. Element kinds: 0 Textual, 1 Numeric,
// 2 Array, 3 Record, 4 Reference, 5 Application.
QStringList ArrayElementTypeChoices(bool specifyByRule);
int ArrayElementKindToChoice(int kind, bool specifyByRule);
int ArrayElementChoiceToKind(int position, bool specifyByRule);
// Position that a previously selected text takes in the refilled list.
int ArrayElementChoiceOfText(const QString& text, bool specifyByRule);
// "Max. Size:" is enabled only while "Specify by Rule" is ticked and the rule text is
// "Fill Until Max. Size" (an empty rule text counts as "None").
bool IsArrayMaxSizeEnabled(bool specifyByRule, const QString& ruleText);
