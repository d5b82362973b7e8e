/*
 * Turns a pair of model and element index into a counted object through which callers read and
 * change that element. CreateElementHandle checks that the element is alive and that its kind
 * answers the wanted interface, then makes an ElementObject, whose interface methods forward to
 * the HandleCore inside it. The core holds no element data: it looks the element up in the model
 * on each call, and MR_ALIVE turns the call away once the element or the epoch is gone. Writes go
 * through the model's writer, after which the queued events are flushed. HandleElem leads the
 * other way, from an interface pointer back to the index.
 */
#include "platform/objsrv/element.h"

#include <algorithm>

#include "platform/com/comerror.h"
#include "platform/objsrv/collection.h"
#include "platform/objsrv/model_impl.h"
#include "platform/objsrv/roles.h"

namespace mr::objsrv {

using com::Fail;

// Both tests are needed: the index may name a live element again after the model's epoch has moved
// on, and that need not be the element the handle was made for. The macro returns from the
// enclosing method, so it fits only members that return HRESULT and have elem_ and epoch_. Output
// pointers are checked before it, and handle outputs are set to null before it where a caller
// might read them after a failure.
#define MR_ALIVE() \
  if (!m().Alive(elem_) || m().s.epoch != epoch_) return Stale()

namespace {

// The private face of every handle: which model and element it stands for.
class IHandleInternal : public com::IUnknown {
 public:
  // Asking for this iid tells the handles made here from any other implementation of IElement,
  // which HandleElem relies on before it casts.
  static constexpr Iid kIid = MakeIid("{3E0C2B9A-6F1D-4C7E-8A25-91B0D4E6F3A2}");
  virtual const Model* HandleModel() const = 0;
  virtual std::uint32_t HandleElemIndex() const = 0;
};

// Decides by the element's kind, its sub-kind and its facet flag which interfaces it answers.
// Creation and QueryInterface both ask here, so a handle cannot gain a role by being queried that
// it could not have been created with.
bool KindAnswers(const Model::Impl& m, std::uint32_t e, const Iid& iid) {
  const Elem& x = m.E(e);
  if (iid == IElement::kIid || iid == com::IUnknown::kIid || iid == IElementReference::kIid) return true;
  // A facet is not packageable, even where its kind is.
  if (iid == IPackageableElement::kIid) return (x.kind == kind::kPackage || IsPackageableKind(x.kind)) && !(x.flags & kFacet);
  if (iid == IPackage::kIid) return x.kind == kind::kPackage;
  if (iid == ILabel::kIid)
    return x.kind == kind::kConstant || x.kind == kind::kRecordElementValue || x.kind == kind::kArrayElementValue ||
           x.kind == kind::kCompuScale;
  // The kind's own role comes first. The rules after it add further roles, and a negative subKind
  // in a rule matches every sub-kind: a rule with -1 holds for sub-kinds 0 and 3 alike, a rule
  // with 3 only for 3.
  if (const KindInfo* k = FindKind(x.kind); k && k->roleIid == iid && !(iid == IElement::kIid)) return true;
  for (const RoleRule& r : RoleRules())
    if (r.kind == x.kind && r.iid == iid && (r.subKind < 0 || r.subKind == x.subKind)) return true;
  return false;
}

// The role of a handle that answers only the shared interfaces.
class IBaseOnly : public IElement {
 public:
  // Sharing the iid of IElement means that QueryInterface has dealt with it before it compares
  // Role::kIid, so this class adds no interface of its own.
  static constexpr Iid kIid = IElement::kIid;
};

// One handle class per role: the role's interface plus the shared ones (package, packageable,
// label). Every interface pointer handed out is layout-compatible with IUnknown.
// What every handle does, whatever role it is queried as: one copy of the code.
class HandleCore {
 public:
  // The epoch is taken when the handle is made and stays fixed, so a later change of the model's
  // epoch makes this handle stale for good.
  HandleCore(Model* model, std::uint32_t elem) : model_(model), elem_(elem), epoch_(model->impl().s.epoch) {}
  bool Current() const { return m().Alive(elem_) && m().s.epoch == epoch_; }
  Model* model() const { return model_.Get(); }
  std::uint32_t elem() const { return elem_; }
  std::uint32_t epoch() const { return epoch_; }

