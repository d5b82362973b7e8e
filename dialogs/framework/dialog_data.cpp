/*
 * Backs dialog data with the work that needs the model: making a new element, judging names,
 * working out what a delete drags along, and turning text into numbers. The name checks form a
 * chain in which -1 means "go on" and another value is the control to focus, its message already
 * shown; ValidateNameAndSiblings leads through CheckSiblingNames and CheckNameUnique to the
 * package and read-only reference checks. Deletion runs in three steps: UsesOfDelete collects
 * without changing the model, ConfirmDeleteOfReferenced refuses or asks, and RemoveUses writes.
 * Messages are shown after the read access has ended, and model failures that have no message of
 * their own mostly raise.
 */
#include "dialogs/framework/dialog_data.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/bo/model_access.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/element_dialog_data.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"
#include "util/message_box_codes.h"
#include "util/message_box_runner.h"
#include "util/number_text.h"
#include "util/output_messages.h"

using namespace model_names;
using mr::objsrv::IModel;
using mr::objsrv::IModelService;
using mr::objsrv::IPackage;
using mr::objsrv::IPackageableElement;

VSmartPtr<VDialogData> GetDlgDataThirdItem(VDialogData* data) {
  // The cast yields null for a null pointer as well as for another class, so callers may pass
  // whatever data they hold.
  if (auto* element = dynamic_cast<VConstantElementDlgData*>(data)) return element->GetValue();
  return nullptr;
}

// --- name, clash and reference checks ------------------------------------------------------

namespace {

// An empty name passes here because GetShortNameErrorId reports it separately as missing.
bool StartsBadly(const QString& name) {
  return !name.isEmpty() && (name.front() == QLatin1Char('_') || name.front().isDigit());
}

// A short name: a letter, then letters, digits and underscores, at most 128 characters.
bool IsShortName(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,127}$"));
  return pattern.match(name).hasMatch();
}

// Null without a workspace model; CheckNameUnique reads that as "no clash possible".
ComPtr<IModelService> WorkspaceService() {
  ComPtr<IModel> model = GetDataManager()->GetModel();
  return model ? model.As<IModelService>() : nullptr;
}

// An unreadable name becomes empty. The sibling scan then skips that element, while a rename check
// sees a difference and goes on checking.
QString ShortName(IElement* e) {
  QString n;
  if (e && FAILED(e->GetShortName(&n))) n.clear();
  return n;
}

}  // namespace

// Returns a message id, with 0 for no error, unlike the checks that return -1. It judges presence
// and the first character alone: "9ab" gives kLeadingCharacter, while "a-b" gives 0 and is caught
// later by the pattern in CheckShortName.
int VDialogData::GetShortNameErrorId(const QString& name) {
  if (name.isEmpty()) return dlg_text::kNameMissing;
  if (StartsBadly(name)) return dlg_text::kLeadingCharacter;
  return 0;
}

bool VDialogData::CreateElementIn(mr::com::IUnknown* container, int kind, const QString& name,
                                  const VElementCheck& accept, const VCreateArguments& arguments) {
  if (name.isEmpty()) return false;
  VSmartPtr<VDataItem> created = GetDataManager()->CreateElement(kind, container, name, arguments);
  const ElementPtr object = created ? ElementPtr(created->GetObject()) : nullptr;
  // The check runs before SetElement, so a refused element never replaces the one this data holds.
  if (!object || (accept && !accept(object.Get()))) return false;
  SetElement(object);
  mr::com::ThrowIfFailed(object->GetKey(&key_));
  return true;
}

bool VDialogData::DetailAnswersRole(mr::objsrv::IElement* dataType, const mr::com::Iid& role) {
  mr::com::ComPtr<mr::objsrv::IElement> detail;
  mr::com::ThrowIfFailed(bo::GetDetail(dataType, &detail));
  return detail && bo::AnswersRole(detail.Get(), role);
}

bool VDialogData::CreateInPackage(int kind, const VElementCheck& accept, const VCreateArguments& arguments) {
  if (GetName().isEmpty()) return false;
  // Without a package the container is passed on as null.
  VSmartPtr<VDataItem> package = GetPackageItem();
  return CreateElementIn(package ? package->GetObject().Get() : nullptr, kind, GetName(), accept, arguments);
}

