/*
 * Keeps an element tree in memory and answers the object server's interfaces from it. An Element
 * answers the basic interfaces itself and hands out a RoleHandle for other roles; the handle
 * forwards its calls to the element, so both see the same state. Lookups return a Collection built
 * at the time of the call, and Model::Service reads and changes the tree through hooks and tables
 * that a test fills. Many calls first ask Failure() whether the test has planted an error for
 * them. The Model owns the elements and frees them in its destructor, whatever their reference
 * counts, so interface pointers must be released before that.
 */
#include "fake_model.h"

#include <algorithm>

#include "platform/com/comerror.h"
#include "platform/objsrv/schema.h"

namespace fake {

using mr::com::ComObject;
using mr::objsrv::IModelService;
using mr::objsrv::IPackage;

namespace {

// Maps a kind to the interface of its own role. The table include expands to one case per MR_KIND
// row, so a new row in the table needs no change here.
Iid KindRole(int kind) {
  switch (kind) {
#define MR_KIND(id, name, text, role, flags) \
  case id:                                   \
    return mr::objsrv::role::kIid;
#include "platform/objsrv/kind_table.h"
    // A null id means that the kind has no role of its own; Answers() tests for it.
    default:
      return Iid{};
  }
}

// A list with positions counted from 1. It holds its own vector, so later changes to the tree do
// not show in a collection already handed out.
class Collection final : public ComObject<ICollection> {
 public:
  explicit Collection(std::vector<ComPtr<IElement>> items) : items_(std::move(items)) {}
  HRESULT GetCount(int* out) override {
    *out = static_cast<int>(items_.size());
    return S_OK;
  }
  HRESULT GetItem(int position, ComPtr<IElement>* out) override {
    *out = nullptr;
    // With three items, positions 1 to 3 are valid, while 0 and 4 give DISP_E_BADINDEX and leave
    // the result null.
    if (position < 1 || position > static_cast<int>(items_.size())) return DISP_E_BADINDEX;
    *out = items_[static_cast<std::size_t>(position - 1)];
    return S_OK;
  }
  HRESULT Add(IElement* element) override {
    items_.emplace_back(element);
    return S_OK;
  }
  HRESULT Append(ICollection* other) override {
    // The count is read once before the loop, so appending a collection to itself ends: with two
    // items it reads positions 1 and 2 and stops at four items.
    int n = 0;
    other->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> e;
      other->GetItem(i, &e);
      items_.push_back(e);
    }
    return S_OK;
  }
  HRESULT Remove(int position) override {
    if (position < 1 || position > static_cast<int>(items_.size())) return DISP_E_BADINDEX;
    // Later items move up by one, so a caller that removes while looping should run from the last
    // position down.
    items_.erase(items_.begin() + (position - 1));
    return S_OK;
  }
  HRESULT Clear() override {
    items_.clear();
    return S_OK;
  }

 private:
  std::vector<ComPtr<IElement>> items_;
};

}  // namespace

