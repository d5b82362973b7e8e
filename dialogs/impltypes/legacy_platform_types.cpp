/*
 * Redirects references from legacy platform types and constraints to the AUTOSAR elements of the
 * same name. ReplaceLegacyPlatformTypes finds a legacy package and its AUTOSAR counterpart, then
 * ReplaceReferences walks the legacy elements and their referrers, using a table that says which
 * property of each referrer kind may move. Types are handled before constraints, and a missing
 * AUTOSAR type package ends the run before the constraints are reached. Failed look-ups are
 * reported and treated as nothing found, whereas failures checked by ThrowIfFailed in
 * ReplaceReferences leave as a ComError that is not caught here.
 */
#include "dialogs/impltypes/legacy_platform_types.h"

#include <QList>
#include <QString>

#include "app/scoped_object_state.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/roles.h"
#include "util/format.h"
#include "util/output_messages.h"

using mr::com::ComError;
using namespace model_names;
using mr::objsrv::IModel;
using mr::objsrv::IPackage;

namespace {

constexpr char16_t kStartText[] = u"Replacing legacy references to AUTOSAR PlatformTypes\n";
constexpr char16_t kNoLegacyTypesText[] =
    u"Legacy package /DataTypes/PlatformTypes not found. No data type platform types to migrate.\n";
constexpr char16_t kNoPlatformTypesText[] =
    u"AUTOSAR Patform Types package /AUTOSAR_Platform/ImplementationDataTypes not found. Platform Types cannot be "
    u"migrated. Please import AR_PlatformTypes_AR4.arxml from Predefines directory first.\n";
constexpr char16_t kReadOnlyText[] =
    u"Skipping update of item due read-only flag. Please remove write protection from file, reload the workspace "
    u"and execute the 'Replace legacy types' again.\n\nItem: %s\n";
constexpr char16_t kNoLegacyConstraintsText[] =
    u"Legacy package /DataTypes/DataConstrs not found. No data constr to migrate.\n";
constexpr char16_t kNoPlatformConstraintsText[] =
    u"AUTOSAR Patform Types package /AUTOSAR_Platform/DataConstrs not found. Platform Types cannot be migrated. "
    u"Please import AR_PlatformTypes_AR4.arxml from Predefines directory first.\n";

// The reference a referrer of the kind holds to the element being replaced.
struct LegacyReferrer {
  // Matched against GetModelTypeId of the referrer. A kind may stand in both tables with different
  // properties: a data type moves its ReferencedType in the type pass and its DataConstraint in
  // the constraint pass.
  int kind;
  Prop prop;
};

// Data types: the prototypes' and elements' types, type references, the type maps. A data type
// holds the reference of its type-reference category itself.
constexpr LegacyReferrer kTypeReferrers[] = {
    {kind::kDataElement, Prop::DataType},
    {kind::kImplementationRecordElement, Prop::DataType},
    {kind::kSubRecordElement, Prop::DataType},
    {kind::kArgument, Prop::DataType},
    {kind::kInterRunnableVariable, Prop::DataType},
    {kind::kPortDefinedArgumentValue, Prop::DataType},
    {kind::kCalibrationParameter, Prop::DataType},
    {kind::kPerInstanceMemory, Prop::DataType},
    {kind::kParameterDataPrototype, Prop::DataType},
    {kind::kDataType, Prop::ReferencedType},
    {kind::kTypeReferenceDetail, Prop::ReferencedType},
    {kind::kModeRequestTypeMap, Prop::MappedImplementationType},
    {kind::kDataTypeMap, Prop::MappedImplementationType},
    {kind::kNvBlockDescriptorPart, Prop::DataType},
    {kind::kDataReferenceDetail, Prop::ReferencedType},
};

// Data constraints: the prototypes' and the data types' own (boolean, numeric, value, type
// reference categories).
constexpr LegacyReferrer kConstraintReferrers[] = {
    {kind::kDataElement, Prop::DataConstraint},
    {kind::kParameterDataPrototype, Prop::DataConstraint},
    {kind::kDataType, Prop::DataConstraint},
    {kind::kBooleanDetail, Prop::DataConstraint},
    {kind::kApplicationValueDetail, Prop::DataConstraint},
    {kind::kImplementationValueDetail, Prop::DataConstraint},
    {kind::kTypeReferenceDetail, Prop::DataConstraint},
};

// A look-up that found nothing is no error; any other failure is shown and counts as nothing.
template <class Lookup>
ComPtr<IElement> FindOrReport(Lookup lookup) {
  // The look-up may fail by returning a code or by throwing, so MR_E_NOT_FOUND is tested on both
  // ways out. Callers need only check for an empty pointer.
  try {
    ComPtr<IElement> found;
    const HRESULT hr = lookup(&found);
    if (hr == MR_E_NOT_FOUND) return {};
    mr::com::ThrowIfFailed(hr);
    return found;
  } catch (const ComError& e) {
    if (e.Error() != MR_E_NOT_FOUND) ReportComError(e);
    return {};
  }
}

// Walks two levels: for "DataTypes" and "PlatformTypes" it looks up the path "/DataTypes", then
// asks that package for a child package "PlatformTypes". The result is empty if either step finds
// nothing or the top element is no package. The AUTOSAR packages are found through it as well.
ComPtr<IPackage> FindLegacyPackage(IModel* model, const QString& top, const QString& sub) {
  const ComPtr<IElement> root = FindOrReport([&](ComPtr<IElement>* out) { return model->FindByPath(QLatin1Char('/') + top, out); });
  const ComPtr<IPackage> rootPackage = root ? root.As<IPackage>() : ComPtr<IPackage>();
  if (!rootPackage) return {};
  const ComPtr<IElement> child =
      FindOrReport([&](ComPtr<IElement>* out) { return rootPackage->GetElement(kind::kPackage, sub, out); });
  return child ? child.As<IPackage>() : ComPtr<IPackage>();
}

// Returns the first match, so a kind can have only one effective row per table; a second row for
// it would never be reached. Null means that the pass does not touch referrers of this kind.
template <std::size_t N>
const LegacyReferrer* ReferenceOfKind(const LegacyReferrer (&table)[N], int kind) {
  for (const LegacyReferrer& r : table)
    if (r.kind == kind) return &r;
  return nullptr;
}

// Every legacy element of the kind moves its referrers to the AUTOSAR element of its name.
template <std::size_t N>
void ReplaceReferences(IPackage* legacy, IPackage* autosar, int elementKind, const LegacyReferrer (&referrers)[N]) {
  ComPtr<ICollection> elements;
  mr::com::ThrowIfFailed(legacy->GetElementsOfKind(elementKind, &elements));
  int count = 0;
  mr::com::ThrowIfFailed(elements->GetCount(&count));
  // The collections count from 1: with a count of 3 the items are 1, 2 and 3, and with 0 the loop
  // does not run.
  for (int i = 1; i <= count; ++i) {
    ComPtr<IElement> old;
    mr::com::ThrowIfFailed(elements->GetItem(i, &old));
    QString name;
    int oldKind = -1;
    mr::com::ThrowIfFailed(old->GetShortName(&name));
    // The counterpart is looked up by the element's own reported kind together with its name, so
    // an element of equal name but another kind is not asked for.
    mr::com::ThrowIfFailed(old->GetModelTypeId(&oldKind));
    const ComPtr<IElement> counterpart =
        FindOrReport([&](ComPtr<IElement>* out) { return autosar->GetElement(oldKind, name, out); });
    // A legacy element without a namesake keeps all its referrers, and the run goes on with the
    // next element.
    if (!counterpart) continue;
    ComPtr<ICollection> users;
    mr::com::ThrowIfFailed(old->GetAllReferrers(&users));
    int userCount = 0;
    mr::com::ThrowIfFailed(users->GetCount(&userCount));
    // The referrers are gathered first: each move takes one out of the legacy element's list.
    QList<ComPtr<IElement>> list;
    for (int u = 1; u <= userCount; ++u) {
      ComPtr<IElement> user;
      mr::com::ThrowIfFailed(users->GetItem(u, &user));
      list << user;
    }
    for (const ComPtr<IElement>& user : list) {
      int userKind = -1;
      mr::com::ThrowIfFailed(user->GetModelTypeId(&userKind));
      const LegacyReferrer* ref = ReferenceOfKind(referrers, userKind);
      if (!ref) continue;
      // Only a reference that names the legacy element moves (a type map keeps its application
      // type, a data type its other references).
      ComPtr<IElement> current;
      // A reference that cannot be read or is empty passes over this referrer only, unlike the
      // calls under ThrowIfFailed, which end the whole run.
      if (FAILED(user->GetReference(ref->prop, &current)) || !current) continue;
      QString currentKey, oldKey;
      // Identity is decided by key and not by comparing the interface pointers. If either key
      // cannot be read, the reference stays as it is.
      if (FAILED(current->GetKey(&currentKey)) || FAILED(old->GetKey(&oldKey)) || currentKey != oldKey) continue;
      VARIANT_BOOL readOnly = VARIANT_FALSE;
      // The test comes before the state change and the write below, so a read-only referrer is
      // reported by name and left alone while the others still move.
      if (SUCCEEDED(user->GetReadOnly(&readOnly)) && readOnly) {
        QString userName;
        user->GetShortName(&userName);
        WriteOutputMessage(1, FormatText(QString::fromUtf16(kReadOnlyText), {userName}));
        continue;
      }
      // Lives until the end of this pass of the loop, so it covers the SetReference below and is
      // released before the next referrer, also when that call throws.
      VScopedObjectState unlocked(user.Get(), true);
      mr::com::ThrowIfFailed(user->SetReference(ref->prop, counterpart.Get()));
    }
  }
}

}  // namespace

