#pragma once
// The property sheets of the element kinds as this layer opens them. The sheets live above this
// layer: a sheet request names the kind's sheet and its configuration, and the program registers
// the hook that builds and runs the real sheet. A sheet the hook does not know yet runs through
// the modal runner with what it was opened for.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/object/data_item.h"
#include "core/object/dialog_config.h"
#include "core/object/neighbours/window_foundation.h"

struct VPropSheetOpenRequest {
  QString sheet;                  // the sheet's class name
  VSmartPtr<VDialogConfig> config;
  VWindowHandle parent = nullptr;
  int startPage = -1;             // -1: the configuration's or the sheet's own
  QStringList details;            // what else it is opened for, "name=value" (select=<child>)
};
// Answers the sheet's modal result, or nothing when it has no sheet of that name.
using VPropSheetHook = std::function<std::optional<int>(const VPropSheetOpenRequest&)>;
// Installs the hook and answers the previous one.
VPropSheetHook SetPropSheetHook(VPropSheetHook hook);

// The sheets of elements, chosen by kind, as the program has them; the dialogs layer registers
// the hooks with its sheet table. Without hooks no element and no kind has a sheet.
struct VElementSheetHooks {
  // An existing element's sheet (not editable: opened read-only).
  std::function<bool(VModelObject* element)> has;
  std::function<int(VModelObject* element, VWindowHandle parent, bool editable)> run;
  // A new element's sheet: whether a kind (a data type: of a category code, -1 any) has one, and
  // how to run it for a new element in a package (null: the sheet asks for one). The modal
  // result; after OK *created holds the new element (null when none was made). prepare, when
  // given, presets the new element's configuration before the sheet opens.
  std::function<bool(int kind, int category)> hasNew;
  std::function<int(int kind, int category, VModelObject* package, VWindowHandle parent,
                    mr::com::ComPtr<VModelObject>* created, const std::function<void(VDialogConfig*)>& prepare)>
      runNew;
};
// Installs the hooks and answers the previous ones.
VElementSheetHooks SetElementSheetHooks(VElementSheetHooks hooks);
bool HasElementSheet(VModelObject* element);
// The sheet's modal result; -1 when the element has none. Not editable: the sheet opens read-only.
int RunElementSheet(VModelObject* element, VWindowHandle parent, bool editable = true);
bool HasNewElementSheet(int kind, int category);
// The sheet's modal result, -1 when the kind has no sheet.
int RunNewElementSheet(int kind, int category, VModelObject* package, VWindowHandle parent,
                       mr::com::ComPtr<VModelObject>* created,
                       const std::function<void(VDialogConfig*)>& prepare = {});

// A request to open the named sheet of a kind over a configuration.
class VPropSheetRequest {
 public:
  VPropSheetRequest(QString name, const VSmartPtr<VDialogConfig>& config, VWindowHandle parent = nullptr)
      : name_(std::move(name)), config_(config), parent_(parent) {}
  virtual ~VPropSheetRequest() = default;
  // The sheet's modal result (-1 when it did not open).
  int DoModal();
  void SetStartPage(int page) { startPage_ = page; }
  int GetStartPage() const { return startPage_; }
  // What else the sheet is opened for, "name=value" (the entry to select, ...).
  void AddDetail(const QString& detail) { details_ << detail; }

 protected:
  QStringList details_;

 private:
  QString name_;
  VSmartPtr<VDialogConfig> config_;
  VWindowHandle parent_;
  int startPage_ = 0;
};
