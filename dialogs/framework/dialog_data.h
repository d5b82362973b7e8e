#pragma once
// Dialog data: the working copy of one element behind a property dialog. It is loaded from the
// model when the dialog opens, the pages move control values into it, it validates itself and
// stores the changes back; the base handles what every element shares (short name, description,
// package, owner, read-only state, tool tips and control states).
//
// The virtual operations are inline (no key function in a source file), so that code below the
// dialogs can recognise and build dialog data without linking this library. The name checks
// that derived Validate operations call are in dialog_data.cpp.
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/bo/element_paths.h"
#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/bo/model_kinds.h"
#include "core/bo/short_names.h"
#include "core/object/data_item.h"
#include "core/object/data_manager.h"
#include "core/object/dialog_config.h"
#include "core/object/ref_count.h"
#include "dialogs/framework/dialog_strings.h"
#include "platform/com/comerror.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"
#include "platform/xml/xml_chars.h"
#include "util/format.h"
#include "util/message_box_runner.h"

class VBoundField;

class VDialogData : public VIRefCount {
 public:
  using ElementPtr = mr::com::ComPtr<mr::objsrv::IElement>;
  using PackagePtr = mr::com::ComPtr<mr::objsrv::IPackage>;

  VDialogData() = default;
  // From a configuration: its object becomes the element, its owner the owner (else the owner
  // found above the element); editable as the configuration says.
  explicit VDialogData(const VSmartPtr<VDialogConfig>& config) : config_(config) {
    if (!config_) return;
    editable_ = config_->IsEditable();
    if (VSmartPtr<VDataItem> object = config_->GetObject()) element_ = object->GetObject();
    if (VSmartPtr<VDataItem> owner = config_->GetOwner())
      owner_ = owner->GetObject();
    else
      FindOwner();
  }
  // For a sub-element of the parent dialog data (which outlives it).
  VDialogData(const VSmartPtr<VDataItem>& item, VDialogData* parent, bool editable)
      : editable_(editable), parent_(parent) {
    if (parent_) owner_ = parent_->element_;
    if (item) element_ = item->GetObject();
  }
  // From an item and its owner item (the owner is searched when none is given).
  VDialogData(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& ownerItem, bool editable)
      : editable_(editable) {
    if (item) element_ = item->GetObject();
    if (ownerItem)
      owner_ = ownerItem->GetObject();
    else
      FindOwner();
  }
  // The copy shares the parent and clones the configuration.
  VDialogData(const VDialogData& other)
      : VIRefCount(other),
        editable_(other.editable_),
        modified_(other.modified_),
        commitPages_(other.commitPages_),
        name_(other.name_),
        key_(other.key_),
        description_(other.description_),
        element_(other.element_),
        package_(other.package_),
        parent_(other.parent_),
        owner_(other.owner_),
        config_(other.config_ ? other.config_->Clone() : nullptr),
        variationPoint_(other.variationPoint_ ? other.variationPoint_->Clone() : nullptr) {}
  ~VDialogData() override = default;

  virtual VSmartPtr<VDialogData> Clone() const { return nullptr; }
  // Takes the working state of another dialog data (the editable flag stays).
  virtual void Assign(const VDialogData& other) {
    modified_ = other.modified_;
    name_ = other.name_;
    key_ = other.key_;
    description_ = other.description_;
    element_ = other.element_;
    package_ = other.package_;
    parent_ = other.parent_;
    owner_ = other.owner_;
    config_ = other.config_;
    commitPages_ = other.commitPages_;
    variationPoint_ = other.variationPoint_;
  }
  virtual void SetElement(const ElementPtr& element) {
    if (element_.Get() != element.Get()) element_ = element;
  }
  virtual bool HasElement() const { return bool(element_); }
  virtual bool IsNew() const { return !HasElement(); }
  // Whether this data holds the child among the owned children its Store writes; none from a
  // data that keeps no children of the child's kind.
  virtual std::optional<bool> HoldsChild(const VDialogData* child) const { return std::nullopt; }

