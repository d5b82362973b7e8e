#pragma once
// What the dialog data of the implementation data types (value, type reference, data reference,
// array, structure, union) share. A type is either a data type of a package, or embedded: a
// value that lives inside another element's dialog (the element type of an array, a structure
// or union member). An embedded type reads the model only while its configuration lets it load,
// writes it only while its owner lets it store, is never new, shows a name derived from its
// place and neither checks nor stores its name, symbol and type emitter.
//
// The kind's values are bound fields read from and written to the type's category detail.
#include <QString>
#include <span>
#include <vector>

#include "core/bo/data_type_categories.h"
#include "core/object/dialog_config.h"
#include "platform/com/iid.h"
#include "dialogs/datatypes/datatype_dlg_data.h"
#include "dialogs/datatypes/invalid_value_group.h"
#include "dialogs/datatypes/primitive_app_dlg_data.h"
#include "dialogs/framework/dialog_fields.h"

// A reference group of an implementation data type page: its edit, its three buttons (select,
// create new, properties) and the label of the edit's tool tip (a string id).
struct VImplReferenceRow {
  int edit;
  int select;
  int create;
  int properties;
  int labelId;
};

// The page's controls of the name, the symbol's two texts and the type emitter: the values an
// embedded type never checks nor stores.
struct VImplNameControls {
  int name;
  int shortName;
  int codeSymbol;
  int typeEmitter;
};

// What names a kind of implementation data type, one row per kind: the category code a new type
// is created with, the role its category detail answers, the word of the derived name of an
// embedded type ("Value", "TypeRef", ...), the page's name-level controls, its reference groups,
// whether it has an invalid value, its display format edit (-1: none) and the name of an
// embedded type without context text ("ElementType", or empty for structures and unions).
struct VImplKindForm {
  int category;
  mr::com::Iid detailRole;
  const char* kindWord;
  VImplNameControls controls;
  std::span<const VImplReferenceRow> referenceRows = {};
  bool hasInvalidValue = false;
  int displayFormatControl = -1;
  const char* bareEmbeddedName = "ElementType";
};

class VImplTypeDlgData : public VDataTypeDlgData {
 public:
  explicit VImplTypeDlgData(const VSmartPtr<VDialogConfig>& config);
  // The copy keeps the texts and shares the invalid value; references start empty.
  VImplTypeDlgData(const VImplTypeDlgData& other);

  // --- what a kind names ----------------------------------------------------------------------
  // The kind's one row (see VImplKindForm), which the accessors below read.
  virtual const VImplKindForm& Form() const = 0;
  int Category() const { return Form().category; }
  const mr::com::Iid& DetailRole() const { return Form().detailRole; }
  const char* KindWord() const { return Form().kindWord; }
  const char* BareEmbeddedName() const { return Form().bareEmbeddedName; }
  int NameControl() const { return Form().controls.name; }
  int ShortNameControl() const { return Form().controls.shortName; }
  int CodeSymbolControl() const { return Form().controls.codeSymbol; }
  int TypeEmitterControl() const { return Form().controls.typeEmitter; }
  std::span<const VImplReferenceRow> ReferenceRows() const { return Form().referenceRows; }
  bool HasInvalidValue() const { return Form().hasInvalidValue; }
  int DisplayFormatControl() const { return Form().displayFormatControl; }

  // --- rules every kind shares --------------------------------------------------------------
  bool IsNew() const override;
  void SetName(const QString& name) override;
  const QString& GetName() const override;
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  // The configuration as a data type configuration (null when it is none), and its flags.
  VDataTypeDlgConfig* TypeConfig() const;
  bool IsEmbedded() const;

  // The category detail of the bound element in the kind's role (null without one).
  mr::com::ComPtr<mr::objsrv::IElement> Detail() const;
  // The outermost type that holds the bound element (itself for a type of a package; null
  // without an element).
  mr::com::ComPtr<mr::objsrv::IElement> OutermostType() const;

  // An embedded type belongs to the dialog data of its owner: read-only with it.
  void SetOwnerDialogData(VDialogData* owner) { parent_ = owner; }

  const VSmartPtr<VDialogData>& GetInvalidValue() const { return invalidValue_.Get(); }
  void SetInvalidValue(const VSmartPtr<VDialogData>& value) { invalidValue_.Set(value); }
  VInvalidValueField& InvalidValueField() { return invalidValue_; }

  // The symbol and the type emitter (on every kind); the kinds bind them to their controls
  // (BindSymbolFields).
  VTextField symbolShortName{mr::objsrv::Prop::SymbolShortName};
  VTextField codeSymbol{mr::objsrv::Prop::CodeSymbol};
  VTextField nativeTypeQualifier{mr::objsrv::Prop::NativeTypeQualifier};
  VTextField typeEmitter{mr::objsrv::Prop::TypeEmitter};

 protected:
  // Binds the symbol's texts and the type emitter to the kind's name-level controls and the
  // native type qualifier to its edit.
  void BindSymbolFields(const VImplNameControls& controls, int nativeQualifierEdit);
  // The kind's checks after the symbol checks, for embedded and stand-alone types alike
  // (-1 when they hold), and after the name checks.
  virtual int ValidateKind() { return -1; }
  virtual int ValidateAfterName() { return -1; }
  // The bound fields over properties of the detail (all of them, unless a kind binds fields of
  // another element too).
  // The invalid value is the type's own, never one of them.
  virtual std::vector<VBoundField*> DetailFields() {
    std::vector<VBoundField*> fields = BoundFields();
    std::erase(fields, &invalidValue_);
    return fields;
  }
  // The kind's values besides its detail fields, from and into the detail.
  virtual bool LoadKind(mr::objsrv::IElement*) { return true; }
  virtual bool StoreKind(mr::objsrv::IElement*) { return true; }
  // The fields that an embedded type never stores (its owner names it).
  bool IsNameLevelField(const VBoundField* field) const;
  bool IsNameLevelControl(int controlId) const;

  VInvalidValueField invalidValue_;

 private:
  bool CreateModelDataType();
  bool LoadUnguarded(bool complete);
  bool StoreUnguarded(bool complete);

  mutable QString derivedName_;
};

// Whether the implementation type leads to the target through type references, data
// references, array elements and structure and union members (each type followed once).
bool ImplTypeLeadsTo(mr::objsrv::IElement* type, mr::objsrv::IElement* target);
// The compu methods an implementation type may refer to: those of the text table categories
// (TextTable, BitfieldTextTable), in item order.
VDataItemDlgDataList CollectTextTableCompuMethods();
// The implementation data types a type reference or a data reference may name: the categories
// given (a set of codes), never the type itself or its outermost type, nor a type that refers,
// directly or through its elements, to the outermost type.
VDataItemDlgDataList CollectImplTypeTargets(mr::objsrv::IElement* self, mr::objsrv::IElement* outermost,
                                            std::initializer_list<int> categories);
// What the "Create New" menu of a reference to an implementation data type offers: "New
// Value...", "New Type Reference...", "New Array...", "New Union...", "New Record..." (the
// library's creation commands, in the default package of data types).
inline constexpr unsigned kImplTypeCreateCommands[] = {37939, 37947, 37940, 42043, 37941};
