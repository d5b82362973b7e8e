/*
 * Moves a constant between the model, where a number tells its kind, and the dialog data class
 * made for that kind. Loading reads the number, creates the matching class, binds it to the value
 * and fills it; storing first brings the model's value to the constant's kind and then lets the
 * constant write itself.
 */
#include "dialogs/datatypes/value_constants.h"

#include "dialogs/constants/array_constant_dlg_data.h"
#include "dialogs/constants/record_constant_dlg_data.h"
#include "dialogs/constants/reference_constant_dlg_data.h"
#include "dialogs/datatypes/datatype_strings.h"
#include "dialogs/framework/element_dialog_data.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/objsrv/roles.h"

using namespace model_names;

// The text class covers several kinds, so it reports its own; the other classes stand for one kind
// each. A null pointer fails every cast and ends at -1.
int ConstantKindOfClass(const VDialogData* constant) {
  if (auto* text = dynamic_cast<const VValueTextConstantDlgData*>(constant)) return text->GetConstantKind();
  if (dynamic_cast<const VArrayConstant4DlgData*>(constant)) return ConstantKind::kArray;
  if (dynamic_cast<const VRecordConstant4DlgData*>(constant)) return ConstantKind::kRecord;
  if (dynamic_cast<const VReferenceConstantDlgData*>(constant)) return ConstantKind::kReference;
  return -1;
}

VSmartPtr<VDialogData> MakeConstantDlgData(int kind, const VSmartPtr<VDialogConfig>& config) {
  switch (kind) {
    case ConstantKind::kTextual: return VSmartPtr<VDialogData>(new VTextualConstantDlgData(config));
    case ConstantKind::kNumeric: return VSmartPtr<VDialogData>(new VNumericConstantDlgData(config));
    case ConstantKind::kApplicationValue: return VSmartPtr<VDialogData>(new VApplicationConstantDlgData(config));
    case ConstantKind::kArray: return VSmartPtr<VDialogData>(new VArrayConstant4DlgData(config));
    case ConstantKind::kRecord: return VSmartPtr<VDialogData>(new VRecordConstant4DlgData(config));
    case ConstantKind::kReference: return VSmartPtr<VDialogData>(new VReferenceConstantDlgData(config));
    default: return nullptr;
  }
}

VSmartPtr<VDialogData> LoadConstantValue(mr::objsrv::IElement* value, const VSmartPtr<VConstantDlgConfig>& config) {
  if (!value) return nullptr;
  QVariant v;
  ThrowIfFailed(value->GetProperty(Prop::ConstantKind, &v));
  // A null variant would convert to 0, the textual kind; -1 instead makes the factory return null,
  // so a value without a kind gives no constant.
  const int kind = v.isNull() ? -1 : v.toInt();
  VSmartPtr<VDialogData> constant = MakeConstantDlgData(kind, config);
  if (!constant) return nullptr;
  constant->SetElement(ComPtr<IElement>(value));
  constant->Load(false);
  return constant;
}

// The constant must not be null. A configuration of another class is left alone and the store runs
// without the flag. A store that returns false is raised as E_FAIL, so callers need no result
// check.
void StoreConstantValue(mr::objsrv::IElement* value, VDialogData* constant) {
  auto* config = dynamic_cast<VConstantDlgConfig*>(constant->GetConfig().Get());
  if (config) config->SetStoreWhenEmbedded(true);
  constant->SetElement(ComPtr<IElement>(value));
  const bool stored = constant->Store(true);
  if (config) config->SetStoreWhenEmbedded(false);
  if (!stored) throw mr::com::ComError(E_FAIL);
}

ComPtr<IElement> StoreInitValue(IElement* holder, ComPtr<IElement> value, int constantKind, VDialogData* constant,
                                int valueKind) {
  if (!value) {
    ThrowIfFailed(holder->CreateChild(valueKind < 0 ? mr::objsrv::kind::kInitValueSpec : valueKind, QString(),
                                      constantKind, &value));
  } else {
    QVariant k;
    ThrowIfFailed(value->GetProperty(Prop::ConstantKind, &k));
    // The kind has to be right before the constant writes its content. If the holder's value is
    // numeric (1) and the constant is an array (2), the property becomes 2 here; an equal kind is
    // not written again.
    if (k.toInt() != constantKind) ThrowIfFailed(value->SetProperty(Prop::ConstantKind, constantKind));
  }
  StoreConstantValue(value.Get(), constant);
  return value;
}

QString ConstantDisplayText(const VDialogData* constant) {
  if (auto* text = dynamic_cast<const VValueTextConstantDlgData*>(constant)) return text->GetValueText();
  if (auto* reference = dynamic_cast<const VReferenceConstantDlgData*>(constant)) {
    const VSmartPtr<VDataItemDlgData>& target = reference->GetReferencedConstant();
    return target ? target->GetDisplayName() : select_dlg::kNoneEntry;
  }
  // Text and reference constants have returned by now. Array and record remain, and a null
  // constant, being kind -1, shows the none entry.
  switch (ConstantKindOfClass(constant)) {
    case ConstantKind::kArray: return LoadResourceString(dtype_text::kKindArray);
    case ConstantKind::kRecord: return LoadResourceString(dtype_text::kKindRecord);
    default: return select_dlg::kNoneEntry;
  }
}