  // Reads the element (complete: the first load). False when a required model object is missing.
  virtual bool Load(bool complete = true) {
    using namespace mr::objsrv;
    if (!HasElement()) {
      if (!config_) return true;
      name_ = config_->GetName();
      if (VSmartPtr<VDataItem> package = config_->GetPackage()) {
        package_ = ElementPtr(package->GetObject()).As<IPackage>();
        if (!package_) return false;
      }
      return true;
    }
    QString text;
    mr::com::ThrowIfFailed(element_->GetShortName(&text));
    name_ = text;
    mr::com::ThrowIfFailed(element_->GetKey(&key_));
    QVariant description;
    mr::com::ThrowIfFailed(element_->GetProperty(Prop::Description, &description));
    description_ = description.toString();
    if (vmodel::IsPackageableKind(ElementType())) {
      auto packageable = element_.As<IPackageableElement>();
      if (!packageable) return false;
      mr::com::ComPtr<IPackage> package;
      mr::com::ThrowIfFailed(packageable->GetPackage(&package));
      package_ = package;
    }
    if (variationPoint_) return variationPoint_->Load(complete);
    return true;
  }

  // Writes the changes (complete: from OK or Apply). False on failure; model failures raise.
  virtual bool Store(bool complete = true) {
    using namespace mr::objsrv;
    if (!HasElement() || IsReadOnly()) return true;
    QString current;
    mr::com::ThrowIfFailed(element_->GetShortName(&current));
    const bool renamed = QString::compare(name_, current, Qt::CaseSensitive) != 0;
    QVariant description;
    mr::com::ThrowIfFailed(element_->GetProperty(Prop::Description, &description));
    if (QString::compare(description.toString(), description_, Qt::CaseSensitive) != 0)
      mr::com::ThrowIfFailed(element_->SetProperty(Prop::Description, description_));
    bool moved = false;
    if (package_ && vmodel::IsPackageableKind(ElementType())) {
      auto packageable = element_.As<IPackageableElement>();
      if (!packageable) return false;
      mr::com::ComPtr<IPackage> currentPackage;
      mr::com::ThrowIfFailed(packageable->GetPackage(&currentPackage));
      if (!ModelObjectEqual(currentPackage.Get(), package_.Get())) {
        // A rename with a move is one write of the server: no temporary name can be left behind.
        mr::com::ComPtr<IModelService> service;
        mr::com::ThrowIfFailed(element_->GetOwnerModel(&service));
        if (!service) return false;
        mr::com::ThrowIfFailed(service->MoveAndRename(element_.Get(), package_.Get(), renamed ? name_ : current));
        moved = true;
      }
    }
    if (renamed && !moved) StoreName();
    if (variationPoint_ && !variationPoint_->Store(complete)) return false;
    return true;
  }

  // The refusal that waits until the user leaves the element (the row of a list, or a save): a
  // new element's missing data type, which the user types the name of first. -1 when none, else
  // the id of the control to focus (after its message was shown). Validate asks it too, but not
  // while an edit is stored as the user types (ValidateWhileEditing).
  virtual int RefusalOnLeaving() { return -1; }
  // Validate without RefusalOnLeaving: the check of an edit that a sheet beside a list stores at
  // once.
  int ValidateWhileEditing() {
    const bool saved = std::exchange(editing_, true);
    const int r = Validate();
    editing_ = saved;
    return r;
  }
  // -1 when valid, else the id of the control to focus (after its message was shown).
  virtual int Validate() {
    if (config_ && !name_.isEmpty() && vmodel::IsPackageableKind(config_->GetElementType()) && !package_) {
      ShowErrorMessage(dlg_text::kPackageMissing, {GetKindCaption()});
      return 6705;
    }
    if (variationPoint_) {
      const int r = variationPoint_->Validate();
      if (r != -1) return r;
    }
    if (const qsizetype at = mr::xml::FirstNonXmlChar(description_); at >= 0) {
      ShowErrorMessage(dlg_text::kTextNotXml, {GetKindCaption(), description_, static_cast<int>(at + 1)});
      return 16215;  // the description page's text
    }
    return -1;
  }
  virtual void StoreName() {
    if (element_) mr::com::ThrowIfFailed(element_->SetShortName(name_));
  }
  virtual bool IsReadOnly() const {
    if (!editable_) return true;
    if (config_ && !config_->IsEditable()) return true;
    if (IsElementReadOnly() || IsElementLocked()) return true;
    return parent_ && parent_->IsReadOnly();
  }
  virtual bool SetEditable(bool editable) { return std::exchange(editable_, editable); }
  virtual void SetName(const QString& name) { name_ = name; }
  virtual void SetDescription(const QString& description) { description_ = description; }
  virtual const QString& GetName() const { return name_; }
  virtual const QString& GetDescription() const { return description_; }
  virtual QString GetQualifiedName() const {
    if (parent_) return parent_->GetName() + QStringLiteral("::") + name_;
    if (owner_) {
      QString ownerName;
      if (SUCCEEDED(owner_->GetShortName(&ownerName))) return ownerName + QStringLiteral("::") + name_;
    }
    return name_;
  }
  virtual QString GetKindCaption() const { return {}; }
  virtual QString GetDisplayName() const { return FormatText(LoadResourceString(dlg_text::kDisplayName), {GetName()}); }
  virtual QString GetToolTipText(int pageIndex, int controlId) const { return {}; }
  virtual bool IsSameItem(VDataItem* item) const {
    return element_ && item && item->GetObject() && QString::compare(item->GetKey(), key_, Qt::CaseSensitive) == 0;
  }
  virtual bool IsSameDlgData(const VDialogData* other) const {
    return other && element_ && other->element_ && QString::compare(other->key_, key_, Qt::CaseSensitive) == 0;
  }
  virtual bool DiffersFromItem(VDataItem* item) const { return !IsSameItem(item); }
  virtual bool DiffersFromDlgData(const VDialogData* other) const { return !IsSameDlgData(other); }
  virtual bool IsPageReadOnly(int pageIndex) const { return IsReadOnly(); }
  virtual bool IsControlReadOnly(int pageIndex, int controlId) const {
    return IsReadOnly() || IsPageReadOnly(pageIndex);
  }
  virtual bool IsControlVisible(int pageIndex, int controlId) const { return true; }
  // The image of the data's row in the shared element image list; -1 for none. The data that a
  // row shows with an image (a port, a service need) answers its own.
  virtual int GetRowImageIndex() const { return -1; }
  // False when the data is, or holds, a reference constant whose reference is missing or does
  // not lead to a complete value; the constants' dialog data answer it, every other data is
  // valid.
  virtual bool ConstantReferencesValid() const { return true; }