  // ---- IElement
  HRESULT GetOwnerModel(ComPtr<IModelService>* out) {
    // Needs no live element: the model is held by the handle itself, so it can still be reached
    // from a handle whose element was deleted.
    if (!out) return E_POINTER;
    *out = ComPtr<IModelService>(static_cast<IModelService*>(model_.Get()));
    return S_OK;
  }
  HRESULT GetKey(QString* out) {
    if (!out) return E_POINTER;
    MR_ALIVE();
    *out = Model::Impl::KeyText(m().E(elem_).key);
    return S_OK;
  }
  HRESULT GetModelTypeId(int* out) {
    if (!out) return E_POINTER;
    MR_ALIVE();
    *out = m().E(elem_).kind;
    return S_OK;
  }
  HRESULT GetShortName(QString* out) {
    if (!out) return E_POINTER;
    MR_ALIVE();
    *out = m().Name(elem_);
    return S_OK;
  }
  HRESULT SetShortName(const QString& name) {
    MR_ALIVE();
    HRESULT hr = m().writer.Rename(elem_, name);
    // Flushed whether or not the write succeeded, so events it queued before failing still go out.
    // Inside a change set the flush does nothing and the events wait.
    m().events.Flush();
    return hr;
  }
  HRESULT GetParent(ComPtr<IElement>* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    MR_ALIVE();
    std::uint32_t p = m().ModelParent(elem_);
    // Index 0 stands for no parent. The answer is then S_FALSE with a null output, which SUCCEEDED
    // accepts, so callers have to look at the pointer or compare with S_OK.
    if (p == 0) return S_FALSE;
    *out = model_->ElementAt(p);
    return S_OK;
  }
  HRESULT GetOwner(ComPtr<IElement>* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    MR_ALIVE();
    std::uint32_t p = m().OwnerElem(elem_);
    if (p == 0) return S_FALSE;
    *out = model_->ElementAt(p);
    return S_OK;
  }
  HRESULT GetReadOnly(VARIANT_BOOL* out) {
    if (!out) return E_POINTER;
    MR_ALIVE();
    const Elem& x = m().E(elem_);
    *out = ::ToVariantBool((x.flags & kReadOnly) || m().s.docs[x.doc].readOnly);
    return S_OK;
  }
  HRESULT Delete() {
    MR_ALIVE();
    HRESULT hr = m().writer.Delete(elem_);
    m().events.Flush();
    return hr;
  }
  HRESULT GetIdentity(std::int32_t* w1, std::int32_t* w2, std::int32_t* w3, std::int32_t* w4, std::int32_t* tail) {
    if (!w1 || !w2 || !w3 || !w4 || !tail) return E_POINTER;
    // Deleted elements keep their identity (sets of them must stay ordered).
    IdentityRecord r = m().Record(elem_);
    *w1 = r.word1;
    *w2 = r.word2;
    *w3 = r.word3;
    *w4 = r.word4;
    *tail = r.tail;
    return S_OK;
  }
  HRESULT GetIsTopLevel(VARIANT_BOOL* out) {
    if (!out) return E_POINTER;
    MR_ALIVE();
    *out = ::ToVariantBool(m().IsTopLevel(elem_));
    return S_OK;
  }
  HRESULT GetTopLevelOwner(ComPtr<IElement>* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    MR_ALIVE();
    // For a facet the search starts at the element it belongs to, its nsParent, and not at the
    // facet itself.
    std::uint32_t t = m().TopLevelOwner(m().E(elem_).flags & kFacet ? m().E(elem_).nsParent : elem_);
    if (t == 0) return S_FALSE;
    *out = model_->ElementAt(t);
    return S_OK;
  }
  HRESULT GetChildrenOfKind(int kind, ComPtr<ICollection>* out) {
    if (!out) return E_POINTER;
    MR_ALIVE();
    std::vector<std::uint32_t> v;
    // A facet answers the children of the element it belongs to, as if that element had been
    // asked.
    if (m().E(elem_).flags & kFacet) m().ModelChildren(m().E(elem_).nsParent, kind, &v);
    else m().ModelChildren(elem_, kind, &v);
    *out = MakeCollection(model_.Get(), std::move(v));
    return S_OK;
  }
  HRESULT GetReferrersOfKind(int kind, ComPtr<ICollection>* out) {
    if (!out) return E_POINTER;
    MR_ALIVE();
    std::vector<std::uint32_t> v;
    // A package answers with its children of the kind here, not with the elements that refer to
    // it. GetAllReferrers makes no such exception and follows the references for packages too.
    if (m().E(elem_).kind == kind::kPackage) {
      m().ModelChildren(elem_, kind, &v);
      // Sub-packages are dropped unless packages were asked for, which matters when a negative
      // kind lets every child through.
      std::erase_if(v, [&](std::uint32_t c) { return m().E(c).kind == kind::kPackage && kind != kind::kPackage; });
    } else {
      CollectReferrers(kind, &v);
    }
    *out = MakeCollection(model_.Get(), std::move(v));
    return S_OK;
  }
  HRESULT GetAllReferrers(ComPtr<ICollection>* out) {
    if (!out) return E_POINTER;
    MR_ALIVE();
    std::vector<std::uint32_t> v;
    // A negative kind switches the filter off.
    CollectReferrers(-1, &v);
    *out = MakeCollection(model_.Get(), std::move(v));
    return S_OK;
  }
  HRESULT GetReferencedElements(int kind, ComPtr<ICollection>* out) {
    if (!out) return E_POINTER;
    MR_ALIVE();
    std::vector<std::uint32_t> v;
    const auto& s = m().s;
    // Appends the targets of one element's outgoing references to v. Unresolved references and
    // targets of another kind are passed over, and a target that is already in v, also from an
    // earlier call, is not added twice.
    auto add = [&](std::uint32_t from) {
      // Marks where this call's part begins, so that only that part is reversed. If the element's
      // chain yields B, A and a held value's chain then yields D, C, the result is A, B, C, D;
      // reversing the whole vector the second time would mix the two parts.
      const std::size_t at = v.size();
      for (std::uint32_t r = m().E(from).firstOutRef; r != kNoElem; r = s.refs[r].nextOut) {
        std::uint32_t t = s.refs[r].target;
        if (t == kNoElem || (kind >= 0 && m().E(t).kind != kind)) continue;
        if (std::find(v.begin(), v.end(), t) == v.end()) v.push_back(t);
      }
      std::reverse(v.begin() + static_cast<std::ptrdiff_t>(at), v.end());  // document order
    };
    add(elem_);
    // What an init value or invalid value names, its holder names (as the referrers have it).
    for (std::uint32_t c = m().E(elem_).firstChild; c != kNoElem; c = m().E(c).next)
      if (m().Alive(c) && IsHeldValueKind(m().E(c).kind)) add(c);
    *out = MakeCollection(model_.Get(), std::move(v));
    return S_OK;
  }
  HRESULT GetPath(QString* out) {
    if (!out) return E_POINTER;
    MR_ALIVE();
    *out = m().Path(elem_);
    return S_OK;
  }
  HRESULT GetKindName(QString* out) {
    if (!out) return E_POINTER;
    MR_ALIVE();
    *out = KindName(m().E(elem_).kind);
    return S_OK;
  }
  HRESULT GetFileName(QString* out) {
    if (!out) return E_POINTER;
    MR_ALIVE();
    *out = m().s.docs[m().E(elem_).doc].path;
    return S_OK;
  }
  HRESULT GetProperty(Prop prop, QVariant* out) {
    if (!out) return E_POINTER;
    MR_ALIVE();
    return m().GetProp(elem_, prop, out);
  }
  HRESULT SetProperty(Prop prop, const QVariant& value) {
    MR_ALIVE();
    HRESULT hr = m().writer.SetProp(elem_, prop, value);
    m().events.Flush();
    return hr;
  }
  HRESULT GetReference(Prop prop, ComPtr<IElement>* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    MR_ALIVE();
    // Three outcomes: any status other than S_OK, S_FALSE included, is passed on with a null
    // output; a reference without a target fails with its path in the message; a resolved one
    // gives a handle.
    std::uint32_t t;
    QString path;
    HRESULT hr = m().GetRefTarget(elem_, prop, &t, &path);
    if (hr != S_OK) return hr;
    if (t == kNoElem) return Fail(MR_E_NOT_FOUND, QStringLiteral("Reference %1 is not resolved.").arg(path));
    *out = model_->ElementAt(t);
    return S_OK;
  }
  HRESULT GetReferencePath(Prop prop, QString* out) {
    if (!out) return E_POINTER;
    MR_ALIVE();
    std::uint32_t t;
    // The target index is thrown away, so the path is answered for an unresolved reference too,
    // where GetReference fails.
    return m().GetRefTarget(elem_, prop, &t, out);
  }
  HRESULT SetReference(Prop prop, IElement* target) {
    MR_ALIVE();
    // A null target reaches the writer as kNoElem. A handle that is foreign or of an older epoch
    // also maps to kNoElem, and has to be refused here so that it is not taken for a null target.
    std::uint32_t t = kNoElem;
    if (target) {
      t = HandleElem(model_.Get(), target);
      if (t == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("The target belongs to another model."));
    }
    HRESULT hr = m().writer.SetRefTarget(elem_, prop, t);
    m().events.Flush();
    return hr;
  }
  HRESULT SetReferenceAs(Prop prop, IElement* source, Prop sourceProp) {
    MR_ALIVE();
    // Unlike the target of SetReference, the source may not be null, since there would be no
    // reference to take over.
    if (!source) return E_POINTER;
    const std::uint32_t from = HandleElem(model_.Get(), source);
    if (from == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("The source belongs to another model."));
    HRESULT hr = m().writer.SetRefAs(elem_, prop, from, sourceProp);
    m().events.Flush();
    return hr;
  }
  HRESULT CreateChild(int kind, const QString& name, int subKind, ComPtr<IElement>* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    MR_ALIVE();
    std::uint32_t c;
    HRESULT hr = m().writer.CreateChild(elem_, kind, name, subKind, &c);
    // The handle is made before the events go out, so nothing a sink does can come between the
    // creation and this look-up.
    if (SUCCEEDED(hr)) *out = model_->ElementAt(c);
    m().events.Flush();
    return hr;
  }
  HRESULT GetToolValue(const QString& key, QString* out) {
    if (!out) return E_POINTER;
    MR_ALIVE();
    *out = m().ToolValue(elem_, key);
    return S_OK;
  }
  HRESULT SetToolValue(const QString& key, const QString& value) {
    MR_ALIVE();
    // Returns ahead of the write and the flush, so a refused call leaves the queue as it was.
    if (HRESULT hr = m().writer.CheckWritable(elem_); FAILED(hr)) return hr;
    HRESULT hr = m().writer.SetToolValue(elem_, key, value);
    m().events.Flush();
    return hr;
  }

