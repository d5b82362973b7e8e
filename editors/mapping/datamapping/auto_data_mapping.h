#pragma once
// The automatic data mapping of an ECU project ("Automap DEPs/Triggers of ECU"): one row per
// data element and trigger of the project's ports that is not mapped yet (a record or array with
// a row per part below it), a proposed signal or signal group for each by name, rated "full",
// "partial name", "types incompatible" or "none"; the user may clear a proposal; OK writes the
// proposals as data mappings, in one change set. A record or array row onto a signal group
// whose group carries an end-to-end protection may take that protection over on OK.
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "dialogs/framework/table_dialog.h"
#include "platform/com/comptr.h"
#include "platform/model_service/model_service.h"

class QPoint;
class VAdvancedListCtrl;
namespace mr::objsrv {
class IElement;
class IPortElementEntry;
}  // namespace mr::objsrv

struct VAutoMappingRow {
  mr::com::ComPtr<mr::objsrv::IPortElementEntry> entry;
  mr::com::ComPtr<mr::objsrv::IElement> signal;  // the proposal (null: none)
  QString componentText = QStringLiteral("-");
  QString portText = QStringLiteral("-");
  QString elementText = QStringLiteral("-");
  bool isTx = true;
  int verdict = 0;  // AutoMapCompatibility
  QString signalText = QStringLiteral("-");
  // The first end-to-end protection of the signal group the row is mapped onto (empty: none),
  // and whether OK hands it over to the row's data element.
  QString e2eText;
  bool takeOverE2E = false;
  VAutoMappingRow* parent = nullptr;
  std::vector<VAutoMappingRow*> children;
  bool autoMapped = false;
  bool composite = false;
};

class VAutoDataMappingDlgData {
 public:
  explicit VAutoDataMappingDlgData(mr::com::ComPtr<mr::objsrv::IElement> project);
  // Makes the rows and proposes a signal for each, rows in the order the editor lists their
  // entries (so a signal two rows want goes to the first). False without project or service.
  bool Load();
  // Writes the proposals; true when anything was written.
  bool Store();
  // The row's proposal by name: the exact name first, then the best partial one.
  bool AutomapRow(VAutoMappingRow* row);
  // A record or array row's signal group by name: the exact name first, then the first partial
  // one in name order. False when none is free.
  bool AutomapGroup(VAutoMappingRow* row);
  // What the row may be mapped onto by hand, in name order: the signal groups (groups), the
  // signals of the group its whole is mapped onto (an element row), or the signals.
  std::vector<mr::com::ComPtr<mr::objsrv::IElement>> Offered(const VAutoMappingRow* row, bool groups) const;
  // Whether the signal is mapped, in the model or to a row here.
  bool IsTaken(mr::objsrv::IElement* signal) const;
  void MapSignal(VAutoMappingRow* row, const mr::com::ComPtr<mr::objsrv::IElement>& signal);
  void UnmapSignal(const mr::com::ComPtr<mr::objsrv::IElement>& signal);
  const std::vector<std::unique_ptr<VAutoMappingRow>>& Rows() const { return rows_; }
  const mr::com::ComPtr<mr::objsrv::IElement>& Project() const { return project_; }
  // "element port direction signal verdict" per row, for a look at the proposals.
  QStringList Lines() const;

 private:
  struct Named {
    QString name;
    mr::com::ComPtr<mr::objsrv::IElement> signal;
  };
  using NameMap = std::vector<Named>;  // by name, byte-wise, one entry per name
  bool FullMatch(VAutoMappingRow* row);
  bool PartialMatch(VAutoMappingRow* row);
  // Maps the row onto the signal found for it; the row and its parts count as mapped by the
  // proposal. True.
  bool MapProposed(VAutoMappingRow* row, const mr::com::ComPtr<mr::objsrv::IElement>& signal);
  void Rate(VAutoMappingRow* row);
  // The rating of a record or array row, which onto a signal group needs a signal for each part.
  void RateWhole(VAutoMappingRow* row);
  static bool MissesPartSignals(const VAutoMappingRow* row);
  NameMap MemberMap(VAutoMappingRow* row) const;
  static void Insert(NameMap* map, const QString& name, const mr::com::ComPtr<mr::objsrv::IElement>& signal);
  static const Named* Lookup(const NameMap& map, const QString& name);
  // The one signal whose name ends with the name (and is longer); null for none or several.
  static const Named* OnlyEndingWith(const NameMap& map, const QString& name);

  mr::com::ComPtr<mr::objsrv::IElement> project_;
  std::vector<std::unique_ptr<VAutoMappingRow>> rows_;
  NameMap signals_, groups_;
  // Signals mapped in the model (no row) and proposed in the dialog (their row), by key.
  std::vector<std::pair<QString, VAutoMappingRow*>> taken_;
};

class VAutoDataMappingDialog : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 3153;
  static constexpr int kList = 3154;
  // The row menu's commands.
  static constexpr int kSelectSignal = 33951, kSelectSignalGroup = 33838, kAutomapSignal = 33954,
                       kAutomapSignalGroup = 33839, kUnmap = 33952, kElementProperties = 33953;
  // The grid's columns: the last one ticks the take-over of the end-to-end protection.
  static constexpr int kProtectionColumn = 6, kTakeOverColumn = 7;
  VAutoDataMappingDialog(mr::com::ComPtr<mr::objsrv::IElement> project, QWidget* parent = nullptr);
  VAutoDataMappingDlgData& Data() { return data_; }
  VAdvancedListCtrl* List() const { return list_; }
  // The row menu's entries for the selected row, and their handler.
  bool IsCommandEnabled(int id) const;
  bool RunCommand(int id);
  // Opens the row menu at the position (global), as a right click on a row does.
  void OpenRowMenu(const QPoint& globalPosition);

 protected:
  void OnInitDialog() override;
  // The first show widens the dialog until every column shows.
  void showEvent(QShowEvent* event) override;

 private:
  void Fill();
  // The Compatibility, Signal and protection cells of every row, after a change.
  void Refresh();
  void ShowRow(int listRow, const VAutoMappingRow& r);
  void ToggleTakeOver(int listRow);
  bool SelectAndMap(VAutoMappingRow* row, bool groups);
  VAutoMappingRow* SelectedRow() const;
  VAutoDataMappingDlgData data_;
  VAdvancedListCtrl* list_ = nullptr;
  bool shown_ = false;
  // The packages that tell the ECU's same-named signals and groups apart, by key: a Signal cell's
  // tooltip names the package of its signal.
  QHash<QString, QString> clashes_;
};