  // The bound fields of the data (dialog_fields.h), in the order they load, store and validate;
  // a data lists its field members here once.
  virtual std::vector<VBoundField*> BoundFields() { return {}; }
  // Over the bound fields (dialog_fields.cpp): load from and store into the element (store: true
  // when a field wrote); validate shows the first broken rule and answers its control id (-1
  // when every rule holds); a field of a read-only data stores nothing.
  void LoadFields(mr::objsrv::IElement* element);
  bool StoreFields(mr::objsrv::IElement* element);
  int ValidateFields();
  bool AnyFieldDirty();
  // The field bound to a control (null for none).
  VBoundField* FieldOf(int controlId);

  // Why the dialog opens read-only (empty when it may edit).
  QString GetReadOnlyReason() const {
    if (IsElementLocked()) return LoadResourceString(dlg_text::kLockedReason);
    if (IsReadOnly()) return LoadResourceString(dlg_text::kReadOnlyReason);
    return {};
  }

  // --- shared state -----------------------------------------------------------------------
  const ElementPtr& GetElement() const { return element_; }
  const PackagePtr& GetPackage() const { return package_; }
  void SetPackage(const PackagePtr& package) { package_ = package; }
  const ElementPtr& GetOwner() const { return owner_; }
  VDialogData* GetParent() const { return parent_; }
  const VSmartPtr<VDialogConfig>& GetConfig() const { return config_; }
  const QString& GetKey() const { return key_; }
  bool IsModified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }
  bool GetCommitPages() const { return commitPages_; }
  void SetCommitPages(bool on) { commitPages_ = on; }
  const VSmartPtr<VDialogData>& GetVariationPointData() const { return variationPoint_; }
  void SetVariationPointData(const VSmartPtr<VDialogData>& data) { variationPoint_ = data; }
  // The model type id of the element (the configuration's when the element is new).
  int ElementType() const {
    int type = -1;
    if (element_ && SUCCEEDED(element_->GetModelTypeId(&type))) return type;
    return config_ ? config_->GetElementType() : -1;
  }

  // True when the owner is set, or the parent's element could be taken as owner.
  bool ResolveOwner() {
    if (owner_) return true;
    if (!parent_) return false;
    owner_ = parent_->element_;
    return bool(owner_);
  }
  VSmartPtr<VDataItem> GetPackageItem() const { return package_ ? VDataManager::WrapObject(package_.Get()) : nullptr; }
  void SetPackageItem(const VSmartPtr<VDataItem>& item) {
    package_ = nullptr;
    if (item) package_ = ElementPtr(item->GetObject()).As<mr::objsrv::IPackage>();
  }
  // "/" and the package path, or empty without a package.
  QString GetPackagePath() const { return PackagePathText(package_.Get()); }
  static QString PackagePathText(mr::objsrv::IElement* package) {
    if (!package) return {};
    QString path;
    mr::com::ThrowIfFailed(::GetPackagePath(package, &path));
    return QStringLiteral("/") + path;
  }

  // --- the element of a new data (dialog_data.cpp) -------------------------------------------
  // What an element just made must be for the data to take it (its role, its detail's role).
  using VElementCheck = std::function<bool(mr::objsrv::IElement*)>;
  // Makes the element of the kind in the container under the name (with the kind's creation
  // arguments); the data takes it and its key when `accept` (if given) takes it. False when the
  // name is empty, nothing was made or the element was refused: the data then holds none.
  bool CreateElementIn(mr::com::IUnknown* container, int kind, const QString& name,
                       const VElementCheck& accept = nullptr, const VCreateArguments& arguments = {});
  // The same in the data's package under the data's name.
  bool CreateInPackage(int kind, const VElementCheck& accept = nullptr, const VCreateArguments& arguments = {});
  // The base load under a read access, then whether the element, when the data has one, passes
  // `isOfKind`: the whole load of a data whose sheet edits only its name, package and description.
  bool LoadElementOfKind(bool complete, const VElementCheck& isOfKind);
  // Whether the data type's detail (its kind's content) answers the role.
  static bool DetailAnswersRole(mr::objsrv::IElement* dataType, const mr::com::Iid& role);

  // --- name, clash and reference checks (dialog_data.cpp) ----------------------------------
  // The name is given: else the message that names the kind, and the control.
  int CheckNameGiven(int controlId);
  // The checks of an element named among its kind's siblings: a name given, a short name (also
  // one that reached the data without the edit's mask), the shared checks, then no sibling of the
  // kind has the name. The control of the first that fails, or -1.
  int ValidateNameAndSiblings(int modelTypeId, int nameControlId);
  int CheckShortName(const QString& name, int controlId);
  static int GetShortNameErrorId(const QString& name);
  int CheckNameUnique(int modelTypeId, const QString& name, ElementPtr owner, int controlId);
  int CheckPackageAndSiblingNames(ElementPtr package, const QString& name, int controlId);
  int CheckSiblingNames(int modelTypeId, const QString& name, int controlId);
  int CheckReadOnlyReferences(const QString& name, int controlId);
  // The paths of the read-only packageable elements that refer to the element (or hold an
  // element that does), each once; and the message that names them.
  static QStringList ReadOnlyReferrerPaths(mr::objsrv::IElement* element);
  QStringList ReadOnlyReferrerPaths() const { return ReadOnlyReferrerPaths(element_.Get()); }
  static QString ReadOnlyReferencesText(const QString& name, const QStringList& paths);
  // A reference that goes when what it names is deleted while its owner stays: a runnable's
  // entries for an exclusive area or an inter-runnable variable (prop Count_), or a reference
  // that is a detail of its owner (an NV block descriptor's periodic trigger, an event's
  // activation reason).
  struct VUseCut {
    ElementPtr owner, target;
    mr::objsrv::Prop prop = mr::objsrv::Prop::Count_;
  };
  // What deleting an element does to what refers to it, or to an element below it, from outside:
  // a referrer that means nothing without what it names (an event on a point, an access point
  // of a port, a connector, a com spec, a wait point) is deleted with it, and what refers to that
  // in turn is looked at the same way; a reference of an element that means something without it
  // is cut; a referrer that is neither (a package's element, a read-only one, a runnable or a
  // descriptor the reference is no detail of) keeps the delete from happening. The element
  // itself is not among them.
  struct VDeleteUses {
    std::vector<ElementPtr> deleted;
    std::vector<VUseCut> cut;
    std::vector<ElementPtr> refused;
    bool Empty() const { return deleted.empty() && cut.empty() && refused.empty(); }
  };
  // `leave` answers the referrers the caller carries the delete to itself (left out, with what
  // refers to them).
  static VDeleteUses UsesOfDelete(mr::objsrv::IElement* element,
                                  const std::function<bool(mr::objsrv::IElement*)>& leave = nullptr);
  // Before an element a sheet, a table or automation deletes goes: true when nothing outside it
  // refers to it, or when the user agrees to the question that names what goes with it and
  // what loses its reference to it; then those uses are removed in the open change set. A
  // referrer that keeps the delete from happening refuses it with a message naming it.
  // Referrers inside `within` are left to the caller (a sheet that carries the delete to them).
  static bool ClearReferrersForDelete(mr::objsrv::IElement* element, mr::objsrv::IElement* within = nullptr);
  // The question before an element that others use goes: true when the user agrees; false with
  // a message naming them when a referrer keeps it.
  static bool ConfirmDeleteOfReferenced(mr::objsrv::IElement* element, const VDeleteUses& uses);
  // Removes the uses: the cuts first, then the deletes in order (one gone already is left).
  static void RemoveUses(const VDeleteUses& uses);
  // Whether the element was deleted from the model since it was read (a use that went with what
  // it named).
  static bool IsGone(mr::objsrv::IElement* element);
  // "- /path" lines of the elements, for a message.
  static QString ElementPathLines(const std::vector<ElementPtr>& elements);
  // How a question names an element: its path; one without a name of its own (a mode access
  // point, a trigger's disabled mode) by its kind and the path of the element that holds it.
  static QString UseText(mr::objsrv::IElement* element);

 protected:
  // RefusalOnLeaving for Validate: none while an edit is stored as the user types.
  int DeferredRefusal() { return editing_ ? -1 : RefusalOnLeaving(); }
  bool IsElementReadOnly() const {
    VARIANT_BOOL ro = VARIANT_FALSE;
    return element_ && SUCCEEDED(element_->GetReadOnly(&ro)) && ro != VARIANT_FALSE;
  }
  bool IsElementLocked() const {
    if (!element_) return false;
    auto packageable = element_.As<mr::objsrv::IPackageableElement>();
    VARIANT_BOOL locked = VARIANT_FALSE;
    return packageable && SUCCEEDED(packageable->GetLocked(&locked)) && locked != VARIANT_FALSE;
  }
  // The nearest element above the element whose kind owns elements.
  void FindOwner() {
    if (!element_) return;
    ElementPtr candidate;
    if (FAILED(element_->GetParent(&candidate))) return;
    while (candidate) {
      int type = -1;
      if (SUCCEEDED(candidate->GetModelTypeId(&type)) && IsOwnerKind(type)) {
        owner_ = candidate;
        return;
      }
      ElementPtr next;
      if (FAILED(candidate->GetParent(&next))) return;
      candidate = next;
    }
  }

  bool editable_ = true;
  bool modified_ = false;
  bool commitPages_ = true;
  QString name_;
  QString key_;
  QString description_;
  ElementPtr element_;
  PackagePtr package_;
  VDialogData* parent_ = nullptr;
  ElementPtr owner_;
  VSmartPtr<VDialogConfig> config_;
  VSmartPtr<VDialogData> variationPoint_;

 private:
  bool editing_ = false;  // set while ValidateWhileEditing runs
};

