/*
 * Declares the model that tests build by hand and then pass to the code under test as server
 * interfaces. A test makes a Model, grows a tree with New(), Package() and Add(), and shapes
 * elements with setters that mostly return the element, so calls can be chained. The code under
 * test sees IElement pointers or role handles, and E() leads from either back to the Element,
 * where the test inspects the result. Elements refer to each other and to their Model by plain
 * pointers, which stay valid until the Model is destroyed.
 */
#pragma once
// A small in-memory stand-in for the object server's element interfaces, so the element
// functions can be tested on hand-built models: elements with a kind, a short name, a parent,
// children, schema properties and references, answering exactly the roles they are given.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <QString>
#include <QVariant>

#include "platform/com/comptr.h"
#include "core/bo/pending_props.h"
#include "platform/objsrv/roles.h"

namespace fake {

using mr::com::ComPtr;
using mr::com::Iid;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;
using mr::objsrv::Prop;

class Model;

// Role handles are separate objects that forward to their element (as the server's are).
class RoleHandleBase {
 public:
  virtual ~RoleHandleBase() = default;
  // Lets E() reach the element without knowing the role type of the handle. The word class in the
  // return type also declares Element, which is defined only below.
  virtual class Element* Target() const = 0;
};

// One object is both the building block for tests and the server's element. The building methods
// and plain getters skip planted failures, while many of the interface methods check them first,
// so a test can set up and inspect an element whose server calls fail.
class Element final : public mr::objsrv::IPackage, public mr::objsrv::ILabel {
 public:
  Element(Model* model, int kind, QString name);
  ~Element() override;

  // IUnknown
  HRESULT QueryInterface(const Iid& iid, void** out) override;
  std::uint32_t AddRef() override { return ++refs_; }
  std::uint32_t Release() override;

  // Building the model.
  Element* Add(int kind, const QString& name = {});  // a child
  // A detail object (facet): listed only when its kind is asked for.
  Element* Facet(int kind) {
    // Returns the new detail object and not this element, so chained calls go on with the detail.
    Element* f = Add(kind);
    f->facet_ = true;
    return f;
  }
  // Stores the value as given, also a null one, where SetProperty would remove the entry.
  Element* Set(Prop p, const QVariant& v) {
    props_[p] = v;
    return this;
  }
  // ServerProp must yield a property for p, because its result is dereferenced at once.
  Element* Set(bo::P p, const QVariant& v) { return Set(*bo::ServerProp(p), v); }
  QVariant Prop_(bo::P p) const { return Prop_(*bo::ServerProp(p)); }
  Element* Ref(bo::P p, Element* target) { return Ref(*bo::ServerProp(p), target); }
  Element* Ref(Prop p, Element* target) {
    // Does not touch the target: referrers are found by searching, so there is no back link to
    // keep in step.
    refs_map_[p] = target;
    return this;
  }
  // Adds to the role that the kind has by itself. It does not lift an earlier NoRole() for the
  // same interface.
  Element* Role(const Iid& iid) {
    roles_.insert(iid);
    return this;
  }
  Element* NoRole(const Iid& iid) {
    // Erasing is not enough, because the role may come from the kind; the entry in noRoles_ blocks
    // that source too.
    roles_.erase(iid);
    noRoles_.insert(iid);
    return this;
  }
  Element* Label(const QString& l) {
    label_ = l;
    // Kept apart from the text so that an element with an empty label still answers ILabel.
    hasLabel_ = true;
    return this;
  }
  Element* Identity(int w1, int w2, int w3, int w4, int tail);
  // The name must match the one the method checks, for example "GetKey"; a name that no method
  // checks has no effect. The error stays in force for later calls.
  Element* Fail(const QString& op, HRESULT hr) {
    failures_[op] = hr;
    return this;
  }
  // Decides both whether the element answers IPackageableElement and what GetIsTopLevel reports.
  // The constructor sets it for kind 243 only.
  Element* Packageable(bool p = true) {
    packageable_ = p;
    return this;
  }
  // Only reported by GetReadOnly; the setters still change a read-only element.
  Element* ReadOnly(bool r = true) {
    readOnly_ = r;
    return this;
  }
  // Affects GetOwner alone; the parent, the path and the lists of children stay as they are.
  Element* Owner(Element* o) {
    owner_ = o;
    return this;
  }
  Element* Locked(bool l = true) {
    locked_ = l;
    return this;
  }

