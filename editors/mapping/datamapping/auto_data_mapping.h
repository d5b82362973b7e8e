#pragma once
// The automatic data mapping of an ECU project ("Automap DEPs/Triggers of ECU"): one row per
// data element and trigger of the project's ports that is not mapped yet (a record or array with
// a row per part below it), a proposed signal or signal group for each by name, rated "full",
// "partial name", "types incompatible" or "none"; the user may clear a proposal; OK writes the
// proposals as data mappings, in one change set.
#include <QString>
#include <memory>
#include <vector>

#include "dialogs/framework/table_dialog.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/model_service.h"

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
  void MapSignal(VAutoMappingRow* row, const mr::com::ComPtr<mr::objsrv::IElement>& signal);
  void UnmapSignal(const mr::com::ComPtr<mr::objsrv::IElement>& signal);
  const std::vector<std::unique_ptr<VAutoMappingRow>>& Rows() const { return rows_; }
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
  bool IsTaken(mr::objsrv::IElement* signal) const;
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
  static constexpr int kAutomapSignal = 33954, kUnmap = 33952;
  VAutoDataMappingDialog(mr::com::ComPtr<mr::objsrv::IElement> project, QWidget* parent = nullptr);
  VAutoDataMappingDlgData& Data() { return data_; }
  VAdvancedListCtrl* List() const { return list_; }

 protected:
  void OnInitDialog() override;

 private:
  void Fill();
  VAutoMappingRow* SelectedRow() const;
  VAutoDataMappingDlgData data_;
  VAdvancedListCtrl* list_ = nullptr;
};