// One class per role interface R, made by Element::QueryInterface. It has no state of its own
// besides the target and its count; everything else goes to the element.
template <class R>
class RoleHandle final : public R, public RoleHandleBase {
 public:
  explicit RoleHandle(Element* e) : e_(e) {}
  Element* Target() const override { return e_; }
  // Handled by the element, so asking a handle for IUnknown yields the element's own pointer, and
  // asking for another role makes a further handle.
  HRESULT QueryInterface(const Iid& iid, void** out) override { return e_->QueryInterface(iid, out); }
  std::uint32_t AddRef() override { return ++refs_; }
  std::uint32_t Release() override {
    // The count is copied first because refs_ may not be read once the object has deleted itself.
    const std::uint32_t n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  HRESULT GetOwnerModel(ComPtr<mr::objsrv::IModelService>* o) override { return e_->GetOwnerModel(o); }
  HRESULT GetKey(QString* o) override { return e_->GetKey(o); }
  HRESULT GetModelTypeId(int* o) override { return e_->GetModelTypeId(o); }
  HRESULT GetShortName(QString* o) override { return e_->GetShortName(o); }
  HRESULT SetShortName(const QString& n) override { return e_->SetShortName(n); }
  HRESULT GetParent(ComPtr<IElement>* o) override { return e_->GetParent(o); }
  HRESULT GetOwner(ComPtr<IElement>* o) override { return e_->GetOwner(o); }
  HRESULT GetReadOnly(VARIANT_BOOL* o) override { return e_->GetReadOnly(o); }
  HRESULT Delete() override { return e_->Delete(); }
  HRESULT GetIdentity(std::int32_t* a, std::int32_t* b, std::int32_t* c, std::int32_t* d, std::int32_t* t) override {
    return e_->GetIdentity(a, b, c, d, t);
  }
  HRESULT GetIsTopLevel(VARIANT_BOOL* o) override { return e_->GetIsTopLevel(o); }
  HRESULT GetTopLevelOwner(ComPtr<IElement>* o) override { return e_->GetTopLevelOwner(o); }
  HRESULT GetChildrenOfKind(int k, ComPtr<ICollection>* o) override { return e_->GetChildrenOfKind(k, o); }
  HRESULT GetReferrersOfKind(int k, ComPtr<ICollection>* o) override { return e_->GetReferrersOfKind(k, o); }
  HRESULT GetAllReferrers(ComPtr<ICollection>* o) override { return e_->GetAllReferrers(o); }
  HRESULT GetReferencedElements(int k, ComPtr<ICollection>* o) override { return e_->GetReferencedElements(k, o); }
  HRESULT GetPath(QString* o) override { return e_->GetPath(o); }
  HRESULT GetKindName(QString* o) override { return e_->GetKindName(o); }
  HRESULT GetFileName(QString* o) override { return e_->GetFileName(o); }
  HRESULT GetProperty(Prop p, QVariant* o) override { return e_->GetProperty(p, o); }
  HRESULT SetProperty(Prop p, const QVariant& v) override { return e_->SetProperty(p, v); }
  HRESULT GetReference(Prop p, ComPtr<IElement>* o) override { return e_->GetReference(p, o); }
  HRESULT GetReferencePath(Prop p, QString* o) override { return e_->GetReferencePath(p, o); }
  HRESULT SetReference(Prop p, IElement* t) override { return e_->SetReference(p, t); }
  HRESULT CreateChild(int k, const QString& n, int s, ComPtr<IElement>* o) override {
    return e_->CreateChild(k, n, s, o);
  }
  HRESULT GetToolValue(const QString& k, QString* o) override { return e_->GetToolValue(k, o); }
  HRESULT SetToolValue(const QString& k, const QString& v) override { return e_->SetToolValue(k, v); }

 private:
  // Not counted: the handle does not keep its element alive, so it is usable only as long as the
  // Model exists.
  Element* e_;
  // Starts at one for the caller of QueryInterface, which therefore adds no reference for a
  // handle.
  std::uint32_t refs_ = 1;
};

// Keeps the order of the vector: items[0] becomes position 1.
ComPtr<ICollection> MakeCollection(const std::vector<Element*>& items) {
  std::vector<ComPtr<IElement>> v;
  for (Element* e : items) v.emplace_back(static_cast<IElement*>(e));
  return ComPtr<ICollection>(new Collection(std::move(v)));
}

// The model service of the tree. Operations with a hook in Model run that hook, and E() turns the
// interface pointers they receive back into elements first, so hooks never deal with role handles.
class Model::Service final : public ComObject<IModelService> {
 public:
  explicit Service(Model* m) : m_(m) {}
  HRESULT Duplicate(IElement* element, int flags, ComPtr<IElement>* out) override {
    *out = nullptr;
    // Without a hook the call reports E_NOTIMPL; a hook that returns null stands for a failed
    // duplication and gives E_FAIL.
    if (!m_->onDuplicate) return E_NOTIMPL;
    Element* c = m_->onDuplicate(E(element), flags);
    if (c) *out = static_cast<IElement*>(c);
    return c ? S_OK : E_FAIL;
  }
  HRESULT CopyInto(IElement* element, IElement* target, int flags, ComPtr<IElement>* out) override {
    *out = nullptr;
    if (!m_->onCopyInto) return E_NOTIMPL;
    // Unlike in Duplicate, a null result from the hook still gives S_OK, so a test can produce
    // success without an element.
    Element* c = m_->onCopyInto(E(element), E(target), flags);
    if (c) *out = static_cast<IElement*>(c);
    return S_OK;
  }
  HRESULT MoveInto(IElement* element, IElement* target) override {
    if (!m_->onMoveInto) return E_NOTIMPL;
    return m_->onMoveInto(E(element), E(target));
  }
  // Without a hook the wanted name comes back unchanged, even if the container already has a child
  // of that name.
  HRESULT ProposeName(int kind, const QString& name, IElement* container, int, QString* out) override {
    *out = m_->onProposeName ? m_->onProposeName(kind, name, E(container)) : name;
    return S_OK;
  }
  HRESULT CreateInterface(const QString& name, int kind, IElement* package, ComPtr<IElement>* out) override {
    Element* pkg = E(package);
    // A null package makes a top-level element, since E() returns null for null.
    Element* e = pkg ? pkg->Add(70, name) : m_->New(70, name);
    e->Packageable()->Set(Prop::InterfaceKind, kind);
    // The trigger role depends on the interface kind, not on the element kind 70, so it has to be
    // added by hand.
    if (kind == 6) e->Role(mr::objsrv::ITriggerInterfaceRole::kIid);  // 3 is a calibration interface
    *out = static_cast<IElement*>(e);
    return S_OK;
  }
  // Kinds without an entry in kindNames get a made-up name: kind 70 gives "K70".
  HRESULT GetKindName(int kind, QString* out) override {
    auto it = m_->kindNames.find(kind);
    *out = it != m_->kindNames.end() ? it->second : QStringLiteral("K%1").arg(kind);
    return S_OK;
  }
  HRESULT RunCheck(ICollection*, ComPtr<mr::objsrv::ICheckMessageList>*) override { return E_NOTIMPL; }
  HRESULT CheckElement(IElement*, ComPtr<mr::objsrv::ICheckMessageList>*) override { return E_NOTIMPL; }
  HRESULT AdviseModelServiceEvents(mr::objsrv::IModelServiceAPIEvents*, mr::com::Cookie*) override { return E_NOTIMPL; }
  HRESULT UnadviseModelServiceEvents(mr::com::Cookie) override { return E_NOTIMPL; }
  HRESULT GetModel(ComPtr<mr::objsrv::IModel>* out) override {
    *out = nullptr;
    return E_NOTIMPL;
  }
  // A pair without a stored value reads as 0 with S_OK. The pair is checked before the planted
  // result, so wrong elements give E_INVALIDARG even when usageGetResult is set to a failure.
  HRESULT GetRunnableUsage(IElement* runnable, IElement* element, int* value) override {
    if (!value) return E_POINTER;
    *value = 0;
    if (HRESULT hr = CheckUsagePair(runnable, element); FAILED(hr)) return hr;
    if (FAILED(m_->usageGetResult)) return m_->usageGetResult;
    auto it = m_->runnableUsage.find({E(runnable), E(element)});
    if (it != m_->runnableUsage.end()) *value = it->second;
    return S_OK;
  }
  HRESULT SetRunnableUsage(IElement* runnable, IElement* element, int value) override {
    if (HRESULT hr = CheckUsagePair(runnable, element); FAILED(hr)) return hr;
    // Valid values are 0 to 3. The range check comes before the planted failure, and both come
    // before the table is touched, so a refused call changes nothing.
    if (value < 0 || value > 3) return E_INVALIDARG;
    if (FAILED(m_->usageSetResult)) return m_->usageSetResult;
    // Zero is stored as the absence of an entry, so a test can check a cleared usage by looking
    // for the pair in runnableUsage.
    if (value == 0) m_->runnableUsage.erase({E(runnable), E(element)});
    else m_->runnableUsage[{E(runnable), E(element)}] = value;
    return S_OK;
  }
  // Name checks, moves under a new name, reference lists and child positions: not used here.
  HRESULT CheckName(int, const QString&, IElement*, IElement*) override { return E_NOTIMPL; }
  HRESULT MoveAndRename(IElement*, IElement*, const QString&) override { return E_NOTIMPL; }
  HRESULT GetReferenceList(IElement*, const QString&, QList<mr::objsrv::ReferenceEntry>*) override { return E_NOTIMPL; }
  HRESULT InsertReference(IElement*, const QString&, int, IElement*) override { return E_NOTIMPL; }
  HRESULT RemoveReference(IElement*, const QString&, int) override { return E_NOTIMPL; }
  HRESULT MoveReference(IElement*, const QString&, int, int) override { return E_NOTIMPL; }
  HRESULT CreateChildAt(IElement*, int, const QString&, int, int, ComPtr<IElement>*) override { return E_NOTIMPL; }
  HRESULT MoveChildTo(IElement*, int) override { return E_NOTIMPL; }

