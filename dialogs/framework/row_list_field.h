#pragma once
// The field of rows: the children of one kind below the element shown as the rows of a list, each
// row a set of cells that are bound fields over the row's element (a reference cell is a
// VRefField), so each row knows whether it is dirty and writes only the cells the user changed.
// Nothing reaches the model before the sheet stores; then the field brings the model in line
// with its rows inside the sheet's change set: a row the model is to keep but has no element of
// is created (every cell written), a row removed (or no longer kept) deletes its element, and the
// other rows store their dirty cells. A field of rows that keep an order of their own (`Ordered()`,
// rows placed with `MoveRow`) also puts each kept row's element at its row's place, moved as it
// is, and makes a new row's element there.
//
//   struct VMapRow : VFieldRow {
//     VRefField application{-1, Prop::MappedApplicationType, kind::kDataType};
//     std::vector<VBoundField*> Cells() override { return {&application}; }
//   };
//   VRowListField<VMapRow> maps{kind::kDataTypeMap};
//   // Load:  maps.Load(GetElement().Get());
//   // Store: maps.Store(GetElement().Get());
//
// The page over a list control and a column table is VRowListPage (dialogs/framework/row_list_page.h);
// docs/new-list-page.md shows both.
#include <functional>
#include <memory>
#include <vector>

#include "core/bo/model_access.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/option_setter.h"
#include "platform/com/comerror.h"

// One row: the model element it stands for (none while the model does not have it) and its
// cells, one bound field each, loaded from and stored into that element.
class VFieldRow {
 public:
  using ElementPtr = mr::com::ComPtr<mr::objsrv::IElement>;
  virtual ~VFieldRow() = default;

  // The cells in a fixed order (the order a new element is written in).
  virtual std::vector<VBoundField*> Cells() = 0;
  // Whether the model is to hold the row's element (a row whose values say "no element", such as
  // a map without its target, is not kept).
  virtual bool Kept() const { return !removed_; }
  // Whether the list shows the row.
  virtual bool Shown() const { return !removed_; }

  const ElementPtr& Element() const { return element_; }
  bool IsRemoved() const { return removed_; }
  void Remove() { removed_ = true; }
  // The model changes the store would make for the row.
  bool IsDirty() {
    if (!element_) return Kept();
    if (!Kept()) return true;
    for (VBoundField* c : Cells())
      if (c->IsDirty()) return true;
    return false;
  }
  // Binds the row to a model element and reads its cells from it.
  void Bind(const ElementPtr& element) {
    element_ = element;
    if (element_)
      for (VBoundField* c : Cells()) c->Load(element_.Get());
  }

 private:
  template <class>
  friend class VRowListField;
  ElementPtr element_;
  bool removed_ = false;
};

namespace row_store {
// The place of the child among the owner's children of its kind (-1: none of them).
int PlaceOf(mr::objsrv::IElement* owner, int kind, mr::objsrv::IElement* child);
// Moves the child to the place among the owner's children of its kind when it is elsewhere; true
// when it moved.
bool PutAt(mr::objsrv::IElement* owner, int kind, mr::objsrv::IElement* child, int place);
// A new child of the kind at the place among the owner's children of that kind.
VFieldRow::ElementPtr CreateAt(mr::objsrv::IElement* owner, int kind, int place);
}  // namespace row_store

// What a row list page needs of a field of rows, whatever the type of its rows.
class VRowList {
 public:
  explicit VRowList(int rowKind) : kind_(rowKind) {}
  virtual ~VRowList() = default;
  // The model kind of the rows' elements.
  int RowKind() const { return kind_; }
  // Every row, removed ones included, in load and add order.
  virtual std::vector<VFieldRow*> Rows() const = 0;
  bool IsDirty() const {
    for (VFieldRow* r : Rows())
      if (r->IsDirty()) return true;
    return false;
  }

 private:
  int kind_;
};

template <class Row>
class VRowListField : public VRowList {
 public:
  using VRowList::VRowList;
  using ElementPtr = VFieldRow::ElementPtr;
  // A copy holds copies of the rows (bound to the same elements, with their edits): the working
  // copy of a dialog data's Clone.
  VRowListField(const VRowListField& other) : VRowList(other), loaded_(other.loaded_), ordered_(other.ordered_) {
    rows_.reserve(other.rows_.size());
    for (const auto& r : other.rows_) rows_.push_back(std::make_unique<Row>(*r));
  }

