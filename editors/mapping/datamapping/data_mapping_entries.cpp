/*
 * Answers questions about model elements and mapping entries for the data mapping editor, mostly
 * turning failures into neutral values such as "-", an empty list or null. That lets the row code
 * chain calls, for example CountOf over MappedOf, without testing each step. ServiceDisplayText
 * and HandProtectionTo differ: they raise COM errors, which their callers have to expect.
 */
#include "editors/mapping/datamapping/data_mapping_entries.h"

#include "core/bo/model_access.h"
#include "core/object/model_service_access.h"
#include "platform/objsrv/roles.h"

using mr::com::ComPtr;
using mr::com::IUnknown;
using namespace mr::objsrv;

namespace data_mapping_entry {

QString ServiceDisplayText(IElement* object) {
  if (!object) return {};
  ComPtr<IModelServiceAPI> service;
  ComPtr<IServiceModelAccess> access;
  GetModelServiceOf(object, &service);
  if (service) service->GetModelAccess(&access);
  if (!access) mr::com::ThrowIfFailed(E_POINTER);
  QString text;
  // A failing query raises too; while rows are built, AddAllRows catches it and reports it for
  // that row.
  mr::com::ThrowIfFailed(access->GetDisplayText(object, &text));
  return text;
}

QString NameOrDash(IElement* e) {
  QString n;
  // The row code compares texts with "-" to detect a missing name, so changing this placeholder
  // means changing those tests as well.
  if (!e || FAILED(e->GetShortName(&n)) || n.isEmpty()) return QStringLiteral("-");
  return n;
}

std::vector<QString> ClashingPackages(const std::vector<ComPtr<IElement>>& elements) {
  std::vector<QString> names, packages(elements.size());
  QHash<QString, int> count;
  // The first pass counts every name, the second fills in paths, because a clash is known only
  // when all names have been seen. Elements without a name all count under "-".
  for (const auto& e : elements) ++count[names.emplace_back(NameOrDash(e.Get()))];
  for (std::size_t i = 0; i < elements.size(); ++i) {
    QString path;
    if (count.value(names[i]) < 2 || FAILED(elements[i]->GetPath(&path))) continue;
    // Cuts the element's own name off: "/Lights/Signals/SysSpeed" becomes "/Lights/Signals". An
    // element whose path cannot be read keeps an empty package.
    packages[i] = path.left(path.lastIndexOf(u'/'));
  }
  return packages;
}

QHash<QString, QString> ClashingPackagesByKey(IElement* anchor) {
  QHash<QString, QString> out;
  for (const int k : {kind::kSignal, kind::kSignalGroup}) {
    // Each kind gets its own count, so a signal and a signal group of the same name do not clash.
    const std::vector<ComPtr<IElement>> all = ElementsOf(anchor, k);
    const std::vector<QString> packages = ClashingPackages(all);
    for (std::size_t i = 0; i < all.size(); ++i)
      if (!packages[i].isEmpty()) out.insert(vmodel::Key(all[i].Get()), packages[i]);
  }
  return out;
}

QString WithPackage(const QString& text, const QString& package) {
  // Both values go into one arg call, so a "%2" inside the text is not taken for a placeholder.
  return package.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, package);
}

bool SameKey(IElement* a, IElement* b) {
  // With at least one null, only two nulls are equal; keys are read only from real elements.
  if (!a || !b) return a == b;
  QString x, y;
  a->GetKey(&x);
  b->GetKey(&y);
  return x == y;
}

std::vector<ComPtr<IElement>> ElementsOf(IElement* anchor, int kind) {
  const ComPtr<IModelService> service = vmodel::ServiceOf(anchor);
  if (!service) return {};
  ComPtr<IModel> model = service.As<IModel>();
  ComPtr<ICollection> c;
  if (!model || FAILED(model->GetElementsOfKind(kind, &c))) return {};
  return vmodel::Items(c.Get());
}

int CountOf(IObjectList* list) {
  int n = 0;
  if (list) list->GetCount(&n);
  return n;
}

ComPtr<IUnknown> ItemOf(IObjectList* list, int position) {
  ComPtr<IUnknown> item;
  // Positions start at 1, so loops run from 1 up to and including CountOf.
  if (list) list->GetItem(position, &item);
  return item;
}

ComPtr<IElement> SignalOf(ISignalEntry* s) {
  ComPtr<IElement> e;
  if (s) s->GetSignal(&e);
  return e;
}

ComPtr<IObjectList> MappedOf(ISignalEntry* s) {
  ComPtr<IObjectList> l;
  if (s) s->GetMappedPortEntries(&l);
  return l;
}

int ConnectionCount(ISignalEntry* s) {
  int n = 0;
  if (s) s->GetConnectionCount(&n);
  return n;
}

ComPtr<IDataMappingEdit> MappingEditOf(IElement* project) {
  ComPtr<IElementAccess> elements;
  GetElementAccessOfModel(project, &elements);
  // The edit interface is queried from the element access object itself, so it is null when either
  // of the two is not available.
  return elements ? elements.As<IDataMappingEdit>() : ComPtr<IDataMappingEdit>();
}

ComPtr<IObjectList> SubEntriesOf(IRowEntry* e) {
  ComPtr<IObjectList> l;
  if (ComPtr<IDataElementEntry> d = As<IDataElementEntry>(e)) d->GetSubEntries(&l);
  else if (ComPtr<ISignalEntry> s = As<ISignalEntry>(e)) s->GetSubEntries(&l);
  // Stays null for entries of other kinds, such as operations; CountOf then gives 0 and no part
  // rows follow.
  return l;
}

void HandProtectionTo(IElement* protection, IPortElementEntry* entry, bool dropGroup) {
  if (!protection || !entry) return;
  ComPtr<IElement> element, port, component;
  entry->GetElement(&element);
  entry->GetPort(&port);
  entry->GetComponentPrototype(&component);
  // Each reference is raised on at once, so after a failure the later ones are not touched. A null
  // from the entry's getters is written as a null reference.
  if (dropGroup) mr::com::ThrowIfFailed(protection->SetReference(Prop::ProtectedSignalGroup, nullptr));
  mr::com::ThrowIfFailed(protection->SetReference(Prop::AccessedElement, element.Get()));
  mr::com::ThrowIfFailed(protection->SetReference(Prop::AccessedPort, port.Get()));
  mr::com::ThrowIfFailed(protection->SetReference(Prop::ContextComponent, component.Get()));
}

}  // namespace data_mapping_entry