 private:
  // Both arguments must resolve to elements, the first of kind 39 and the second of kind 174 or
  // 185. Because E() resolves handles, the same pair is found in the table whichever interface the
  // caller holds.
  static HRESULT CheckUsagePair(IElement* runnable, IElement* element) {
    Element* r = E(runnable);
    Element* e = E(element);
    if (!r || !e || r->Kind() != 39 || (e->Kind() != 174 && e->Kind() != 185)) return E_INVALIDARG;
    return S_OK;
  }
  Model* m_;
};

// The stand-in stores every property, also those the schema lacks, while it lives: tests on the
// real server in the same program see the schema's properties only.
Model::Model() { bo::UseSyntheticPropertiesForTests(true); }
// Switches the process-wide property setting back, so two Models should not overlap in time: the
// first one destroyed would end it for the other. Elements are deleted through all_, which also
// holds those detached by Delete().
Model::~Model() {
  bo::UseSyntheticPropertiesForTests(false);
  service_ = nullptr;
  for (Element* e : all_) delete e;
}

// Enters the element in both lists: all_ for ownership and searches, top_ for TopLevel().
Element* Model::New(int kind, const QString& name) {
  auto* e = new Element(this, kind, name);
  all_.push_back(e);
  top_.push_back(e);
  return e;
}

Element* Model::Package(const QString& name, Element* parent) {
  if (parent) return parent->Add(243, name);
  return New(243, name);
}

// Delete() leaves an element in top_, so deleted ones are filtered out here, as are those that
// have a parent. A kind of -1 matches all kinds.
std::vector<Element*> Model::TopLevel(int kind) const {
  std::vector<Element*> r;
  for (Element* e : top_)
    if (!e->deleted_ && !e->parent_ && (kind == -1 || e->kind_ == kind)) r.push_back(e);
  return r;
}

ComPtr<IModelService> Model::Service() {
  // Made on first use and then shared. The word class is needed because the member function
  // Service hides the nested class of the same name.
  if (!service_) service_ = ComPtr<IModelService>(new class Service(this));
  return service_;
}

// Does not register the element anywhere; New() and Add() do that, and an element made without
// them would not be freed by the Model. The running number gives each new element of a model a
// distinct key and first identity word.
Element::Element(Model* model, int kind, QString name) : model_(model), kind_(kind), name_(std::move(name)) {
  const int id = model->nextId_++;
  identity_[0] = id;
  identity_[1] = 0;
  identity_[2] = 0;
  identity_[3] = 0;
  identity_[4] = 0;
  // The number is padded to twelve decimal digits: element 7 gets a key ending in -000000000007.
  key_ = QStringLiteral("{00000000-0000-0000-0000-%1}").arg(id, 12, 10, QChar('0'));
  packageable_ = kind == 243;
}

Element::~Element() = default;

// Does not delete at zero, because the Model owns the element and frees it in its destructor.
std::uint32_t Element::Release() { return --refs_; }

// Children go into all_ but not into top_; they are reached through their parent.
Element* Element::Add(int kind, const QString& name) {
  auto* e = new Element(model_, kind, name);
  model_->all_.push_back(e);
  e->parent_ = this;
  children_.push_back(e);
  return e;
}

Element* Element::Identity(int w1, int w2, int w3, int w4, int tail) {
  identity_[0] = w1;
  identity_[1] = w2;
  identity_[2] = w3;
  identity_[3] = w4;
  identity_[4] = tail;
  return this;
}

// Unlike GetChildrenOfKind, this view for tests also lists packages and detail objects.
std::vector<Element*> Element::ChildrenOf(int kind) const {
  std::vector<Element*> r;
  for (Element* c : children_)
    if (kind == -1 || c->kind_ == kind) r.push_back(c);
  return r;
}

// Looks up a planted error by the exact method name. With one set for "GetKey", the text is
// "GetKey failed". Methods that do not call this, such as GetPath or SetShortName, cannot be made
// to fail this way.
HRESULT Element::Failure(const char* op) const {
  auto it = failures_.find(QString::fromLatin1(op));
  if (it == failures_.end()) return S_OK;
  return mr::com::Fail(it->second, QStringLiteral("%1 failed").arg(QLatin1String(op)));
}

// The order matters: a role taken away by NoRole() loses against nothing, then come roles given by
// Role(), and last the role that the kind has by itself.
bool Element::Answers(const Iid& iid) const {
  if (noRoles_.count(iid)) return false;
  if (roles_.count(iid)) return true;
  const Iid own = KindRole(kind_);
  // Without the null test, a kind that has no role would answer a request for the null id.
  return !own.IsNull() && own == iid;
}

// The interfaces that Element implements itself return this object and raise its count. Other
// roles go through Answers() and give a new handle, for which the element's count stays unchanged.
// ILabel depends on Label() having been called, and is not affected by NoRole().
HRESULT Element::QueryInterface(const Iid& iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == mr::com::IUnknown::kIid || iid == IElement::kIid) {
    *out = static_cast<IElement*>(this);
  } else if (iid == mr::objsrv::IPackageableElement::kIid) {
    if (packageable_ && !noRoles_.count(iid)) *out = static_cast<mr::objsrv::IPackageableElement*>(this);
  } else if (iid == IPackage::kIid) {
    if (kind_ == 243 && !noRoles_.count(iid)) *out = static_cast<IPackage*>(this);
  } else if (iid == mr::objsrv::ILabel::kIid) {
    if (hasLabel_) *out = static_cast<mr::objsrv::ILabel*>(this);
  } else if (Answers(iid)) {
// Each row of the role table becomes one comparison, and the test of *out ends the search after
// the first hit. A role given by Role() but absent from the table still ends in E_NOINTERFACE.
#define MR_ROLE(name, iidText) \
  if (!*out && iid == mr::objsrv::name::kIid) *out = static_cast<mr::objsrv::name*>(new RoleHandle<mr::objsrv::name>(this));
#include "platform/objsrv/role_table.h"
    return *out ? S_OK : E_NOINTERFACE;  // the handle carries its own count
  }
  if (!*out) return E_NOINTERFACE;
  ++refs_;
  return S_OK;
}