  // ---- IPackageableElement
  HRESULT GetLocked(VARIANT_BOOL* out) { return GetFlag(Prop::Locked, out); }
  HRESULT SetLocked(VARIANT_BOOL locked) { return SetProperty(Prop::Locked, ::IsVariantTrue(locked)); }
  HRESULT GetLockProtected(VARIANT_BOOL* out) { return GetFlag(Prop::LockProtected, out); }
  HRESULT SetLockProtected(VARIANT_BOOL v) { return SetProperty(Prop::LockProtected, ::IsVariantTrue(v)); }
  HRESULT GetPackage(ComPtr<IPackage>* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    MR_ALIVE();
    std::uint32_t p = m().ContainingPackage(elem_);
    if (p == 0) return S_FALSE;
    *out = model_->ElementAt(p).template As<IPackage>();
    return S_OK;
  }
  HRESULT GetIsPackage(VARIANT_BOOL* out) {
    if (!out) return E_POINTER;
    MR_ALIVE();
    *out = ::ToVariantBool(m().E(elem_).kind == kind::kPackage);
    return S_OK;
  }
  // Compares elements, not pointers, because two handles of one element are different objects. A
  // null, foreign or outdated other maps to kNoElem and so counts as not the same.
  HRESULT IsSameElement(IElement* other, VARIANT_BOOL* out) {
    if (!out) return E_POINTER;
    *out = ::ToVariantBool(other && HandleElem(model_.Get(), other) == elem_);
    return S_OK;
  }
  HRESULT GetVariationPoint(ComPtr<IElement>* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    MR_ALIVE();
    std::vector<std::uint32_t> v;
    m().ModelChildren(elem_, kind::kVariationPoint, &v);
    if (v.empty()) return S_FALSE;
    *out = ComPtr<IElement>::Attach(static_cast<IElement*>(CreateElementHandle(model_.Get(), v.front(), IElement::kIid)));
    return *out ? S_OK : S_FALSE;
  }