bool VDialogData::LoadElementOfKind(bool complete, const VElementCheck& isOfKind) {
  VWspReadAccess access;
  // The qualified call runs the base load even when a derived class overrides Load, so an override
  // can call this method without recursing. A new data without an element passes, and isOfKind
  // must be callable as soon as there is an element.
  if (!VDialogData::Load(complete)) return false;
  return !HasElement() || isOfKind(GetElement().Get());
}

int VDialogData::CheckNameGiven(int controlId) {
  if (!name_.isEmpty()) return -1;
  ShowErrorMessage(dlg_text::kNameMissing, {GetKindCaption()});
  return controlId;
}

// The order matters: each check shows its own message, so stopping at the first failure keeps the
// user to one message, and the cheap text checks come before those that ask the model. Validate is
// called qualified, so a derived Validate can use this method without calling itself.
int VDialogData::ValidateNameAndSiblings(int modelTypeId, int nameControlId) {
  if (const int r = CheckNameGiven(nameControlId); r != -1) return r;
  if (const int r = CheckShortName(name_, nameControlId); r != -1) return r;
  if (const int r = VDialogData::Validate(); r != -1) return r;
  return CheckSiblingNames(modelTypeId, name_, nameControlId);
}

int VDialogData::CheckShortName(const QString& name, int controlId) {
  if (const int id = GetShortNameErrorId(name)) {
    ShowErrorMessage(id, {GetKindCaption()});
    return controlId;
  }
  // A name that reached the data without the edit's mask (pasted, scripted) is refused here.
  if (!IsShortName(name)) {
    ShowErrorMessage(dlg_text::kNameInvalid, {GetKindCaption(), name});
    return controlId;
  }
  return -1;
}

int VDialogData::CheckNameUnique(int modelTypeId, const QString& name, ElementPtr owner, int controlId) {
  if (StartsBadly(name)) {
    ShowErrorMessage(dlg_text::kLeadingCharacter, {GetKindCaption()});
    return controlId;
  }
  ComPtr<IModelService> service = WorkspaceService();
  // Without a workspace there is nothing to clash with.
  if (!service) return -1;
  HRESULT hr = S_OK;
  {
    // The inner block ends the read access before a message box can open; otherwise it would be
    // held for as long as the user leaves the box standing.
    VWspReadAccess access;
    hr = service->CheckName(modelTypeId, name, owner.Get(), element_.Get());
  }
  if (hr == mr::objsrv::kNameTakenInWorkspace) {
    ShowErrorMessage(dlg_text::kNameInWorkspace, {GetKindCaption(), name});
    return controlId;
  }
  if (hr == mr::objsrv::kNameUsedByOtherObject) {
    ShowErrorMessage(dlg_text::kNameUsedByOther, {GetKindCaption(), name});
    return controlId;
  }
  if (hr == MR_E_NAME_INVALID) {
    ShowErrorMessage(dlg_text::kNameInvalid, {GetKindCaption(), name});
    return controlId;
  }
  // The three results above have become messages by now; a failure that is left is no naming
  // problem and raises.
  ThrowIfFailed(hr);
  if (package_) {
    const int r = CheckPackageAndSiblingNames(ElementPtr(package_.Get()), name, controlId);
    if (r != -1) return r;
  }
  return CheckReadOnlyReferences(name, controlId);
}

int VDialogData::CheckPackageAndSiblingNames(ElementPtr package, const QString& name, int controlId) {
  std::vector<ComPtr<IElement>> candidates;
  {
    VWspReadAccess access;
    // Collections are indexed from 1 to n. Entries that can't be read are skipped, so one of them
    // does not stop the check.
    auto append = [&](ICollection* c) {
      int n = 0;
      if (!c || FAILED(c->GetCount(&n))) return;
      for (int i = 1; i <= n; ++i) {
        ComPtr<IElement> e;
        if (SUCCEEDED(c->GetItem(i, &e)) && e) candidates.push_back(e);
      }
    };
    // With a package, the rivals are its elements and its sub-packages; without one, they are the
    // top-level packages of the workspace.
    if (package) {
      auto p = package.As<IPackage>();
      if (!p) return -1;
      ComPtr<ICollection> elements, subPackages;
      ThrowIfFailed(p->GetElementsOfKind(-1, &elements));
      ThrowIfFailed(p->GetSubPackages(&subPackages));
      append(elements.Get());
      append(subPackages.Get());
    } else {
      ComPtr<IModel> model = GetDataManager()->GetModel();
      // Without a workspace there is nothing to clash with.
      if (!model) return -1;
      ComPtr<ICollection> packages;
      ThrowIfFailed(model->GetTopLevelElementsOfKind(mr::objsrv::kind::kPackage, &packages));
      append(packages.Get());
    }
  }
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    // The element's own entry is no clash. Without this skip, renaming "speed" to "Speed" would
    // collide with itself, since the comparison below ignores case.
    if (element_ && ModelObjectEqual(it->Get(), element_.Get())) continue;
    const QString other = ShortName(it->Get());
    if (other.isEmpty() || QString::compare(other, name, Qt::CaseInsensitive) != 0) continue;
    const QString path = GetPackagePath();
    if (path.isEmpty())
      ShowErrorMessage(dlg_text::kNameExists, {GetKindCaption(), name});
    else
      ShowErrorMessage(dlg_text::kNameInPackage, {GetKindCaption(), path, name});
    return controlId;
  }
  return -1;
}