// Takes the element out of its parent's list; without a parent it does nothing. The model's lists
// are left alone, so the element stays owned.
void Element::Detach() {
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
  }
}

HRESULT Element::GetOwnerModel(ComPtr<IModelService>* out) {
  *out = nullptr;
  if (HRESULT hr = Failure("GetOwnerModel"); FAILED(hr)) return hr;
  // S_FALSE passes a FAILED() test, so a caller has to check the pointer as well; noService lets a
  // test exercise that case.
  if (model_->noService) return S_FALSE;
  *out = model_->Service();
  return S_OK;
}
HRESULT Element::GetKey(QString* out) {
  if (HRESULT hr = Failure("GetKey"); FAILED(hr)) return hr;
  *out = key_;
  return S_OK;
}
HRESULT Element::GetModelTypeId(int* out) {
  if (HRESULT hr = Failure("GetModelTypeId"); FAILED(hr)) return hr;
  *out = kind_;
  return S_OK;
}
HRESULT Element::GetShortName(QString* out) {
  if (HRESULT hr = Failure("GetShortName"); FAILED(hr)) return hr;
  *out = name_;
  return S_OK;
}
HRESULT Element::SetShortName(const QString& name) {
  name_ = name;
  return S_OK;
}
HRESULT Element::GetParent(ComPtr<IElement>* out) {
  *out = nullptr;
  if (HRESULT hr = Failure("GetParent"); FAILED(hr)) return hr;
  // An element that sits directly in a package has no parent; sub-packages have their package.
  if (!parent_ || (parent_->kind_ == 243 && kind_ != 243)) return S_FALSE;
  *out = static_cast<IElement*>(parent_);
  return S_OK;
}
HRESULT Element::GetOwner(ComPtr<IElement>* out) {
  *out = nullptr;
  // An owner set by the test takes precedence, and a failure planted for GetParent then has no
  // effect here.
  if (owner_) {
    *out = static_cast<IElement*>(owner_);
    return S_OK;
  }
  return GetParent(out);
}
HRESULT Element::GetReadOnly(VARIANT_BOOL* out) {
  if (HRESULT hr = Failure("GetReadOnly"); FAILED(hr)) return hr;
  *out = readOnly_ ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}