void ReplaceLegacyPlatformTypes(IModel* model) {
  if (!model) return;
  WriteOutputMessage(1, QString::fromUtf16(kStartText));
  // Held until the function returns, so it spans both passes.
  VWspReadAccess read;
  const QString dataTypes = u"DataTypes"_qs, platform = u"AUTOSAR_Platform"_qs;
  // A missing legacy type package only skips the type pass; the constraints are still tried. If it
  // exists but the AUTOSAR package does not, the function returns.
  if (const ComPtr<IPackage> legacy = FindLegacyPackage(model, dataTypes, u"PlatformTypes"_qs)) {
    const ComPtr<IPackage> autosar = FindLegacyPackage(model, platform, u"ImplementationDataTypes"_qs);
    if (!autosar) {
      // Without the AUTOSAR types nothing is moved, the constraints neither.
      WriteOutputMessage(1, QString::fromUtf16(kNoPlatformTypesText));
      return;
    }
    ReplaceReferences(legacy.Get(), autosar.Get(), kind::kDataType, kTypeReferrers);
  } else {
    WriteOutputMessage(1, QString::fromUtf16(kNoLegacyTypesText));
  }
  // This is a separate variable from the one in the if above, whose scope ended with its else
  // branch.
  const ComPtr<IPackage> legacy = FindLegacyPackage(model, dataTypes, u"DataConstrs"_qs);
  if (!legacy) {
    WriteOutputMessage(1, QString::fromUtf16(kNoLegacyConstraintsText));
    return;
  }
  const ComPtr<IPackage> autosar = FindLegacyPackage(model, platform, u"DataConstrs"_qs);
  if (!autosar) {
    WriteOutputMessage(1, QString::fromUtf16(kNoPlatformConstraintsText));
    return;
  }
  // Runs after the type pass, whose moves stay in place whether or not this point is reached.
  ReplaceReferences(legacy.Get(), autosar.Get(), kind::kDataConstraint, kConstraintReferrers);
}