int VDialogData::CheckSiblingNames(int modelTypeId, const QString& name, int controlId) {
  ComPtr<IPackage> current;
  if (element_)
    if (auto packageable = element_.As<IPackageableElement>()) packageable->GetPackage(&current);
  // Case counts here, so a change from "speed" to "Speed" is a rename and gets checked. A new
  // element is never "renamed"; it goes on to the checks because element_ is null.
  const bool renamed = element_ && QString::compare(name, ShortName(element_.Get()), Qt::CaseSensitive) != 0;
  // Equal pointers, two nulls included, settle the question first; ModelObjectEqual then
  // recognises one package reached through two different pointers.
  const bool moved = package_.Get() != current.Get() && !ModelObjectEqual(package_.Get(), current.Get());
  if (element_ && !renamed && !moved) return -1;
  ElementPtr owner;
  // The owner stays null unless the configuration names a packageable kind.
  if (config_ && vmodel::IsPackageableKind(config_->GetElementType())) owner = ElementPtr(package_.Get());
  return CheckNameUnique(modelTypeId, name, owner, controlId);
}

QStringList VDialogData::ReadOnlyReferrerPaths(IElement* element) {
  QStringList listed;
  if (!element) return listed;
  VWspReadAccess access;
  ComPtr<ICollection> referrers;
  ThrowIfFailed(element->GetAllReferrers(&referrers));
  int n = 0;
  if (referrers) ThrowIfFailed(referrers->GetCount(&n));
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e;
    if (FAILED(referrers->GetItem(i, &e)) || !e) continue;
    // The referring element that stands in a package, or the packageable element above it.
    ComPtr<IElement> top = e;
    VARIANT_BOOL isTop = VARIANT_FALSE;
    if (SUCCEEDED(e->GetIsTopLevel(&isTop)) && isTop == VARIANT_FALSE) e->GetTopLevelOwner(&top);
    // Referrers with no packageable element at the top are passed over, as they have no read-only
    // state of their own to report.
    if (!top || !top.As<IPackageableElement>()) continue;
    VARIANT_BOOL ro = VARIANT_FALSE;
    if (FAILED(top->GetReadOnly(&ro)) || ro == VARIANT_FALSE) continue;
    QString path;
    top->GetPath(&path);
    // Several referrers may sit below the same top element, so its path is listed once.
    if (!listed.contains(path)) listed << path;
  }
  return listed;
}

QString VDialogData::ReadOnlyReferencesText(const QString& name, const QStringList& paths) {
  QString text = FormatText(LoadResourceString(dlg_text::kReferencedByReadOnly), {name});
  for (const QString& path : paths) text += FormatText(LoadResourceString(dlg_text::kReferencingLine), {path});
  return text;
}

QString VDialogData::UseText(IElement* element) {
  QString path;
  if (!element) return path;
  element->GetPath(&path);
  return mr::objsrv::ElementTextOf(path, vmodel::TypeId(element));
}

QString VDialogData::ElementPathLines(const std::vector<VDialogData::ElementPtr>& elements) {
  QString lines;
  for (const ElementPtr& e : elements) lines += FormatText(LoadResourceString(dlg_text::kReferencingLine), {UseText(e.Get())});
  return lines;
}