  // The rows keep an order of their own: the store puts the elements of the kept rows in the
  // rows' order among the owner's children of the row kind (children no row stands for come
  // after them), each moved as it is, and makes a new row's element at its place. Without it the
  // model keeps its order and a new element goes last.
  VRowListField& Ordered(bool on = true) { return TakeOption(*this, ordered_, on); }
  bool IsOrdered() const { return ordered_; }
  // Moves the row to the place among the rows (an index into Get()); false when the row is not
  // the field's or the place is past the end.
  bool MoveRow(const VFieldRow* row, std::size_t place) {
    if (place >= rows_.size()) return false;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i].get() != row) continue;
      std::unique_ptr<Row> moved = std::move(rows_[i]);
      rows_.erase(rows_.begin() + std::ptrdiff_t(i));
      rows_.insert(rows_.begin() + std::ptrdiff_t(place), std::move(moved));
      return true;
    }
    return false;
  }

  // The field holds rows once loaded (or begun by the data's own load): only then does it store.
  bool IsLoaded() const { return loaded_; }
  // Forgets the rows and starts a load of the data's own (rows of the workspace beside the
  // element's children).
  void BeginLoad() {
    rows_.clear();
    loaded_ = true;
  }
  // Reads the children of the row kind below the element, one row each.
  void Load(mr::objsrv::IElement* element) {
    BeginLoad();
    for (const auto& child : vmodel::Children(element, RowKind())) AddLoaded(child);
  }
  // A row bound to a model element, its cells read from it.
  Row* AddLoaded(const ElementPtr& element) {
    Row* row = AddNew();
    row->Bind(element);
    return row;
  }
  // A row the model does not have yet (its cells at their initial values).
  Row* AddNew() { return Add(std::make_unique<Row>()); }
  // A row made elsewhere (in a dialog that may be cancelled), taken into the field.
  Row* Add(std::unique_ptr<Row> row) {
    rows_.push_back(std::move(row));
    return rows_.back().get();
  }
  // The first row that answers true, null for none.
  Row* Find(const std::function<bool(const Row&)>& test) const {
    for (const auto& r : rows_)
      if (test(*r)) return r.get();
    return nullptr;
  }
  const std::vector<std::unique_ptr<Row>>& Get() const { return rows_; }

  std::vector<VFieldRow*> Rows() const override {
    std::vector<VFieldRow*> rows;
    rows.reserve(rows_.size());
    for (const auto& r : rows_) rows.push_back(r.get());
    return rows;
  }

  // Brings the children below the owner in line with the rows (see the top of the file); a new
  // element is made without a name. True when it wrote.
  bool Store(mr::objsrv::IElement* owner) {
    if (!loaded_) return false;
    bool wrote = false;
    // The places 0 .. place-1 hold the kept rows stored so far (an ordered field).
    int place = 0;
    for (const auto& row : rows_) {
      if (row->element_ && !row->Kept()) {
        mr::com::ThrowIfFailed(row->element_->Delete());
        row->element_ = nullptr;
        wrote = true;
        continue;
      }
      if (!row->Kept()) continue;
      if (!row->element_) {
        if (!owner) mr::com::ThrowIfFailed(E_POINTER);
        if (ordered_)
          row->element_ = row_store::CreateAt(owner, RowKind(), place);
        else
          mr::com::ThrowIfFailed(owner->CreateChild(RowKind(), QString(), -1, &row->element_));
        // Every value of the row goes into the new element, 0 and false too.
        for (VBoundField* c : row->Cells()) c->ForgetLoadIntoNew();
        wrote = true;
      } else if (ordered_ && owner) {
        wrote = row_store::PutAt(owner, RowKind(), row->element_.Get(), place) || wrote;
      }
      for (VBoundField* c : row->Cells()) wrote = c->Store(row->element_.Get()) || wrote;
      ++place;
    }
    return wrote;
  }

 private:
  std::vector<std::unique_ptr<Row>> rows_;
  bool loaded_ = false;
  bool ordered_ = false;
};

// How a row list page finds the field of rows in its data: RowListOf(&Owner::member), or a
// function of the data's own (a field the data loads on first use).
using VRowListAccess = std::function<VRowList*(VDialogData*)>;
template <class Owner, class Field>
VRowListAccess RowListOf(Field Owner::*member) {
  return DataMemberOf<VRowList>(member);
}
