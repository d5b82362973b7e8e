/*
 * Checks and stores what the package sheet edits: a new package or the name of an existing one.
 * Validate runs the name checks in turn, ends at the first that does not return -1, and refuses a
 * rename when IsPackageHierarchyReadOnly finds anything affected that cannot change. Store creates
 * the package first if it is new and then writes the dialog data and the workspace options.
 */
#include "dialogs/packages/package_sheet.h"

#include <QLineEdit>

#include "app/application.h"
#include "app/workspace.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/common_pages.h"
#include "platform/objsrv/roles.h"

using namespace model_names;
using mr::objsrv::IPackage;

namespace {

// Read-only, or locked: a rename of the package changes the paths of both.
bool IsReadOnly(IElement* e) {
  // A query that fails leaves its flag false. The lock is asked only of elements that answer
  // IPackageableElement.
  VARIANT_BOOL ro = VARIANT_FALSE;
  if (e && SUCCEEDED(e->GetReadOnly(&ro)) && ro != VARIANT_FALSE) return true;
  auto packageable = ComPtr<IElement>(e).As<mr::objsrv::IPackageableElement>();
  VARIANT_BOOL locked = VARIANT_FALSE;
  return packageable && SUCCEEDED(packageable->GetLocked(&locked)) && locked != VARIANT_FALSE;
}

// Passes over a null collection, a failed count and failed items without throwing. There is no way
// to stop it early, so visitors keep a flag and do nothing more once it is set.
template <class Visit>
void ForEach(ICollection* c, Visit visit) {
  int n = 0;
  if (!c || FAILED(c->GetCount(&n))) return;
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e;
    if (SUCCEEDED(c->GetItem(i, &e)) && e) visit(e.Get());
  }
}

}  // namespace

// Tests the package itself, then its elements and whatever refers to them, then the sub-packages
// by recursion, and returns at the first stage that finds something.
bool IsPackageHierarchyReadOnly(IElement* packageElement) {
  if (!packageElement) return false;
  if (IsReadOnly(packageElement)) return true;
  auto package = ComPtr<IElement>(packageElement).As<IPackage>();
  if (!package) return false;
  bool readOnly = false;
  ComPtr<ICollection> elements;
  ThrowIfFailed(package->GetElementsOfKind(-1, &elements));
  ForEach(elements.Get(), [&](IElement* e) {
    if (readOnly) return;
    if (IsReadOnly(e)) {
      readOnly = true;
      return;
    }
    ComPtr<ICollection> referrers;
    if (SUCCEEDED(e->GetAllReferrers(&referrers)))
      ForEach(referrers.Get(), [&](IElement* r) { readOnly = readOnly || IsReadOnly(r); });
  });
  if (readOnly) return true;
  ComPtr<ICollection> subPackages;
  ThrowIfFailed(package->GetSubPackages(&subPackages));
  // The || keeps the recursion from entering further sub-packages once one is read-only.
  ForEach(subPackages.Get(), [&](IElement* p) { readOnly = readOnly || IsPackageHierarchyReadOnly(p); });
  return readOnly;
}

VPackageDlgData::VPackageDlgData(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& parent, bool editable)
    : VDlgDataOf(item, VSmartPtr<VDataItem>(), editable), parentPackage_(parent) {}

bool VPackageDlgData::Load(bool complete) {
  return LoadElementOfKind(complete, &bo::Answers<IPackage>);
}

int VPackageDlgData::Validate() {
  constexpr int kName = VPackagePropPage::kNameEdit;
  if (const int r = CheckNameGiven(kName); r != -1) return r;
  if (const int r = CheckShortName(name_, kName); r != -1) return r;
  if (const int r = CheckReadOnlyReferences(name_, kName); r != -1) return r;
  QString current;
  if (HasElement()) ThrowIfFailed(GetElement()->GetShortName(&current));
  // Case counts: Abc to abc is a rename. An unchanged name skips the sibling checks and the
  // hierarchy walk.
  const bool renamed = HasElement() && QString::compare(current, name_, Qt::CaseSensitive) != 0;
  if (IsNew() || renamed) {
    ElementPtr parent = parentPackage_ ? ElementPtr(parentPackage_->GetObject()) : ElementPtr();
    // An existing package stays where it is: its siblings are those of its own parent.
    if (HasElement()) {
      // Stays null when no holding package is found; the checks then run with no parent, as for a
      // new package at the outermost level.
      ElementPtr own;
      if (auto p = GetElement().As<mr::objsrv::IPackageableElement>()) {
        ComPtr<IPackage> holder;
        if (SUCCEEDED(p->GetPackage(&holder)) && holder) own = ElementPtr(holder.Get());
      }
      parent = own;
    }
    if (const int r = CheckNameUnique(mr::objsrv::kind::kPackage, name_, parent, kName); r != -1) return r;
    if (const int r = CheckPackageAndSiblingNames(parent, name_, kName); r != -1) return r;
  }
  if (renamed) {
    bool readOnly = false;
    {
      // The inner block ends the read access before the message is shown.
      VWspReadAccess access;
      readOnly = IsPackageHierarchyReadOnly(GetElement().Get());
    }
    if (readOnly) {
      ShowErrorMessage(dlg_text::kRenameHierarchy, {GetKindCaption(), GetKindCaption()});
      return kName;
    }
  }
  return VDialogData::Validate();
}

bool VPackageDlgData::Store(bool complete) {
  // Creation comes first so that the base Store has an element to work on.
  if (IsNew()) {
    ComPtr<IElement> parent = parentPackage_ ? parentPackage_->GetObject() : nullptr;
    if (!CreateElementIn(parent.Get(), mr::objsrv::kind::kPackage, name_, &bo::Answers<IPackage>)) return false;
  }
  if (!VDialogData::Store(complete)) return false;
  // The workspace options name default packages by path: they are written with every package
  // change, inside the same change set.
  if (VMerovanPNTApp* app = VMerovanPNTApp::Instance(); app && app->Workspace().IsOpen())
    ThrowIfFailed(app->Workspace().Options().Store(app->Workspace().Server()));
  return true;
}

VPackagePropSheet::VPackagePropSheet(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& parent,
                                     bool editable, QWidget* parentWindow)
    : VCaptionKeepingElementSheet(VSmartPtr<VDialogData>(new VPackageDlgData(item, parent, editable)), parentWindow) {
  AddSheetPages(*this, {&PageOf<VPackagePropPage>}, sheet_pages::kDescription);
  // A new package has no element to prepare.
  if (GetDlgData()->HasElement()) PrepareProperty(item);
}