  int Kind() const { return kind_; }
  const QString& Name() const { return name_; }
  Element* Parent() const { return parent_; }
  const std::vector<Element*>& Children() const { return children_; }
  std::vector<Element*> ChildrenOf(int kind) const;
  // Returns an empty variant for an unset property, and ignores a failure planted for GetProperty.
  QVariant Prop_(Prop p) const { return props_.count(p) ? props_.at(p) : QVariant(); }
  Element* Ref_(Prop p) const { return refs_map_.count(p) ? refs_map_.at(p) : nullptr; }
  bool Deleted() const { return deleted_; }
  // Lets a test check how often the identity was fetched, for example that a cached one is not
  // read again.
  int identityReads = 0;

  // IElement
  HRESULT GetOwnerModel(ComPtr<mr::objsrv::IModelService>* out) override;
  HRESULT GetKey(QString* out) override;
  HRESULT GetModelTypeId(int* out) override;
  HRESULT GetShortName(QString* out) override;
  HRESULT SetShortName(const QString& name) override;
  HRESULT GetParent(ComPtr<IElement>* out) override;
  HRESULT GetOwner(ComPtr<IElement>* out) override;
  HRESULT GetReadOnly(VARIANT_BOOL* out) override;
  HRESULT Delete() override;
  HRESULT GetIdentity(std::int32_t* w1, std::int32_t* w2, std::int32_t* w3, std::int32_t* w4, std::int32_t* tail) override;
  HRESULT GetIsTopLevel(VARIANT_BOOL* out) override;
  HRESULT GetTopLevelOwner(ComPtr<IElement>* out) override;
  HRESULT GetChildrenOfKind(int kind, ComPtr<ICollection>* out) override;
  HRESULT GetReferrersOfKind(int kind, ComPtr<ICollection>* out) override;
  HRESULT GetAllReferrers(ComPtr<ICollection>* out) override;
  HRESULT GetReferencedElements(int kind, ComPtr<ICollection>* out) override;
  HRESULT GetPath(QString* out) override;
  HRESULT GetKindName(QString* out) override;
  HRESULT GetFileName(QString* out) override;
  HRESULT GetProperty(Prop prop, QVariant* out) override;
  HRESULT SetProperty(Prop prop, const QVariant& value) override;
  HRESULT GetReference(Prop prop, ComPtr<IElement>* out) override;
  HRESULT GetReferencePath(Prop prop, QString* out) override;
  HRESULT SetReference(Prop prop, IElement* target) override;
  HRESULT CreateChild(int kind, const QString& name, int subKind, ComPtr<IElement>* out) override;
  HRESULT GetToolValue(const QString& key, QString* out) override;
  HRESULT SetToolValue(const QString& key, const QString& value) override;
  // IPackageableElement
  HRESULT GetLocked(VARIANT_BOOL* out) override;
  HRESULT SetLocked(VARIANT_BOOL locked) override;
  HRESULT GetLockProtected(VARIANT_BOOL* out) override;
  HRESULT SetLockProtected(VARIANT_BOOL locked) override;
  HRESULT GetPackage(ComPtr<mr::objsrv::IPackage>* out) override;
  HRESULT GetIsPackage(VARIANT_BOOL* out) override;
  HRESULT IsSameElement(IElement* other, VARIANT_BOOL* out) override;
  HRESULT GetVariationPoint(ComPtr<IElement>* out) override;
  // IPackage
  HRESULT GetSubPackages(ComPtr<ICollection>* out) override;
  HRESULT GetElementsOfKind(int kind, ComPtr<ICollection>* out) override;
  HRESULT GetElement(int kind, const QString& shortName, ComPtr<IElement>* out) override;
  HRESULT AddElement(IElement* element) override;
  HRESULT CreateSubPackage(const QString& name, ComPtr<mr::objsrv::IPackage>* out) override;
  HRESULT CreateElement(int kind, const QString& name, int subKind, ComPtr<IElement>* out) override;
  // ILabel
  HRESULT GetLabel(QString* out) override;
  HRESULT SetLabel(const QString& label) override;

