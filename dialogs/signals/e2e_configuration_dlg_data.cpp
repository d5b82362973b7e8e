#include "dialogs/signals/e2e_configuration_dlg_data.h"

#include <QVariant>
#include <algorithm>
#include <utility>
#include <vector>

#include "core/bo/model_access.h"
#include "core/object/dialog_config.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/framework/row_list_field.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"

using namespace model_names;

namespace e2e_config {
namespace {
// Category index, profile value on the model, combo text.
struct CategoryForm {
  int profile;
  const char* text;
};
constexpr CategoryForm kCategories[kCategoryCount] = {
    {0, "None"},          {1, "Profile01"}, {2, "Profile02"}, {4, "Profile_XOR"}, {5, "Profile_XOR+2"},
    {6, "Generic"},       {10, "Profile04"}, {11, "Profile05"}, {12, "Profile06"},
};
}  // namespace

int CategoryOfProfile(int profile) {
  for (int i = 1; i < kCategoryCount; ++i)
    if (kCategories[i].profile == profile) return i;
  return 0;
}
int ProfileOfCategory(int category) {
  return category >= 1 && category < kCategoryCount ? kCategories[category].profile : 0;
}
const char* CategoryText(int category) {
  return category >= 0 && category < kCategoryCount ? kCategories[category].text : "";
}

QString NewProtectionName(IElement* set, IElement* port, IElement* element, int direction) {
  QString portName, elementName;
  ThrowIfFailed(port->GetShortName(&portName));
  ThrowIfFailed(element->GetShortName(&elementName));
  QString base = portName + u'_' + elementName;
  if (vmodel::TypeId(element) == kind::kOperation) base += direction ? QStringLiteral("_Return") : QStringLiteral("_Call");
  // A name the set does not have yet.
  QString name = base;
  for (int n = 1;; ++n) {
    bool taken = false;
    for (const ComPtr<IElement>& p : vmodel::Children(set, kind::kEndToEndConnection)) {
      QString other;
      p->GetShortName(&other);
      taken = taken || other == name;
    }
    if (!taken) break;
    name = base + QString::number(n);
  }
  return name;
}

ComPtr<IElement> FindProtection(IElement* set, IElement* context, IElement* port, IElement* element, int direction,
                                bool create) {
  if (!set || !port || !element) return nullptr;
  // The context of an instance reference is a component prototype; a port of the composition
  // itself (its type given as the context) has none, which the schema's DEST values say.
  IElement* prototype = context && vmodel::TypeId(context) == kind::kComponentPrototype ? context : nullptr;
  for (const ComPtr<IElement>& p : vmodel::Children(set, kind::kEndToEndConnection)) {
    ComPtr<IElement> e, q, c;
    p->GetReference(Prop::AccessedElement, &e);
    p->GetReference(Prop::AccessedPort, &q);
    p->GetReference(Prop::ContextComponent, &c);
    QVariant d;
    p->GetProperty(Prop::E2EDirection, &d);
    if (ModelObjectEqual(e.Get(), element) && ModelObjectEqual(q.Get(), port) &&
        (!context || (prototype ? ModelObjectEqual(c.Get(), prototype) : !c || vmodel::TypeId(c.Get()) != kind::kComponentPrototype)) &&
        d.toInt() == direction)
      return p;
  }
  if (!create) return nullptr;
  const int operation = vmodel::TypeId(element) == kind::kOperation;
  ComPtr<IElement> created;
  ThrowIfFailed(set->CreateChild(kind::kEndToEndConnection, NewProtectionName(set, port, element, direction), -1, &created));
  if (prototype) ThrowIfFailed(created->SetReference(Prop::ContextComponent, prototype));
  ThrowIfFailed(created->SetReference(Prop::AccessedPort, port));
  ThrowIfFailed(created->SetReference(Prop::AccessedElement, element));
  if (operation) {
    ThrowIfFailed(created->SetProperty(Prop::E2EHasDirection, true));
    ThrowIfFailed(created->SetProperty(Prop::E2EDirection, direction));
  }
  return created;
}
}  // namespace e2e_config