// The part of a dialog data that each kind would otherwise write again: the copy Clone makes (by
// the derived class's copy constructor), Assign (the base's state, then from a data of the same
// kind what the derived class's public AssignOwn takes, when it has one) and the kind caption from its
// string id (0: the caption of the base). A data derives from
// VDlgDataOf<VMyDlgData, VMyBase, my_text::kCaption> and declares only its fields and its
// Load / Store / Validate; a data whose copy must differ (children left out, copies of its own)
// still overrides Clone.
template <class Derived, class Base = VDialogData, int CaptionId = 0>
class VDlgDataOf : public Base {
 public:
  using Base::Base;
  VSmartPtr<VDialogData> Clone() const override {
    return VSmartPtr<VDialogData>(new Derived(static_cast<const Derived&>(*this)));
  }
  void Assign(const VDialogData& other) override {
    Base::Assign(other);
    if constexpr (requires(Derived& self, const Derived& from) { self.AssignOwn(from); })
      if (const auto* from = dynamic_cast<const Derived*>(&other); from && from != this)
        static_cast<Derived*>(this)->AssignOwn(*from);
  }
  QString GetKindCaption() const override {
    if constexpr (CaptionId != 0)
      return LoadResourceString(CaptionId);
    else
      return Base::GetKindCaption();
  }
};