  // ---- IPackage
  HRESULT GetSubPackages(ComPtr<ICollection>* out) { return GetChildrenOfKind(kind::kPackage, out); }
  HRESULT GetElementsOfKind(int kind, ComPtr<ICollection>* out) {
    if (!out) return E_POINTER;
    MR_ALIVE();
    std::vector<std::uint32_t> v;
    m().ModelChildren(elem_, kind, &v);
    // With a negative kind the packages are left out, as GetSubPackages answers those.
    // GetChildrenOfKind with the same negative kind keeps them.
    if (kind < 0) std::erase_if(v, [&](std::uint32_t c) { return m().E(c).kind == kind::kPackage; });
    *out = MakeCollection(model_.Get(), std::move(v));
    return S_OK;
  }
  HRESULT GetElement(int kind, const QString& shortName, ComPtr<IElement>* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    MR_ALIVE();
    // The look-up takes UTF-8, so the name is converted first. A miss is an error with a message
    // here, not S_FALSE as in GetParent.
    std::uint32_t c = m().FindChild(elem_, shortName.toUtf8().toStdString(), kind);
    if (c == kNoElem) return Fail(MR_E_NOT_FOUND, QStringLiteral("%1 holds no element \"%2\".").arg(m().Path(elem_), shortName));
    *out = model_->ElementAt(c);
    return S_OK;
  }
  HRESULT AddElement(IElement* element) {
    MR_ALIVE();
    // Null, a handle of another model and one of an older epoch all end as kNoElem and get the
    // same error. The move stays within one model.
    std::uint32_t e = element ? HandleElem(model_.Get(), element) : kNoElem;
    if (e == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("No element of this model given."));
    HRESULT hr = m().writer.Move(e, elem_);
    m().events.Flush();
    return hr;
  }
  HRESULT CreateSubPackage(const QString& name, ComPtr<IPackage>* out) {
    if (!out) return E_POINTER;
    ComPtr<IElement> e;
    // CreateChild does the alive check and the flush. The new element is then queried for
    // IPackage, which it answers because it was created with kind kPackage.
    HRESULT hr = CreateChild(kind::kPackage, name, -1, &e);
    *out = e.template As<IPackage>();
    return hr;
  }
  HRESULT CreateElement(int kind, const QString& name, int subKind, ComPtr<IElement>* out) {
    return CreateChild(kind, name, subKind, out);
  }

