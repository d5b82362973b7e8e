#pragma once
// The small questions the data mapping editor and its dialogs ask of model elements and of the
// model service's mapping entries; each answers a neutral value for a null pointer.
#include <vector>

#include <QHash>
#include <QString>

#include "platform/com/unknown.h"
#include "platform/objsrv/interfaces.h"
#include "platform/model_service/model_service.h"

namespace data_mapping_entry {

// The short name, "-" when there is none (vmodel::ShortName and vmodel::Key of core/bo/model_access.h
// answer the name and the key, empty when there is none; mr::design::KindOf the kind).
QString NameOrDash(mr::objsrv::IElement* e);
// What tells elements of one short name apart: for each element, the path of its package where
// another of them has the same short name; empty for the others (two buses' SysSpeed read apart).
std::vector<QString> ClashingPackages(const std::vector<mr::com::ComPtr<mr::objsrv::IElement>>& elements);
// The same for the signals and the signal groups of the anchor's model (each kind among its own),
// by the element's key; elements whose names no other shares are left out.
QHash<QString, QString> ClashingPackagesByKey(mr::objsrv::IElement* anchor);
// A text followed by the package that tells its element apart, "SysSpeed (/Lights/Signals)"; the
// text alone for an empty package.
QString WithPackage(const QString& text, const QString& package);
// The text the model service of the object's model gives for it (a network's display text);
// empty for a null object. A model without its service raises E_POINTER.
QString ServiceDisplayText(mr::objsrv::IElement* object);
// Whether the two are one element (by key); two nulls are.
bool SameKey(mr::objsrv::IElement* a, mr::objsrv::IElement* b);
// The elements of the kind in the model the anchor belongs to.
std::vector<mr::com::ComPtr<mr::objsrv::IElement>> ElementsOf(mr::objsrv::IElement* anchor, int kind);

template <class T>
mr::com::ComPtr<T> As(mr::com::IUnknown* p) {
  return mr::com::ComPtr<mr::com::IUnknown>(p).As<T>();
}
int CountOf(mr::objsrv::IObjectList* list);
mr::com::ComPtr<mr::com::IUnknown> ItemOf(mr::objsrv::IObjectList* list, int position);
mr::com::ComPtr<mr::objsrv::IElement> SignalOf(mr::objsrv::ISignalEntry* s);
mr::com::ComPtr<mr::objsrv::IObjectList> MappedOf(mr::objsrv::ISignalEntry* s);
int ConnectionCount(mr::objsrv::ISignalEntry* s);
// The model service's mapping edits of the project's model, or null.
mr::com::ComPtr<mr::objsrv::IDataMappingEdit> MappingEditOf(mr::objsrv::IElement* project);
// Points the end-to-end protection at the entry's data element, port and component prototype
// (the three its instance reference needs); dropGroup: it no longer names the signal group it
// protected. Raises the model's error.
void HandProtectionTo(mr::objsrv::IElement* protection, mr::objsrv::IPortElementEntry* entry, bool dropGroup);
// The parts of a data element's or a signal's entry.
mr::com::ComPtr<mr::objsrv::IObjectList> SubEntriesOf(mr::objsrv::IRowEntry* e);

}  // namespace data_mapping_entry