 private:
  friend class Model;
  HRESULT Failure(const char* op) const;
  bool Answers(const Iid& iid) const;
  void Detach();

  Model* model_;
  int kind_;
  QString name_;
  QString key_;
  // Set together with the entry in the parent's children_; Add(), AddElement() and Detach() keep
  // the two in step.
  Element* parent_ = nullptr;
  Element* owner_ = nullptr;
  std::vector<Element*> children_;
  std::map<Prop, QVariant> props_;
  // Targets are not owned. A deleted target stays a valid pointer, since elements are freed only
  // with the Model.
  std::map<Prop, Element*> refs_map_;
  std::set<Iid> roles_;
  // Takes precedence over roles_ and over the role of the kind.
  std::set<Iid> noRoles_;
  std::map<QString, HRESULT> failures_;
  QString label_;
  bool hasLabel_ = false;
  bool packageable_ = false;
  bool readOnly_ = false;
  bool locked_ = false;
  bool deleted_ = false;
  bool facet_ = false;
 public:
  // The sub-kind passed to CreateChild, public for checks; -1 for elements that were built with
  // New() or Add().
  int subKind_ = -1;

 private:
  // The four words and the tail of GetIdentity, in this order. The constructor puts the running
  // number in the first and zero in the others.
  std::int32_t identity_[5];
  std::uint32_t refs_ = 1;  // the model holds every element
};

ComPtr<ICollection> MakeCollection(const std::vector<Element*>& items);

// Owns the elements; also answers the model service with recorded calls.
class Model {
 public:
  Model();
  ~Model();
  Element* New(int kind, const QString& name = {});  // a top-level element
  Element* Package(const QString& name, Element* parent = nullptr);
  // A kind of -1 lists all kinds; deleted elements and those with a parent are left out.
  std::vector<Element*> TopLevel(int kind) const;
  ComPtr<mr::objsrv::IModelService> Service();

  // Model service behaviour for tests.
  std::function<Element*(Element* element, int flags)> onDuplicate;
  std::function<Element*(Element* element, Element* target, int flags)> onCopyInto;
  std::function<HRESULT(Element* element, Element* target)> onMoveInto;
  std::function<QString(int kind, const QString& name, Element* container)> onProposeName;
  std::map<int, QString> kindNames;
  bool noService = false;
  // Usage values of (runnable, exclusive area or inter-runnable variable), as the model service
  // reads and writes them; a failing result of the get or set calls when set.
  std::map<std::pair<Element*, Element*>, int> runnableUsage;
  // Only a failing code has an effect; a success code other than S_OK is ignored.
  HRESULT usageGetResult = S_OK;
  HRESULT usageSetResult = S_OK;

 private:
  friend class Element;
  class Service;
  // The owning list: it holds children and deleted elements too, and the destructor frees what is
  // in it.
  std::vector<Element*> all_;
  // Elements made by New(), less those moved into a package by AddElement(); deleted ones stay in
  // it.
  std::vector<Element*> top_;
  ComPtr<mr::objsrv::IModelService> service_;
  int nextId_ = 1;
};

// Tries the element itself first, then a role handle, by a cast across to its second base. Null,
// or an IElement of another implementation, gives null, so callers must check the result before
// using it.
inline Element* E(IElement* e) {
  if (auto* x = dynamic_cast<Element*>(e)) return x;
  if (auto* h = dynamic_cast<RoleHandleBase*>(e)) return h->Target();
  return nullptr;
}

}  // namespace fake