  // ---- IElementReference (every element is its own reference)
  HRESULT GetName(QString* out) { return GetShortName(out); }
  // Answers a handle from ElementAt for the same element, once it is known to be alive.
  HRESULT Resolve(ComPtr<IElement>* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    MR_ALIVE();
    *out = model_->ElementAt(elem_);
    return S_OK;
  }

  // ---- ILabel
  HRESULT GetLabel(QString* out) {
    if (!out) return E_POINTER;
    MR_ALIVE();
    QVariant v;
    HRESULT hr = m().GetProp(elem_, Prop::Label, &v);
    *out = v.toString();
    // Success codes such as S_FALSE become S_OK, so a label that is not set reads as an empty
    // string and not as a special status.
    return FAILED(hr) ? hr : S_OK;
  }
  HRESULT SetLabel(const QString& label) {
    // An empty label is written as an invalid QVariant, not as an empty string.
    return SetProperty(Prop::Label, label.isEmpty() ? QVariant() : QVariant(label));
  }

 private:
  // The const_cast lets const members such as Current and CollectReferrers share this accessor
  // with the writing ones.
  Model::Impl& m() const { return const_cast<Model*>(model_.Get())->impl(); }
  HRESULT Stale() const { return Fail(MR_E_NOT_FOUND, QStringLiteral("The element was deleted.")); }
  HRESULT GetFlag(Prop p, VARIANT_BOOL* out) {
    if (!out) return E_POINTER;
    // If the property yields no value, v stays invalid and toBool gives false, so an unset flag
    // reads as VARIANT_FALSE.
    QVariant v;
    HRESULT hr = GetProperty(p, &v);
    *out = ::ToVariantBool(v.toBool());
    return FAILED(hr) ? hr : S_OK;
  }
  // Follows the chain of references that point at this element and collects their owners, each
  // once.
  void CollectReferrers(int kind, std::vector<std::uint32_t>* v) const {
    const auto& s = m().s;
    for (std::uint32_t r = m().E(elem_).firstReferrer; r != kNoElem; r = s.refs[r].nextT) {
      // The owner may be an inner node. If an init value lies in a transparent group under a com
      // spec, the climb goes from the value to the group to the com spec, and the com spec is what
      // gets listed. Index 0 ends the climb.
      std::uint32_t o = s.refs[r].owner;
      // A reference in an init value counts for what holds the value (a com spec, a prototype),
      // one in an invalid value for its data type.
      while (o != 0 && ((m().E(o).flags & kTransparent) || IsHeldValueKind(m().E(o).kind))) o = m().E(o).nsParent;
      // The kind is compared after the climb, so callers filter by the element that is reported
      // and not by the inner node that owns the reference.
      if (kind >= 0 && m().E(o).kind != kind) continue;
      if (std::find(v->begin(), v->end(), o) == v->end()) v->push_back(o);
    }
  }

