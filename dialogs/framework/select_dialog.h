#pragma once
// The "Select Objects" dialog: candidates with icon, name and package (or columns a kind of the
// dialog gives its rows), a wildcard filter, a "<None>" entry, the preselection of the current
// choice, a Properties button, and the chosen entries handed back. VDataSelectDlg<Entry, Container> is instantiated for data items (an
// ordered set of them) and for dialog data (sequences of counted dialog data). A
// VDataSelectDlgConfig says how it selects: its preselection (identity keys of model objects),
// single selection, the "<None>" entry and the package column.
#include <QAbstractTableModel>
#include <QIcon>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "core/object/command_item.h"
#include "core/object/dialog_config.h"
#include "dialogs/framework/result_list.h"
#include "dialogs/framework/dialog_data.h"
#include "dialogs/framework/table_dialog.h"
#include "platform/com/comptr.h"
#include "platform/gui/resizing_windows.h"

class QLineEdit;
class QPushButton;
class QTreeView;

namespace select_dlg {
// Control ids of template 3093.
inline constexpr int kTemplate = 3093;
inline constexpr int kFilterGroup = 3635;
inline constexpr int kShowAll = 3634;
inline constexpr int kFilterBy = 3597;
inline constexpr int kFilterEdit = 3595;
inline constexpr int kList = 3596;
inline constexpr int kProperties = 16089;
// Texts by string id.
inline constexpr int kColumnsWithPackage = 3635;  // "Name,120,Package, 80"
inline constexpr int kColumnsNameOnly = 3602;     // "Name"
// At most this many characters of filter text.
inline constexpr int kFilterLimit = 255;
// The row that stands for no object.
inline const QString kNoneEntry = QStringLiteral("<None>");
}  // namespace select_dlg

// One row of the list; candidate -1 is the "<None>" row.
struct VSelectRow {
  int candidate = -1;
  QString name;
  QString package;
  int image = -1;
  bool readOnly = false;
  QString key;  // identity key of the row's model object (empty without one)
  // The texts of a dialog that has columns of its own, column by column (empty: the name and the
  // package).
  QStringList cells;
};

// The rows of the list, sortable by name or package in natural order.
class VSelectListModel : public VRowTableModel<VSelectRow> {
 public:
  using VRowTableModel::VRowTableModel;
  void SetRow(int row, const VSelectRow& value);

  QVariant data(const QModelIndex& index, int role) const override;
  void sort(int column, Qt::SortOrder order) override;
};

// What the template shares between its instances: the controls, the filter, the preselection
// and the buttons. The instances say how an entry looks and what OK and Properties do with it.
class VDataSelectDlgBase : public VTableDialog {
  Q_OBJECT
 public:
  // config: how to select (null: single selection with "<None>" and the package column). The
  // dialog rewrites its preselection with what the user selected, so that a filter keeps the
  // selection and the caller can open the next selection where this one ended.
  VDataSelectDlgBase(QWidget* parent, VSmartPtr<VDataSelectDlgConfig> config);
  ~VDataSelectDlgBase() override;

  // The caption to use instead of the template's.
  void SetTitle(const QString& title) { title_ = title; }
  const VSmartPtr<VDataSelectDlgConfig>& GetConfig() const { return config_; }

  // Rows after OnInitDialog (for callers and tests that look at the list).
  QTreeView* List() const { return list_; }
  const VSelectListModel& Model() const { return model_; }
  QString FilterText() const { return filterText_; }

  // The dialog's own steps, in the order the user causes them. DoModal fills the list first.
  void OnInitDialog() override;
  void OnFilterBy();
  void OnShowAll();
  void OnOK() override;
  void OnProperties();
  // Refills the list with the candidates whose name matches the filter (column 0: the name).
  virtual void ApplyFilter(int column, const QString& filter);

