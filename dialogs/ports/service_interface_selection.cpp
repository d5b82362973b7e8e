/*
 * Adds a third column to the plain selection dialog: for each port interface the service kind it
 * names itself, or else the modules found by matching its name against the service interface
 * templates. The constructor copies the candidate set, because the base asks for rows by index
 * only. The base fills the name and the package of a row, and CandidateRow looks the index up in
 * that copy to append the service text.
 */
#include "dialogs/ports/service_interface_selection.h"

#include "dialogs/serviceneeds/service_interface_templates.h"
#include "dialogs/serviceneeds/service_need_data.h"
#include "platform/objsrv/schema.h"
#include "util/string_resources.h"

using mr::objsrv::IElement;
using mr::objsrv::Prop;

namespace {
const QString kServiceHeading = QStringLiteral("Service");
const QString kNoModule = QStringLiteral("< none >");
}  // namespace

VDataSelectServicePortInterfacesDlg::VDataSelectServicePortInterfacesDlg(QWidget* parent,
                                                                         const VDataItemSet* interfaces,
                                                                         VSmartPtr<VDataSelectDlgConfig> config)
    : VDataItemSelectDlg(parent, interfaces, std::move(config)), interfaces_(interfaces->begin(), interfaces->end()) {}

QString VDataSelectServicePortInterfacesDlg::ModulesText(const std::set<int>& needKinds) {
  QStringList modules;
  for (int k : needKinds) {
    const QString module = need_kind::BswModuleOf(k);
    // Two need kinds may give the same module, so a module is added only when new; an empty one
    // adds nothing.
    if (!module.isEmpty() && !modules.contains(module)) modules << module;
  }
  return modules.isEmpty() ? kNoModule : modules.join(QStringLiteral(", "));
}

QString VDataSelectServicePortInterfacesDlg::ServiceText(IElement* portInterface) {
  if (!portInterface) return kNoModule;
  // An element that is no port interface has no service kind: its name alone is looked at.
  QVariant kind;
  // A failed read and a blank text both go on to the templates.
  if (SUCCEEDED(portInterface->GetProperty(Prop::ServiceKind, &kind)))
    if (const QString own = kind.toString().trimmed(); !own.isEmpty()) return own;
  QString name;
  portInterface->GetShortName(&name);
  return ModulesText(GetServiceInterfaceTemplates().GetNeedKindsOfInterface(name));
}

QString VDataSelectServicePortInterfacesDlg::ColumnSpecification() const {
  // The name and the package as the plain dialog shows them, the service after them.
  return LoadResourceString(select_dlg::kColumnsWithPackage) + u',' + kServiceHeading + QStringLiteral(",80");
}

std::optional<VSelectRow> VDataSelectServicePortInterfacesDlg::CandidateRow(int i, bool firstFilling) {
  std::optional<VSelectRow> row = VDataItemSelectDlg::CandidateRow(i, firstFilling);
  // A row the base refuses stays refused; an index outside the copy keeps the base's cells.
  if (!row || i < 0 || i >= int(interfaces_.size())) return row;
  mr::com::ComPtr<IElement> object = interfaces_[std::size_t(i)]->GetObject();
  row->cells = {row->name, row->package, ServiceText(object.Get())};
  return row;
}