// The object stays in memory until the Model goes, so a test can still hold it and ask Deleted().
// Its children stay attached to it and are not marked as deleted themselves. A planted failure
// leaves the element where it was.
HRESULT Element::Delete() {
  if (HRESULT hr = Failure("Delete"); FAILED(hr)) return hr;
  Detach();
  deleted_ = true;
  return S_OK;
}
HRESULT Element::GetIdentity(std::int32_t* w1, std::int32_t* w2, std::int32_t* w3, std::int32_t* w4, std::int32_t* tail) {
  // Counted before the failure check, so failed reads count too.
  ++identityReads;
  if (HRESULT hr = Failure("GetIdentity"); FAILED(hr)) return hr;
  *w1 = identity_[0];
  *w2 = identity_[1];
  *w3 = identity_[2];
  *w4 = identity_[3];
  *tail = identity_[4];
  return S_OK;
}
// Answers from the flag and the kind, not from the position: a parentless element that was not
// made packageable reports VARIANT_FALSE.
HRESULT Element::GetIsTopLevel(VARIANT_BOOL* out) {
  *out = (packageable_ || kind_ == 243) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}
HRESULT Element::GetTopLevelOwner(ComPtr<IElement>* out) {
  // Climbs until the next parent is a package or there is none. For B in /P/A/B, with P a package,
  // it stops at A; an element directly in a package returns itself.
  Element* e = this;
  while (e->parent_ && e->parent_->kind_ != 243) e = e->parent_;
  *out = static_cast<IElement*>(e);
  return S_OK;
}
HRESULT Element::GetChildrenOfKind(int kind, ComPtr<ICollection>* out) {
  *out = nullptr;
  if (HRESULT hr = Failure("GetChildrenOfKind"); FAILED(hr)) return hr;
  std::vector<Element*> r;
  // Sub-packages are left out whatever kind is asked for; GetSubPackages lists them. With -1
  // detail objects are skipped, but asking for their kind finds them.
  for (Element* c : children_)
    if (c->kind_ != 243 && (kind == -1 ? !c->facet_ : c->kind_ == kind)) r.push_back(c);
  *out = MakeCollection(r);
  return S_OK;
}
HRESULT Element::GetReferrersOfKind(int kind, ComPtr<ICollection>* out) {
  std::vector<Element*> r;
  // References are stored on the referring side, so finding referrers means searching all
  // elements. Deleted ones still have their references and must be skipped.
  for (Element* e : model_->all_) {
    if (e->deleted_ || (kind != -1 && e->kind_ != kind)) continue;
    for (auto& [p, t] : e->refs_map_)
      if (t == this) {
        // The break after this keeps an element that points here through two properties from being
        // listed twice.
        r.push_back(e);
        break;
      }
  }
  *out = MakeCollection(r);
  return S_OK;
}
HRESULT Element::GetAllReferrers(ComPtr<ICollection>* out) { return GetReferrersOfKind(-1, out); }
// Goes by property, so a target referenced through two properties appears twice. Null targets,
// which Ref() can store, are left out.
HRESULT Element::GetReferencedElements(int kind, ComPtr<ICollection>* out) {
  std::vector<Element*> r;
  for (auto& [p, t] : refs_map_)
    if (t && (kind == -1 || t->kind_ == kind)) r.push_back(t);
  *out = MakeCollection(r);
  return S_OK;
}
HRESULT Element::GetPath(QString* out) {
  QString p;
  // Walks up and puts each name in front: B, then A, then P gives "/P/A/B". An element without a
  // name leaves an empty part, as in "/P//B".
  for (Element* e = this; e; e = e->parent_) p = "/" + e->name_ + p;
  *out = p;
  return S_OK;
}
// Goes to the service directly, so noService does not affect it.
HRESULT Element::GetKindName(QString* out) { return model_->Service()->GetKindName(kind_, out); }
HRESULT Element::GetFileName(QString* out) {
  out->clear();
  return S_OK;
}
HRESULT Element::GetProperty(Prop prop, QVariant* out) {
  if (HRESULT hr = Failure("GetProperty"); FAILED(hr)) return hr;
  auto it = props_.find(prop);
  // An unset property is a success with S_FALSE and an empty variant, which lets callers tell it
  // from a failed read.
  if (it == props_.end()) {
    *out = QVariant();
    return S_FALSE;
  }
  *out = it->second;
  return S_OK;
}
HRESULT Element::SetProperty(Prop prop, const QVariant& value) {
  if (HRESULT hr = Failure("SetProperty"); FAILED(hr)) return hr;
  // A null value removes the entry, so the next read gives S_FALSE instead of a stored null.
  if (value.isNull()) props_.erase(prop);
  else props_[prop] = value;
  return S_OK;
}
HRESULT Element::GetReference(Prop prop, ComPtr<IElement>* out) {
  *out = nullptr;
  if (HRESULT hr = Failure("GetReference"); FAILED(hr)) return hr;
  Element* t = Ref_(prop);
  if (!t) return S_FALSE;
  *out = static_cast<IElement*>(t);
  return S_OK;
}
HRESULT Element::GetReferencePath(Prop prop, QString* out) {
  Element* t = Ref_(prop);
  if (!t) {
    out->clear();
    return S_FALSE;
  }
  return t->GetPath(out);
}
HRESULT Element::SetReference(Prop prop, IElement* target) {
  if (HRESULT hr = Failure("SetReference"); FAILED(hr)) return hr;
  // E() stores the element behind a role handle, so the reference does not depend on the lifetime
  // of the handle.
  if (target) refs_map_[prop] = E(target);
  else refs_map_.erase(prop);
  return S_OK;
}
HRESULT Element::CreateChild(int kind, const QString& name, int subKind, ComPtr<IElement>* out) {
  *out = nullptr;
  if (HRESULT hr = Failure("CreateChild"); FAILED(hr)) return hr;
  // As the server: an element of a named kind needs a valid short name.
  const char* tag = mr::objsrv::CreationTag(kind, subKind);
  // The name is checked before anything is created, so a refused call leaves the tree unchanged. A
  // kind without a creation tag, or with the tag of an unnamed kind, accepts any name, also an
  // empty one.
  if (tag && !mr::objsrv::IsUnnamedKindTag(tag) && !mr::objsrv::IsValidShortName(name))
    return mr::com::Fail(MR_E_NAME_INVALID, QStringLiteral("\"%1\" is no valid short name.").arg(name));
  Element* c = Add(kind, name);
  c->subKind_ = subKind;
  // KindRole() yields at most one role for a kind, so the further roles of kinds 192 and 150 are
  // added here. Add() does not do this: elements built directly by a test need Role().
  if (kind == 192 || kind == 150) c->Role(mr::objsrv::IValueSpecification::kIid);
  if (kind == 150) c->Role(mr::objsrv::IElementPosition::kIid);
  *out = static_cast<IElement*>(c);
  return S_OK;
}
HRESULT Element::GetToolValue(const QString&, QString* out) {
  out->clear();
  return S_FALSE;
}
HRESULT Element::SetToolValue(const QString&, const QString&) { return E_NOTIMPL; }
HRESULT Element::GetLocked(VARIANT_BOOL* out) {
  if (HRESULT hr = Failure("GetLocked"); FAILED(hr)) return hr;
  *out = locked_ ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}