 protected:
  // The number of candidates and how candidate i shows: its row (nullopt: not listed). The
  // first filling shows an owned element as "Parent.Name".
  virtual int CandidateCount() const = 0;
  virtual std::optional<VSelectRow> CandidateRow(int i, bool firstFilling) = 0;
  // The candidate's plain name, matched by the filter.
  virtual QString CandidateName(int i) = 0;
  // OK: the chosen rows in row order (candidate -1 for "<None>").
  virtual void TakeResult(const std::vector<int>& candidates) = 0;
  // Whether Properties can run for the first selected row, and running it (true when the row
  // should be read again).
  virtual bool CanShowProperties(int candidate) = 0;
  virtual bool ShowProperties(int candidate) = 0;
  // What the first selection enables besides Properties: the data-item instance enables OK
  // exactly when a row is selected, the others leave it.
  virtual bool SelectionDrivesOk() const { return true; }

  const VDataSelectDlgConfig& Config() const { return *config_; }
  // A dialog with columns of its own: their headings and widths as a column specification
  // ("Period,100,Runnable,170,Name,1700"); empty: the name and, when configured, the package.
  // Its rows fill VSelectRow::cells.
  virtual QString ColumnSpecification() const { return {}; }
  // The "<None>" row as this dialog shows it.
  virtual VSelectRow NoneRow() const;
  // The key a preselected model object is looked for by.
  virtual QString PreselectionKey(const QString& key) { return key; }

 private:
  void showEvent(QShowEvent* event) override;
  void ApplyColumnWidths();
  void FillList();
  void RememberSelection();
  void SelectPreselected();
  void UpdateButtons();
  std::vector<int> SelectedRows() const;
  bool eventFilter(QObject* watched, QEvent* event) override;

  VSmartPtr<VDataSelectDlgConfig> config_;
  QString title_;
  QString filterText_;
  VSelectListModel model_;
  QTreeView* list_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QPushButton* filterBy_ = nullptr;
  QPushButton* showAll_ = nullptr;
  QPushButton* properties_ = nullptr;
  bool shown_ = false;
};


// The command item whose properties command (42002) the Properties button of the data-item
// instance runs, by the item's kind; null when the kind has none. Higher layers register the
// command items of their kinds.
using VSelectPropertiesFactory = std::function<VSmartPtr<VCommandItem>(const VSmartPtr<VDataItem>& item)>;
void RegisterSelectPropertiesFactory(int modelTypeId, VSelectPropertiesFactory factory);
VSmartPtr<VCommandItem> CreateSelectPropertiesCommand(const VSmartPtr<VDataItem>& item);

// The identity key of the shared axis type that an axis (or an axis data type through its axis)
// uses; empty for anything else. The data-item instance lets an axis and an axis type that uses
// a shared axis stand for that axis type in its preselection and rows.
QString SharedAxisKey(mr::objsrv::IElement* element);
// The data type category of axis data types.
inline constexpr int kAxisCategoryCode = 20;
// The key a preselected object is looked for by in the data-item instance: that of the shared
// axis type it stands for, else its own.
QString DataItemPreselectionKey(const QString& key);

// How the instances read their entries.
template <class Entry>
struct VDataSelectEntryTraits;

// Data items: the rows show the item's name (with its parent's in front in the first filling),
// its element's icon and the package of its owner.
template <>
struct VDataSelectEntryTraits<VSmartPtr<VDataItem>> {
  static std::optional<VSelectRow> Row(const VSmartPtr<VDataItem>& item, bool firstFilling, bool packageColumn);
  static QString Name(const VSmartPtr<VDataItem>& item);
  static QString Key(const VSmartPtr<VDataItem>& item);
};

// Dialog data: their name and element, "-" as package in the first filling.
struct VDialogDataSelectTraits {
  static std::optional<VSelectRow> Row(VDataItemDlgData* data, bool firstFilling, bool packageColumn);
  static QString Name(VDataItemDlgData* data);
};

// The template. Container is the caller's candidates (read again by every filling, not owned)
// and the kind of the result.
template <class Entry, class Container>
class VDataSelectDlg : public VDataSelectDlgBase {
 public:
  VDataSelectDlg(QWidget* parent, const Container* candidates, VSmartPtr<VDataSelectDlgConfig> config)
      : VDataSelectDlgBase(parent, std::move(config)), candidates_(candidates) {
    for (const Entry& e : *candidates_) entries_.push_back(e);
  }
  const Container& GetResult() const { return result_; }