namespace {

// Two pointers may stand for one element, so keys decide when the pointers differ. If either key
// can't be read, the elements count as different.
bool SameElement(IElement* a, IElement* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  QString ka, kb;
  return SUCCEEDED(a->GetKey(&ka)) && SUCCEEDED(b->GetKey(&kb)) && ka == kb;
}

int KindOf(IElement* e) {
  int k = -1;
  if (e) e->GetModelTypeId(&k);
  return k;
}

// The element and every element below it.
void CollectSubtree(IElement* e, std::vector<VDialogData::ElementPtr>* out) {
  out->push_back(VDialogData::ElementPtr(e));
  ComPtr<ICollection> children;
  if (FAILED(e->GetChildrenOfKind(-1, &children)) || !children) return;
  int n = 0;
  children->GetCount(&n);
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> c;
    if (SUCCEEDED(children->GetItem(i, &c)) && c) CollectSubtree(c.Get(), out);
  }
}

// Whether the element is one of the keys or lies below one.
bool Below(IElement* e, const QStringList& keys) {
  // The walk starts at the element itself, so an element whose own key is listed counts as below.
  // A failed read on the way up answers false.
  for (ComPtr<IElement> up(e); up;) {
    QString key;
    if (FAILED(up->GetKey(&key))) return false;
    if (keys.contains(key)) return true;
    ComPtr<IElement> parent;
    if (FAILED(up->GetParent(&parent))) return false;
    up = parent;
  }
  return false;
}

// References that are a detail of the element that holds them: it means something without them.
constexpr Prop kDetailReferences[] = {Prop::TimingEvent, Prop::ActivationReason};

// Elements that never go with a use of theirs: a reference of theirs is cut or it refuses.
bool KeepsItself(int kind) {
  return kind == mr::objsrv::kind::kRunnable || kind == mr::objsrv::kind::kNvBlockDescriptor;
}

}  // namespace

// Works as a growing queue: for each element that goes, its whole subtree is taken as targets and
// each target's referrers are sorted into cut, refused or deleted. A deleted referrer joins the
// queue, so its own referrers get the same treatment. For example, if B refers to A and C refers
// to B, deleting A can take B and then C. Nothing is written here.
VDialogData::VDeleteUses VDialogData::UsesOfDelete(IElement* element, const std::function<bool(IElement*)>& leave) {
  VDeleteUses uses;
  if (!element) return uses;
  VWspReadAccess access;
  QString key;
  ThrowIfFailed(element->GetKey(&key));
  QStringList gone{key};  // the element and the referrers that go with it
  std::vector<ElementPtr> queue{ElementPtr(element)};
  QStringList seen;  // referrer and target keys looked at
  // An index is used because the queue grows inside the loop, which could invalidate iterators.
  for (std::size_t q = 0; q < queue.size(); ++q) {
    std::vector<ElementPtr> targets;
    CollectSubtree(queue[q].Get(), &targets);
    for (const ElementPtr& target : targets) {
      ComPtr<ICollection> referrers;
      if (FAILED(target->GetAllReferrers(&referrers)) || !referrers) continue;
      int n = 0;
      referrers->GetCount(&n);
      QString targetKey;
      target->GetKey(&targetKey);
      for (int i = 1; i <= n; ++i) {
        ComPtr<IElement> r;
        if (FAILED(referrers->GetItem(i, &r)) || !r) continue;
        QString referrerKey;
        r->GetKey(&referrerKey);
        // Pairs are remembered, not referrers alone: a runnable R using areas A1 and A2 gives
        // "R>A1" and "R>A2" and needs a cut for each. Referrers inside something that already goes
        // are internal and need nothing.
        if (seen.contains(referrerKey + QLatin1Char('>') + targetKey) || Below(r.Get(), gone)) continue;
        seen << referrerKey + QLatin1Char('>') + targetKey;
        if (leave && leave(r.Get())) continue;
        const int rk = KindOf(r.Get()), tk = KindOf(target.Get());
        // No property is given, so the cut keeps Prop::Count_, which tells RemoveUses to clear a
        // runnable usage instead of a reference property.
        if (rk == kind::kRunnable && (tk == kind::kExclusiveArea || tk == kind::kInterRunnableVariable)) {
          uses.cut.push_back({ElementPtr(r), target});
          continue;
        }
        bool cut = false;
        // The loop doesn't stop at the first match, since one referrer may name the target through
        // both properties and each needs its own cut.
        for (Prop p : kDetailReferences) {
          ComPtr<IElement> named;
          if (r->GetReference(p, &named) == S_OK && SameElement(named.Get(), target.Get())) {
            uses.cut.push_back({ElementPtr(r), target, p});
            cut = true;
          }
        }
        if (cut) continue;
        // Both flags start as true so that a failed read leads to a refusal rather than a
        // deletion.
        VARIANT_BOOL top = VARIANT_TRUE, ro = VARIANT_TRUE;
        const bool use = SUCCEEDED(r->GetIsTopLevel(&top)) && top == VARIANT_FALSE && SUCCEEDED(r->GetReadOnly(&ro)) &&
                         ro == VARIANT_FALSE && !KeepsItself(rk);
        if (!use) {
          // A referrer can reach this point once per target it names; it is kept once so that the
          // message lists it once.
          if (std::none_of(uses.refused.begin(), uses.refused.end(),
                           [&](const ElementPtr& e) { return SameElement(e.Get(), r.Get()); }))
            uses.refused.push_back(ElementPtr(r));
          continue;
        }
        // Recording the key at once makes later referrers below this one count as internal.
        gone << referrerKey;
        uses.deleted.push_back(ElementPtr(r));
        queue.push_back(ElementPtr(r));
      }
    }
  }
  // A use found before the element that holds it turned out to go needs nothing of its own.
  QStringList deletedKeys;
  // The keys are copied out first because the predicates below must not read uses.deleted while
  // erase_if is shifting its entries.
  for (const ElementPtr& d : uses.deleted) {
    QString k;
    d->GetKey(&k);
    deletedKeys << k;
  }
  const auto inside = [&](IElement* e, const QString& self) {
    QStringList others = deletedKeys;
    // Below starts at the element itself, so without removing its own key every deleted entry
    // would be found inside itself and dropped.
    others.removeAll(self);
    return Below(e, others);
  };
  // No own key is excluded here: a cut is pointless as well when its owner is itself deleted.
  std::erase_if(uses.cut, [&](const VUseCut& c) { return inside(c.owner.Get(), QString()); });
  std::erase_if(uses.deleted, [&](const ElementPtr& d) {
    QString k;
    d->GetKey(&k);
    return inside(d.Get(), k);
  });
  return uses;
}