HRESULT Element::SetLocked(VARIANT_BOOL locked) {
  // Only VARIANT_TRUE itself locks; another non-zero value such as 1 counts as unlocked.
  locked_ = locked == VARIANT_TRUE;
  return S_OK;
}
HRESULT Element::GetLockProtected(VARIANT_BOOL* out) {
  *out = VARIANT_FALSE;
  return S_OK;
}
HRESULT Element::SetLockProtected(VARIANT_BOOL) { return S_OK; }
HRESULT Element::GetPackage(ComPtr<IPackage>* out) {
  *out = nullptr;
  if (HRESULT hr = Failure("GetPackage"); FAILED(hr)) return hr;
  // Looks at the direct parent only: for B in /P/A/B the answer is S_FALSE, since A is no package.
  if (!parent_ || parent_->kind_ != 243) return S_FALSE;
  *out = static_cast<IPackage*>(parent_);
  return S_OK;
}
HRESULT Element::GetIsPackage(VARIANT_BOOL* out) {
  *out = kind_ == 243 ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}
// Compares after E(), so a role handle and its element count as the same.
HRESULT Element::IsSameElement(IElement* other, VARIANT_BOOL* out) {
  *out = E(other) == this ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}
HRESULT Element::GetVariationPoint(ComPtr<IElement>* out) {
  *out = nullptr;
  return S_FALSE;
}
HRESULT Element::GetSubPackages(ComPtr<ICollection>* out) {
  if (HRESULT hr = Failure("GetSubPackages"); FAILED(hr)) return hr;
  *out = MakeCollection(ChildrenOf(243));
  return S_OK;
}
HRESULT Element::GetElementsOfKind(int kind, ComPtr<ICollection>* out) {
  if (HRESULT hr = Failure("GetElementsOfKind"); FAILED(hr)) return hr;
  // Unlike GetChildrenOfKind, a kind of -1 includes detail objects here.
  std::vector<Element*> r;
  for (Element* c : children_)
    if (c->kind_ != 243 && (kind == -1 || c->kind_ == kind)) r.push_back(c);
  *out = MakeCollection(r);
  return S_OK;
}
HRESULT Element::GetElement(int kind, const QString& shortName, ComPtr<IElement>* out) {
  *out = nullptr;
  // Returns the first match in the order of insertion. A miss is a failure code, not S_FALSE.
  for (Element* c : children_)
    if (c->kind_ != 243 && (kind == -1 || c->kind_ == kind) && c->name_ == shortName) {
      *out = static_cast<IElement*>(c);
      return S_OK;
    }
  return MR_E_NOT_FOUND;
}
HRESULT Element::AddElement(IElement* element) {
  if (HRESULT hr = Failure("AddElement"); FAILED(hr)) return hr;
  Element* e = E(element);
  if (!e) return E_INVALIDARG;
  // The element may come from another parent or from the top level, so it is removed from both
  // places before it is attached; otherwise it would be listed twice. Ownership in all_ does not
  // change.
  e->Detach();
  auto& top = model_->top_;
  top.erase(std::remove(top.begin(), top.end(), e), top.end());
  e->parent_ = this;
  children_.push_back(e);
  return S_OK;
}
// Goes straight to Add(), so the name is not checked, unlike in CreateElement.
HRESULT Element::CreateSubPackage(const QString& name, ComPtr<IPackage>* out) {
  *out = static_cast<IPackage*>(Add(243, name));
  return S_OK;
}
HRESULT Element::CreateElement(int kind, const QString& name, int subKind, ComPtr<IElement>* out) {
  // Shares the name check and the planted failure of CreateChild: an error for this call has to be
  // planted under "CreateChild".
  return CreateChild(kind, name, subKind, out);
}
HRESULT Element::GetLabel(QString* out) {
  if (HRESULT hr = Failure("GetLabel"); FAILED(hr)) return hr;
  *out = label_;
  return S_OK;
}
HRESULT Element::SetLabel(const QString& label) {
  // Changes the text only; whether the element answers ILabel is decided by Label().
  label_ = label;
  return S_OK;
}

}  // namespace fake