  // What the Properties button of a dialog-data instance opens (nothing when not set).
  using PropertiesHandler = std::function<bool(const Entry& entry, QWidget* parent)>;
  static void SetPropertiesHandler(PropertiesHandler handler) { Handler() = std::move(handler); }

 protected:
  int CandidateCount() const override { return static_cast<int>(entries_.size()); }
  QString PreselectionKey(const QString& key) override {
    if constexpr (kDataItems) return DataItemPreselectionKey(key);
    return key;
  }
  std::optional<VSelectRow> CandidateRow(int i, bool firstFilling) override {
    if constexpr (kDataItems) {
      return VDataSelectEntryTraits<Entry>::Row(entries_[i], firstFilling, Config().ShowsPackageColumn());
    } else {
      return VDialogDataSelectTraits::Row(entries_[i].Get(), firstFilling, Config().ShowsPackageColumn());
    }
  }
  QString CandidateName(int i) override {
    if constexpr (kDataItems)
      return VDataSelectEntryTraits<Entry>::Name(entries_[i]);
    else
      return VDialogDataSelectTraits::Name(entries_[i].Get());
  }
  void TakeResult(const std::vector<int>& candidates) override {
    result_ = Container();
    for (int c : candidates) {
      if constexpr (kDataItems) {
        if (c >= 0) result_.insert(entries_[c]);
      } else {
        result_.push_back(c >= 0 ? entries_[c] : Entry());
      }
    }
  }
  bool CanShowProperties(int candidate) override {
    if (candidate < 0) return false;
    if constexpr (kDataItems) {
      return static_cast<bool>(PropertiesCommand(candidate));
    } else {
      return Handler() && DialogDataShowsProperties(entries_[candidate].Get());
    }
  }
  bool ShowProperties(int candidate) override;
  bool SelectionDrivesOk() const override { return kDataItems; }

 private:
  static constexpr bool kDataItems = std::is_same_v<Entry, VSmartPtr<VDataItem>>;
  static PropertiesHandler& Handler() {
    static PropertiesHandler h;
    return h;
  }
  VSmartPtr<VCommandItem> PropertiesCommand(int candidate);
  static bool DialogDataShowsProperties(VDataItemDlgData* data);

  const Container* candidates_;
  std::vector<Entry> entries_;  // the candidates in container order
  Container result_;
};

// The data-item instance and the dialog-data instances of the framework's users.
using VDataItemSelectDlg = VDataSelectDlg<VSmartPtr<VDataItem>, VDataItemSet>;

// Lets the layers below open the data-item instance (RunDataSelectDialog; call once at start).
void InstallDataSelectDialog();

// Whether a dialog data's Properties can open: its element exists, is not of kind 232 and the
// dialog data may edit.
bool DialogDataAllowsProperties(VDataItemDlgData* data);
// The data-item instance's command for the candidate, when its properties command is enabled.
VSmartPtr<VCommandItem> EnabledPropertiesCommand(const VSmartPtr<VDataItem>& item);
// Runs the properties command and answers whether it ran.
bool RunPropertiesCommand(const VSmartPtr<VCommandItem>& command, QWidget* parent);

template <class Entry, class Container>
VSmartPtr<VCommandItem> VDataSelectDlg<Entry, Container>::PropertiesCommand(int candidate) {
  if constexpr (kDataItems)
    return EnabledPropertiesCommand(entries_[candidate]);
  else
    return nullptr;
}

template <class Entry, class Container>
bool VDataSelectDlg<Entry, Container>::DialogDataShowsProperties(VDataItemDlgData* data) {
  return DialogDataAllowsProperties(data);
}

template <class Entry, class Container>
bool VDataSelectDlg<Entry, Container>::ShowProperties(int candidate) {
  if (candidate < 0) return false;
  if constexpr (kDataItems) {
    return RunPropertiesCommand(PropertiesCommand(candidate), this);
  } else {
    return Handler() && Handler()(entries_[candidate], this);
  }
}

// The items chosen in the data-item selection dialog over the candidates under the title, with
// no "None" among the choices: one item, or any number when `several`; empty when it is
// cancelled.
VDataItemSet ChooseDataItems(QWidget* parent, const VDataItemSet& candidates, const QString& title, bool several);