// Removes what refers to the element but not the element itself, which is left to the caller after
// a true result. A false result means nothing was changed.
bool VDialogData::ClearReferrersForDelete(IElement* element, IElement* within) {
  QString root;
  if (within) ThrowIfFailed(within->GetPath(&root));
  const VDeleteUses uses = UsesOfDelete(element, [&](IElement* r) {
    QString path;
    // The added slash keeps the match to whole path steps: with root "/P/A", "/P/A/x" is inside
    // and "/P/AB" is not. A referrer whose path can't be read is not left to the caller.
    return within && SUCCEEDED(r->GetPath(&path)) && (path == root || path.startsWith(root + QLatin1Char('/')));
  });
  if (uses.Empty()) return true;
  if (!ConfirmDeleteOfReferenced(element, uses)) return false;
  RemoveUses(uses);
  return true;
}

bool VDialogData::ConfirmDeleteOfReferenced(IElement* element, const VDeleteUses& uses) {
  QString path;
  element->GetPath(&path);
  // A single refusal outweighs everything else, so the user is not asked about a delete that can't
  // happen.
  if (!uses.refused.empty()) {
    ShowErrorMessage(dlg_text::kDeleteReferenced, {path, ElementPathLines(uses.refused)});
    return false;
  }
  if (uses.Empty()) return true;
  QString lines = ElementPathLines(uses.deleted);
  QStringList cutOwners;
  for (const VUseCut& c : uses.cut) {
    const QString owner = UseText(c.owner.Get());
    // One owner may have several cuts, such as a runnable using two areas; it gets one line in the
    // question.
    if (cutOwners.contains(owner)) continue;
    cutOwners << owner;
    lines += FormatText(LoadResourceString(dlg_text::kCutUseLine), {owner});
  }
  return AskYesNo(dlg_text::kDeleteWithUses, {path, lines}) == IDYES;
}

bool VDialogData::IsGone(IElement* element) {
  QString path;
  // Just the "not found" result counts as gone; a null element or another failure answers false.
  return element && element->GetPath(&path) == MR_E_NOT_FOUND;
}