  // A counted pointer, so the model lives at least as long as any handle of it.
  ComPtr<Model> model_;
  std::uint32_t elem_;
  std::uint32_t epoch_;
};

// Handles are made and dropped by the million (every look-up answers a new one): their blocks
// go to a free list of the thread and are used again, so making one costs no heap allocation.
template <std::size_t Size>
class HandleBlocks {
 public:
  // Hands out raw memory of Size bytes, from the list if it holds any, otherwise from the heap.
  // The contents are left over from the last use; the constructor has to set everything.
  static void* Take() {
    List& l = Mine();
    if (!l.head) return ::operator new(Size);
    Block* b = l.head;
    l.head = b->next;
    --l.count;
    return b;
  }
  // Puts the block on the list of the calling thread, whichever thread took it. Once 4096 blocks
  // are kept, further ones go back to the heap, which bounds the idle memory per thread and size.
  static void Give(void* p) {
    List& l = Mine();
    if (l.count >= kKeep) {
      ::operator delete(p);
      return;
    }
    // The link is written into the dead object's own memory, so the object must be destroyed by
    // now and Size must be at least that of a pointer.
    auto* b = static_cast<Block*>(p);
    b->next = l.head;
    l.head = b;
    ++l.count;
  }

 private:
  static constexpr std::size_t kKeep = 4096;
  struct Block {
    Block* next;
  };
  struct List {
    Block* head = nullptr;
    std::size_t count = 0;
    // Runs when the thread ends. The next pointer is read before the block is freed, because it
    // lies inside that block.
    ~List() {
      while (head) {
        Block* n = head->next;
        ::operator delete(head);
        head = n;
      }
    }
  };
  // One list per thread needs no lock. Roles whose objects have the same size share one list,
  // since the template depends on the size alone.
  static List& Mine() {
    thread_local List l;
    return l;
  }
};

// The bases bring in IElement more than once, so casts to it must name the path. One override here
// serves all those copies, and whichever interface a caller holds, the call ends in the same core.
template <class Role>
class ElementObject final : public IPackage, public Role, public ILabel, public IElementReference, public IHandleInternal {
 public:
  ElementObject(Model* model, std::uint32_t elem) : c_(model, elem) {}
  // Pairs with the delete below: the same sizeof must select the same list. The class is final, so
  // no larger derived object can arrive here.
  static void* operator new(std::size_t) { return HandleBlocks<sizeof(ElementObject)>::Take(); }
  static void operator delete(void* p) { HandleBlocks<sizeof(ElementObject)>::Give(p); }