// An owned child: a data whose element its parent's Store writes (an element of a component type
// or of an interface). It is new while its parent does not hold it yet; under no parent, or one
// that keeps no children of its kind, while it has no element.
class VOwnedDlgData : public VDialogData {
 public:
  using VDialogData::VDialogData;
  bool IsNew() const override {
    if (parent_)
      if (const std::optional<bool> holds = parent_->HoldsChild(this)) return !*holds;
    return !HasElement();
  }
};

// A reference to another element inside a dialog data (a unit, a compu method, a data type),
// with the names and keys that pages show and compare. It also serves the lists that dialogs
// fill their choosers from.
class VDataItemDlgData : public VDialogData {
 public:
  explicit VDataItemDlgData(VSmartPtr<VDataItem> item, VSmartPtr<VDataItem> context = nullptr)
      : item_(std::move(item)), context_(std::move(context)) {}

  VSmartPtr<VDialogData> Clone() const override { return VSmartPtr<VDialogData>(new VDataItemDlgData(*this)); }
  void SetItems(VSmartPtr<VDataItem> item, VSmartPtr<VDataItem> context) {
    item_ = std::move(item);
    context_ = std::move(context);
  }
  bool HasItem() const { return bool(item_); }
  const VSmartPtr<VDataItem>& GetDataItem() const { return item_; }
  const VSmartPtr<VDataItem>& GetContextItem() const { return context_; }
  // The element as the last load read it (null before).
  const ElementPtr& GetObject() const { return object_; }
  bool IsLoaded() const { return loaded_; }
  const QString& GetName() const override { return itemName_; }
  QString GetDisplayName() const override { return itemName_; }
  QString GetDisplayText() const { return FormatText(LoadResourceString(dlg_text::kDisplayName), {GetDisplayName()}); }
  QString GetNameText() const { return GetName(); }
  int GetItemTypeId() const { return itemType_; }
  const QString& GetItemKey() const { return itemKey_; }
  const QString& GetContextName() const { return contextName_; }
  bool IsSameAs(const VDataItemDlgData* other) const {
    return other && item_ && other->item_ && QString::compare(itemKey_, other->itemKey_, Qt::CaseSensitive) == 0;
  }
  bool DiffersFrom(const VDataItemDlgData* other) const { return !IsSameAs(other); }
  QString GetItemPackagePath() const {
    if (!object_) return {};
    QString path;
    return SUCCEEDED(GetElementPackagePath(object_.Get(), &path)) ? path : QString();
  }