void VDialogData::RemoveUses(const VDeleteUses& uses) {
  for (const VUseCut& c : uses.cut) {
    if (c.prop == Prop::Count_) {
      ComPtr<IModelService> service;
      ThrowIfFailed(c.owner->GetOwnerModel(&service));
      ThrowIfFailed(service->SetRunnableUsage(c.owner.Get(), c.target.Get(), 0));
    } else {
      ThrowIfFailed(c.owner->SetReference(c.prop, nullptr));
    }
  }
  for (const ElementPtr& e : uses.deleted) {
    const HRESULT hr = e->Delete();
    // An earlier delete in this loop may have taken the element along, so "not found" is accepted;
    // other failures raise and leave the remaining uses untouched.
    if (hr != MR_E_NOT_FOUND) ThrowIfFailed(hr);
  }
}

int VDialogData::CheckReadOnlyReferences(const QString& name, int controlId) {
  // References matter when an existing element changes its name; a new element or an unchanged
  // name passes without a search.
  if (!element_ || QString::compare(name, ShortName(element_.Get()), Qt::CaseSensitive) == 0) return -1;
  const QStringList listed = ReadOnlyReferrerPaths(element_.Get());
  if (listed.isEmpty()) return -1;
  ShowErrorMessage(dlg_text::kReferencedByReadOnly, {name});
  // The box gives just the name, while the list of referring paths, which can be long, goes to the
  // output.
  WriteOutputMessage(1, ReadOnlyReferencesText(name, listed));
  return controlId;
}

// --- value helpers ---------------------------------------------------------------------------

namespace {
// The longest leading part of the text that reads as a number of the pattern.
QString LeadingMatch(const QString& text, const QRegularExpression& pattern) {
  // The match counts as leading because the callers' patterns are anchored with "^". Trimming
  // comes first, so "  12ms" yields "12".
  const auto m = pattern.match(text.trimmed());
  return m.hasMatch() ? m.captured(0) : QString();
}
}  // namespace

int ParseLong(const QString& text, int* value) {
  *value = 0;
  static const QRegularExpression pattern(QStringLiteral("^[+-]?\\d+"));
  bool ok = false;
  // Text without leading digits gives an empty match, which fails to convert and leaves the value
  // at 0. "42 ms" reads as 42.
  const qlonglong v = LeadingMatch(text, pattern).toLongLong(&ok);
  if (!ok) return 0;
  *value = int(v);
  return 1;
}

int ParseInt64(const QString& text, qint64* value, bool isSigned) {
  *value = 0;
  static const QRegularExpression pattern(QStringLiteral("^[+-]?\\d+"));
  const QString digits = LeadingMatch(text, pattern);
  bool ok = false;
  if (isSigned) {
    const qint64 v = digits.toLongLong(&ok);
    if (ok) *value = v;
  } else {
    const quint64 v = digits.toULongLong(&ok);
    // The upper half of the unsigned range is stored by its bits: "18446744073709551615" arrives
    // as -1, and the caller must convert back to quint64. Read as signed, the same text is out of
    // range and returns 0.
    if (ok) *value = qint64(v);
  }
  return ok ? 1 : 0;
}

int ParseDoubleWithInfinity(const QString& text, double* value) {
  const QString t = text.trimmed();
  // Infinity is stored as the largest finite double, so a test for a true infinity will not
  // recognise it. The whole trimmed text must match, in either case.
  for (const char* s : {"+INF", "1.#INF", "INF"})
    if (t.compare(QLatin1String(s), Qt::CaseInsensitive) == 0) {
      *value = std::numeric_limits<double>::max();
      return 1;
    }
  for (const char* s : {"-INF", "-1.#INF"})
    if (t.compare(QLatin1String(s), Qt::CaseInsensitive) == 0) {
      *value = -std::numeric_limits<double>::max();
      return 1;
    }
  *value = 0;
  // Scanning into a local keeps the caller's value at 0 when the text is no number.
  double v = 0;
  if (!ScanDoubleString(t, v)) return 0;
  *value = v;
  return 1;
}

int FormatDoubleText(QString* text, double value) {
  *text = DoubleToText(value);
  return int(text->size());
}

bool DlgDataNameLess(const VSmartPtr<VDialogData>& a, const VSmartPtr<VDialogData>& b) {
  // Case-sensitive order puts "Zeta" before "alpha", because capitals have lower code units. Equal
  // names are not less than each other, as sorting requires, and both entries must be non-null.
  return QString::compare(a->GetName(), b->GetName(), Qt::CaseSensitive) < 0;
}