  HRESULT QueryInterface(const Iid& iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Answered before the alive check, so that HandleElem can recognise a handle whose element is
    // gone.
    if (iid == IHandleInternal::kIid) {
      *out = static_cast<IHandleInternal*>(this);
      AddRef();
      return S_OK;
    }
    // A stale handle refuses even IUnknown; pointers handed out earlier stay valid and answer
    // through MR_ALIVE.
    if (!c_.Current() || !KindAnswers(c_.model()->impl(), c_.elem(), iid)) return E_NOINTERFACE;
    // IUnknown and IElement give the same pointer, by way of IPackageableElement.
    // LiveElementHandle uses the same path.
    if (iid == com::IUnknown::kIid || iid == IElement::kIid) *out = static_cast<IElement*>(static_cast<IPackageableElement*>(this));
    else if (iid == IPackageableElement::kIid) *out = static_cast<IPackageableElement*>(this);
    else if (iid == IPackage::kIid) *out = static_cast<IPackage*>(this);
    else if (iid == ILabel::kIid) *out = static_cast<ILabel*>(this);
    else if (iid == IElementReference::kIid) *out = static_cast<IElementReference*>(this);
    else if (iid == Role::kIid) *out = static_cast<IElement*>(static_cast<Role*>(this));
    else {
      *out = CreateElementHandle(c_.model(), c_.elem(), iid);
      // The role is served by a second object, already counted for the caller, so this object's
      // own count is left alone. A query can thus answer a different object for the same element.
      return *out ? S_OK : E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  std::uint32_t AddRef() override { return ++refs_; }
  std::uint32_t Release() override {
    // The new count is kept in a local because refs_ is gone after delete this.
    std::uint32_t n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  const Model* HandleModel() const override { return c_.model(); }
  // An index from an older epoch must not be used against the present tables. Deletion alone is
  // not checked here, so a deleted element's index is still answered within its epoch.
  std::uint32_t HandleElemIndex() const override { return c_.model()->impl().s.epoch == c_.epoch() ? c_.elem() : kNoElem; }

  HRESULT GetOwnerModel(ComPtr<IModelService>* out) override { return c_.GetOwnerModel(out); }
  HRESULT GetKey(QString* out) override { return c_.GetKey(out); }
  HRESULT GetModelTypeId(int* out) override { return c_.GetModelTypeId(out); }
  HRESULT GetShortName(QString* out) override { return c_.GetShortName(out); }
  HRESULT SetShortName(const QString& name) override { return c_.SetShortName(name); }
  HRESULT GetParent(ComPtr<IElement>* out) override { return c_.GetParent(out); }
  HRESULT GetOwner(ComPtr<IElement>* out) override { return c_.GetOwner(out); }
  HRESULT GetReadOnly(VARIANT_BOOL* out) override { return c_.GetReadOnly(out); }
  HRESULT Delete() override { return c_.Delete(); }
  HRESULT GetIdentity(std::int32_t* w1, std::int32_t* w2, std::int32_t* w3, std::int32_t* w4, std::int32_t* tail) override { return c_.GetIdentity(w1, w2, w3, w4, tail); }
  HRESULT GetIsTopLevel(VARIANT_BOOL* out) override { return c_.GetIsTopLevel(out); }
  HRESULT GetTopLevelOwner(ComPtr<IElement>* out) override { return c_.GetTopLevelOwner(out); }
  HRESULT GetChildrenOfKind(int kind, ComPtr<ICollection>* out) override { return c_.GetChildrenOfKind(kind, out); }
  HRESULT GetReferrersOfKind(int kind, ComPtr<ICollection>* out) override { return c_.GetReferrersOfKind(kind, out); }
  HRESULT GetAllReferrers(ComPtr<ICollection>* out) override { return c_.GetAllReferrers(out); }
  HRESULT GetReferencedElements(int kind, ComPtr<ICollection>* out) override { return c_.GetReferencedElements(kind, out); }
  HRESULT GetPath(QString* out) override { return c_.GetPath(out); }
  HRESULT GetKindName(QString* out) override { return c_.GetKindName(out); }
  HRESULT GetFileName(QString* out) override { return c_.GetFileName(out); }
  HRESULT GetProperty(Prop prop, QVariant* out) override { return c_.GetProperty(prop, out); }
  HRESULT SetProperty(Prop prop, const QVariant& value) override { return c_.SetProperty(prop, value); }
  HRESULT GetReference(Prop prop, ComPtr<IElement>* out) override { return c_.GetReference(prop, out); }
  HRESULT GetReferencePath(Prop prop, QString* out) override { return c_.GetReferencePath(prop, out); }
  HRESULT SetReference(Prop prop, IElement* target) override { return c_.SetReference(prop, target); }
  HRESULT SetReferenceAs(Prop prop, IElement* source, Prop sourceProp) override { return c_.SetReferenceAs(prop, source, sourceProp); }
  HRESULT CreateChild(int kind, const QString& name, int subKind, ComPtr<IElement>* out) override { return c_.CreateChild(kind, name, subKind, out); }
  HRESULT GetToolValue(const QString& key, QString* out) override { return c_.GetToolValue(key, out); }
  HRESULT SetToolValue(const QString& key, const QString& value) override { return c_.SetToolValue(key, value); }
  HRESULT GetLocked(VARIANT_BOOL* out) override { return c_.GetLocked(out); }
  HRESULT SetLocked(VARIANT_BOOL locked) override { return c_.SetLocked(locked); }
  HRESULT GetLockProtected(VARIANT_BOOL* out) override { return c_.GetLockProtected(out); }
  HRESULT SetLockProtected(VARIANT_BOOL v) override { return c_.SetLockProtected(v); }
  HRESULT GetPackage(ComPtr<IPackage>* out) override { return c_.GetPackage(out); }
  HRESULT GetIsPackage(VARIANT_BOOL* out) override { return c_.GetIsPackage(out); }
  HRESULT IsSameElement(IElement* other, VARIANT_BOOL* out) override { return c_.IsSameElement(other, out); }
  HRESULT GetVariationPoint(ComPtr<IElement>* out) override { return c_.GetVariationPoint(out); }
  HRESULT GetSubPackages(ComPtr<ICollection>* out) override { return c_.GetSubPackages(out); }
  HRESULT GetElementsOfKind(int kind, ComPtr<ICollection>* out) override { return c_.GetElementsOfKind(kind, out); }
  HRESULT GetElement(int kind, const QString& shortName, ComPtr<IElement>* out) override { return c_.GetElement(kind, shortName, out); }
  HRESULT AddElement(IElement* element) override { return c_.AddElement(element); }
  HRESULT CreateSubPackage(const QString& name, ComPtr<IPackage>* out) override { return c_.CreateSubPackage(name, out); }
  HRESULT CreateElement(int kind, const QString& name, int subKind, ComPtr<IElement>* out) override { return c_.CreateElement(kind, name, subKind, out); }
  HRESULT GetName(QString* out) override { return c_.GetName(out); }
  HRESULT Resolve(ComPtr<IElement>* out) override { return c_.Resolve(out); }
  HRESULT GetLabel(QString* out) override { return c_.GetLabel(out); }
  HRESULT SetLabel(const QString& label) override { return c_.SetLabel(label); }

 private:
  // Private, so that a handle can end only through Release and cannot be made on the stack.
  ~ElementObject() override = default;
  HandleCore c_;
  // Plain like every other object's count: a handle lives on the model's thread (making and
  // dropping one counts on the model too), and a locked count would stall the caller's next
  // reads on every look-up.
  std::uint32_t refs_ = 0;
};

using CreateFn = void* (*)(Model*, std::uint32_t);
struct RoleCreator {
  Iid iid;
  CreateFn fn;
};

// Returns the object with a count of one, owned by the caller. The cast to R* must come before the
// conversion to void*: R is not the first base, so the address of h itself would point at the
// IPackage part.
template <class R>
void* MakeHandle(Model* m, std::uint32_t e) {
  auto* h = new ElementObject<R>(m, e);
  h->AddRef();
  return static_cast<R*>(h);
}

// One row per MR_ROLE line in role_table.h. Only the name is used, with the iid taken from its
// kIid, so a role added to the table becomes creatable without a change here.
const RoleCreator kCreators[] = {
#define MR_ROLE(name, iid) {name::kIid, &MakeHandle<name>},
#include "platform/objsrv/role_table.h"
};

}  // namespace

// The caller owns one reference to the result and must cast it to the interface that iid names,
// since the address differs between interfaces.
void* CreateElementHandle(Model* model, std::uint32_t elem, const com::Iid& iid) {
  const auto& m = model->impl();
  if (!m.Alive(elem) || !KindAnswers(m, elem, iid)) return nullptr;
  if (iid == IElement::kIid || iid == com::IUnknown::kIid || iid == IPackageableElement::kIid ||
      iid == IPackage::kIid || iid == ILabel::kIid || iid == IElementReference::kIid) {
    // The shared interfaces need no role class, so one instantiation serves them all. The object
    // starts with a count of 0, and QueryInterface raises it to 1.
    auto* h = new ElementObject<IBaseOnly>(model, elem);
    void* out = nullptr;
    h->QueryInterface(iid, &out);
    return out;
  }
  // A linear search, reached only for role interfaces that the kind answers.
  for (const auto& c : kCreators)
    if (c.iid == iid) return c.fn(model, elem);
  return nullptr;
}

// Skips the alive and kind checks, so the caller must already know that the element is alive. The
// count goes from 0 to 1 and Attach takes that reference over.
ComPtr<IElement> LiveElementHandle(Model* model, std::uint32_t elem) {
  auto* h = new ElementObject<IBaseOnly>(model, elem);
  h->AddRef();
  return ComPtr<IElement>::Attach(static_cast<IElement*>(static_cast<IPackageableElement*>(h)));
}

// Gives kNoElem for null, for an object not made here, for a handle of another model and for one
// of an older epoch. Callers turn that one value into their own error.
std::uint32_t HandleElem(const Model* model, IElement* element) {
  if (!element) return kNoElem;
  void* v = nullptr;
  if (FAILED(element->QueryInterface(IHandleInternal::kIid, &v)) || !v) return kNoElem;
  auto* h = static_cast<IHandleInternal*>(v);
  std::uint32_t e = h->HandleModel() == model ? h->HandleElemIndex() : kNoElem;
  // Balances the reference that QueryInterface added; without it each look-up would keep a handle,
  // and with it the model, alive.
  h->Release();
  return e;
}

// The number a property's value is to be divided by. A denominator of " 1000 " gives 1000, while
// "0", "abc", a missing node or a property without a divisor path gives 1, which leaves the value
// as it is.
double PropertyDivisor(const xml::DocTree& doc, xml::NodeId node, const PropertySpec& spec) {
  if (!spec.divisorPath) return 1.0;
  xml::NodeId n = WalkPath(doc, node, spec.divisorPath);
  if (n == xml::kNoNode) return 1.0;
  bool ok = false;
  double d = doc.ElementQText(n).trimmed().toDouble(&ok);
  // A zero or unreadable denominator leaves the number as the file gives it rather than
  // answering an infinity.
  return ok && d != 0.0 ? d : 1.0;
}

}  // namespace mr::objsrv

// The macros of this file end with it (unity builds compile several files as one).
#undef MR_ALIVE
#undef MR_ROLE