namespace {

// The property's value as the model holds it (invalid when absent).
QVariant E2EValue(IElement* p, Prop prop) {
  QVariant v;
  ThrowIfFailed(p->GetProperty(prop, &v));
  return v;
}
int E2EInt(IElement* p, Prop prop) { return E2EValue(p, prop).toInt(); }
bool E2EFlag(IElement* p, Prop prop) { return E2EValue(p, prop).toBool(); }
QString E2EText(IElement* p, Prop prop, const QString& absent = QString()) {
  const QVariant v = E2EValue(p, prop);
  return v.isValid() && !v.toString().isEmpty() ? v.toString() : absent;
}
bool E2EGiven(IElement* p, Prop prop) { return E2EValue(p, prop).isValid(); }

// Writes only what differs from the model, so that an unchanged dialog writes nothing; an absent
// value reads as 0, false or the empty text.
void E2ESetInt(IElement* p, Prop prop, int value) {
  const QVariant v = E2EValue(p, prop);
  if (v.toInt() != value || (!v.isValid() && value != 0)) ThrowIfFailed(p->SetProperty(prop, value));
}
void E2ESetFlag(IElement* p, Prop prop, bool value) {
  if (E2EFlag(p, prop) != value) ThrowIfFailed(p->SetProperty(prop, value));
}
void E2ESetText(IElement* p, Prop prop, const QString& value, const QString& absent = QString()) {
  if (E2EText(p, prop, absent) != value) ThrowIfFailed(p->SetProperty(prop, value));
}
// A count kept as a number, typed as decimal text.
void E2ESetCount(IElement* p, Prop prop, const QString& text) { E2ESetInt(p, prop, text.trimmed().toInt()); }

// The values of a protection that load and store as they stand, each bound once to its member:
// numbers, those of the resynchronization (stored only while it is on), flags, and counts (numbers
// the dialog types as decimal text: the state machine and the header).
using E2EData = VE2EConfigurationDlgData;
template <class T>
using E2ERow = std::pair<Prop, T E2EData::*>;
constexpr E2ERow<int> kE2ENumbers[] = {
    {Prop::CounterOffset, &E2EData::counterOffset}, {Prop::CrcOffset, &E2EData::crcOffset},
    {Prop::MaxDeltaCounterInit, &E2EData::maxDeltaCounterInit}, {Prop::DataLength, &E2EData::dataLength},
    {Prop::DataIdMode, &E2EData::dataIdMode}, {Prop::DataIdNibbleOffset, &E2EData::dataIdNibbleOffset},
    {Prop::E2EProfileBehavior, &E2EData::profileBehavior}};
constexpr E2ERow<int> kE2EResynchronizationNumbers[] = {
    {Prop::MaxNoNewOrRepeatedData, &E2EData::maxNoNewOrRepeatedData}, {Prop::SyncCounterInit, &E2EData::syncCounterInit}};
constexpr E2ERow<bool> kE2EFlags[] = {
    {Prop::E2EResynchronization, &E2EData::resynchronization}, {Prop::E2EInPlace, &E2EData::inPlace},
    {Prop::E2EDisableCheck, &E2EData::disableEndToEndCheck},
    {Prop::ExecuteDespiteDataUnavailability, &E2EData::executeDespiteDataUnavailability}};
constexpr E2ERow<QString> kE2ECounts[] = {
    {Prop::E2EWindowSize, &E2EData::windowSize}, {Prop::E2EMinOkStateInit, &E2EData::minOkStateInit},
    {Prop::E2EMaxErrorStateInit, &E2EData::maxErrorStateInit}, {Prop::E2EMinOkStateValid, &E2EData::minOkStateValid},
    {Prop::E2EMaxErrorStateValid, &E2EData::maxErrorStateValid},
    {Prop::E2EMinOkStateInvalid, &E2EData::minOkStateInvalid},
    {Prop::E2EMaxErrorStateInvalid, &E2EData::maxErrorStateInvalid}, {Prop::E2EHeaderLength, &E2EData::headerLength},
    {Prop::E2EUpperHeaderBitsToShift, &E2EData::upperHeaderBitsToShift}};
constexpr Prop kE2EExtensionTexts[] = {Prop::E2EExtensionText1, Prop::E2EExtensionText2, Prop::E2EExtensionText3,
                                    Prop::E2EExtensionText4, Prop::E2EExtensionText5, Prop::E2EExtensionText6};

// The data IDs in their order.
std::vector<ComPtr<IElement>> E2EDataIds(IElement* p) { return vmodel::Children(p, kind::kEndToEndDataId); }

// One data ID: a number known by its place in the protection's list.
struct VDataIdRow : VFieldRow {
  VIntField value{Prop::Value};
  std::vector<VBoundField*> Cells() override { return {&value}; }
};

VE2EProtectionDlgConfig* E2EConfigOf(const VSmartPtr<VDialogConfig>& config) {
  return dynamic_cast<VE2EProtectionDlgConfig*>(config.Get());
}
ComPtr<IElement> E2EObjectOf(const VSmartPtr<VDataItem>& item) { return item ? item->GetObject() : nullptr; }

}  // namespace