  // Reads the names and keys of the item (and of its context); false without an element.
  bool Load(bool = true) override {
    loaded_ = false;
    object_ = nullptr;
    if (!item_) return false;
    object_ = item_->GetObject();
    if (!object_) return false;
    itemType_ = item_->GetTypeId();
    itemName_ = item_->GetName(true);
    itemKey_ = item_->GetKey();
    if (context_) {
      contextType_ = context_->GetTypeId();
      contextName_ = context_->GetName(true);
      contextKey_ = context_->GetKey();
    }
    loaded_ = true;
    return true;
  }
  // A reference stores nothing of its own.
  bool Store(bool = true) override { return true; }
  int Validate() override { return -1; }

 private:
  VSmartPtr<VDataItem> item_;
  VSmartPtr<VDataItem> context_;
  ElementPtr object_;
  int itemType_ = -1;
  QString itemName_;
  QString itemKey_;
  int contextType_ = -1;
  QString contextName_;
  QString contextKey_;
  bool loaded_ = false;
};

// The lists of selectable elements that the dialogs fill their choosers from; the list holds a
// count on each entry.
using VDataItemDlgDataList = std::vector<VSmartPtr<VDataItemDlgData>>;
using VDialogDataList = std::vector<VSmartPtr<VDialogData>>;

// The nested dialog data of an array-element or record-element constant dialog data: the
// element's value. Null for any other dialog data and for an element without a value.
VSmartPtr<VDialogData> GetDlgDataThirdItem(VDialogData* data);

// --- value helpers ---------------------------------------------------------------------------
// Each returns the number of fields read (0 when the text does not start with a number; the
// value is then 0).
int ParseLong(const QString& text, int* value);
int ParseDoubleWithInfinity(const QString& text, double* value);
int ParseInt64(const QString& text, qint64* value, bool isSigned);
// The shortest of 15 and 17 significant digits that reads back equal; returns its length.
int FormatDoubleText(QString* text, double value);
// Sort predicate of sub-element dialog data lists: by name, code unit by code unit.
bool DlgDataNameLess(const VSmartPtr<VDialogData>& a, const VSmartPtr<VDialogData>& b);

// How a page finds a member of its data's class (a field of children or rows) in the data it is
// given: the member as its base, null for a data of another class.
template <class Base, class Owner, class Field>
std::function<Base*(VDialogData*)> DataMemberOf(Field Owner::*member) {
  return [member](VDialogData* data) -> Base* {
    auto* owner = dynamic_cast<Owner*>(data);
    return owner ? &(owner->*member) : nullptr;
  };
}