VE2EConfigurationDlgData::VE2EConfigurationDlgData(const VSmartPtr<VDialogConfig>& config) : VDlgDataOf(config) {
  if (VE2EProtectionDlgConfig* c = E2EConfigOf(config)) direction = c->GetDirection();
}

VSmartPtr<VDialogData> VE2EConfigurationDlgData::Clone() const {
  auto* copy = new VE2EConfigurationDlgData(*this);
  copy->assignedProtection_ = nullptr;
  return VSmartPtr<VDialogData>(copy);
}

VE2EConfigurationDlgData::ElementPtr VE2EConfigurationDlgData::GetConfiguration() const {
  const ElementPtr& e = GetElement();
  return e && vmodel::TypeId(e.Get()) == kind::kEndToEndConnection ? e : nullptr;
}

void VE2EConfigurationDlgData::AssignProtection(const ElementPtr& protection) {
  if (!protection || ModelObjectEqual(protection.Get(), GetElement().Get())) return;
  assignedProtection_ = protection;
  Load(false);
}

void VE2EConfigurationDlgData::SetDataIdList(const std::uint8_t* bytes) {
  if (!bytes) return;
  for (std::size_t i = 0; i < dataIdList.size(); ++i) dataIdList[i] = bytes[i];
}

bool VE2EConfigurationDlgData::IsControlReadOnly(int, int controlId) const {
  if (!resynchronization && (controlId == 6703 || controlId == 6704)) return true;
  if (controlId == 6769) {
    VE2EProtectionDlgConfig* c = E2EConfigOf(GetConfig());
    return c && (!c->GetItem(1) || !c->GetItem(2) || !c->GetItem(3));
  }
  return false;
}

bool VE2EConfigurationDlgData::Load(bool complete) {
  VWspReadAccess access;
  const ElementPtr kept = GetElement();
  if (assignedProtection_) SetElement(assignedProtection_);
  bool ok = VDialogData::Load(complete);
  if (ok && HasElement()) {
    ElementPtr p = GetConfiguration();
    ok = p && LoadFrom(p.Get());
  } else if (ok && !HasElement()) {
    category = e2e_config::kNotConfigured;  // a protection still to be created
    // It is made under the name its port and element give it.
    if (VE2EProtectionDlgConfig* c = E2EConfigOf(GetConfig()))
      if (ElementPtr set = E2EObjectOf(c->GetItem(0)), port = E2EObjectOf(c->GetItem(1)), element = E2EObjectOf(c->GetItem(2));
          set && port && element && name_.isEmpty())
        name_ = e2e_config::NewProtectionName(set.Get(), port.Get(), element.Get(), c->GetDirection());
  }
  if (assignedProtection_) SetElement(kept);
  return ok;
}

bool VE2EConfigurationDlgData::LoadFrom(IElement* p) {
  profileName.clear();
  dataId = 0;
  for (const auto& [prop, member] : kE2ENumbers) this->*member = E2EInt(p, prop);
  for (const auto& [prop, member] : kE2EResynchronizationNumbers) this->*member = E2EInt(p, prop);
  for (const auto& [prop, member] : kE2EFlags) this->*member = E2EFlag(p, prop);
  for (const auto& [prop, member] : kE2ECounts) this->*member = QString::number(E2EInt(p, prop));
  const std::vector<ComPtr<IElement>> ids = E2EDataIds(p);
  loadedIdCount_ = ids.size();
  const int profile = E2EInt(p, Prop::E2EProfile);
  category = e2e_config::CategoryOfProfile(profile);
  dataIdList.fill(0);
  switch (category) {
    case 2:
      for (const ComPtr<IElement>& id : ids) {
        const int position = E2EInt(id.Get(), Prop::ElementKey);
        if (position >= 0 && position < 16) dataIdList[static_cast<std::size_t>(position)] = E2EInt(id.Get(), Prop::Value) & 0xff;
      }
      break;
    case 5: profileName = E2EText(p, Prop::E2EProfileName); break;
    case 0: break;
    default:
      if (!ids.empty()) dataId = E2EInt(ids.front().Get(), Prop::Value);
      break;
  }
  // Nothing of a profile given yet: the protection waits for its configuration.
  if (category == 0 && ids.empty() && !E2EGiven(p, Prop::DataLength) && !E2EGiven(p, Prop::CounterOffset) &&
      !E2EGiven(p, Prop::CrcOffset))
    category = e2e_config::kNotConfigured;
  loadedFrom_ = p;
  loadedCategory_ = category;
  loadedIds_ = WantedDataIds();
  if (profile == 10 || profile == 11 || profile == 12) offset = E2EText(p, Prop::E2EOffset, QStringLiteral("0"));
  if (profile == 10) offsetFromStart = E2EText(p, Prop::E2EOffsetFromStart, QStringLiteral("true")).compare(u"true", Qt::CaseInsensitive) == 0;
  if (profile == 10 || profile == 12) {
    minDataLength = E2EText(p, Prop::E2EMinDataLength, QStringLiteral("0"));
    maxDataLength = E2EText(p, Prop::E2EMaxDataLength, QStringLiteral("0"));
  }
  for (std::size_t i = 0; i < extensionTexts.size(); ++i)
    extensionTexts[i] = E2EText(p, kE2EExtensionTexts[i], QStringLiteral("0"));
  extensionFlag1 = E2EText(p, Prop::E2EExtensionFlag1).compare(u"true", Qt::CaseInsensitive) == 0;
  extensionFlag2 = E2EText(p, Prop::E2EExtensionFlag2).compare(u"true", Qt::CaseInsensitive) == 0;
  if (E2EFlag(p, Prop::E2EHasDirection)) {
    direction = E2EInt(p, Prop::E2EDirection);
    directionText = direction ? QStringLiteral("Return") : QStringLiteral("Call");
  }
  return true;
}

bool VE2EConfigurationDlgData::Store(bool complete) {
  VWspReadAccess access;
  VE2EProtectionDlgConfig* c = E2EConfigOf(GetConfig());
  if (!HasElement() && !assignedProtection_) {
    if (!c) return false;
    ElementPtr set = E2EObjectOf(c->GetItem(0)), port = E2EObjectOf(c->GetItem(1)), element = E2EObjectOf(c->GetItem(2)),
               context = E2EObjectOf(c->GetItem(3));
    if (!set || !port || !element || !context) return false;
    ElementPtr created = e2e_config::FindProtection(set.Get(), context.Get(), port.Get(), element.Get(), c->GetDirection(), true);
    if (!created) return false;
    SetElement(created);
  }
  if (assignedProtection_ && (!HasElement() || !ModelObjectEqual(GetElement().Get(), assignedProtection_.Get()))) {
    if (HasElement()) {
      ElementPtr old = GetConfiguration();
      if (!old) return false;
      ThrowIfFailed(old->SetReference(Prop::AccessedElement, nullptr));
      ThrowIfFailed(old->SetReference(Prop::AccessedPort, nullptr));
    }
    if (!c) return false;
    ElementPtr port = E2EObjectOf(c->GetItem(1)), element = E2EObjectOf(c->GetItem(2)), context = E2EObjectOf(c->GetItem(3));
    if (!port || !element || !context) return false;
    ThrowIfFailed(assignedProtection_->SetReference(Prop::AccessedElement, element.Get()));
    ThrowIfFailed(assignedProtection_->SetReference(Prop::AccessedPort, port.Get()));
    const bool isPrototype = vmodel::TypeId(context.Get()) == kind::kComponentPrototype;
    ThrowIfFailed(assignedProtection_->SetReference(Prop::ContextComponent, isPrototype ? context.Get() : nullptr));
    ThrowIfFailed(assignedProtection_->SetReference(Prop::ProtectedSignalGroup, nullptr));
    SetElement(assignedProtection_);
  }
  if (!VDialogData::Store(complete)) return false;
  ElementPtr p = GetConfiguration();
  if (!p) return false;
  StoreInto(p.Get());
  return true;
}

std::vector<int> VE2EConfigurationDlgData::WantedDataIds() const {
  switch (category) {
    case 1:
    case 3:
    case 4: return {dataId};
    case 2: return {dataIdList.begin(), dataIdList.end()};
    case 6:
    case 7:
    case 8: return {profileName.trimmed().toInt()};
    default: return {};
  }
}

void VE2EConfigurationDlgData::StoreDataIds(IElement* p) {
  std::vector<int> wanted = WantedDataIds();
  const bool loadedHere = loadedFrom_ && ModelObjectEqual(loadedFrom_.Get(), p);
  // The user changed no data ID: the protection's IDs stay as the file lists them (a profile
  // that carries one ID leaves a second the file lists; a short list is not filled up).
  if (loadedHere && wanted == loadedIds_) return;
  if (loadedHere && category == 2 && loadedCategory_ == 2 && loadedIds_.size() == wanted.size()) {
    // The list keeps its length up to the last ID the user changed.
    std::size_t length = loadedIdCount_;
    for (std::size_t i = 0; i < wanted.size(); ++i)
      if (wanted[i] != loadedIds_[i]) length = std::max(length, i + 1);
    wanted.resize(std::min(length, wanted.size()));
  }
  // Each ID stands at its place: one of the same value is left as the file writes it, one of
  // another value takes the new value, the surplus goes from the end, the missing are made (an ID
  // of 0 written as well).
  VRowListField<VDataIdRow> ids{kind::kEndToEndDataId};
  ids.Ordered().Load(p);
  const std::size_t held = ids.Get().size();
  for (std::size_t i = 0; i < held; ++i) {
    VDataIdRow& id = *ids.Get()[i];
    if (i < wanted.size())
      id.value.Set(wanted[i]);
    else
      id.Remove();
  }
  for (std::size_t i = held; i < wanted.size(); ++i) ids.AddNew()->value.Set(wanted[i]);
  ids.Store(p);
}

void VE2EConfigurationDlgData::StoreInto(IElement* p) {
  E2ESetInt(p, Prop::E2EProfile, e2e_config::ProfileOfCategory(category));
  StoreDataIds(p);
  for (const auto& [prop, member] : kE2ENumbers) E2ESetInt(p, prop, this->*member);
  if (resynchronization)
    for (const auto& [prop, member] : kE2EResynchronizationNumbers) E2ESetInt(p, prop, this->*member);
  for (const auto& [prop, member] : kE2EFlags) E2ESetFlag(p, prop, this->*member);
  for (const auto& [prop, member] : kE2ECounts) E2ESetCount(p, prop, this->*member);
  E2ESetText(p, Prop::E2EProfileName, profileName);
  const int profile = E2EInt(p, Prop::E2EProfile);
  if (profile == 10 || profile == 11 || profile == 12) E2ESetText(p, Prop::E2EOffset, offset, QStringLiteral("0"));
  if (profile == 10)
    E2ESetText(p, Prop::E2EOffsetFromStart, offsetFromStart ? QStringLiteral("true") : QStringLiteral("false"),
            QStringLiteral("true"));
  if (profile == 10 || profile == 12) {
    E2ESetText(p, Prop::E2EMinDataLength, minDataLength, QStringLiteral("0"));
    E2ESetText(p, Prop::E2EMaxDataLength, maxDataLength, QStringLiteral("0"));
  }
  const auto flagText = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
  E2ESetText(p, Prop::E2EExtensionFlag1, flagText(extensionFlag1), QStringLiteral("false"));
  E2ESetText(p, Prop::E2EExtensionFlag2, flagText(extensionFlag2), QStringLiteral("false"));
  for (std::size_t i = 0; i < extensionTexts.size(); ++i)
    E2ESetText(p, kE2EExtensionTexts[i], extensionTexts[i], QStringLiteral("0"));
}
