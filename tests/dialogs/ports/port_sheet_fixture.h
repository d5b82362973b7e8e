#pragma once
// What the port sheet tests share: the port prototype sheets on the lamp's and the meter's ports,
// what they read of the saved com specs, and the captions of the element sheet beside a com spec
// list.
#include <QComboBox>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>

#include "dialog_fixture.h"
#include "dialogs/constants/array_constant_dlg_data.h"
#include "dialogs/constants/constant_dlg_data.h"
#include "dialogs/constants/record_constant_dlg_data.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/ports/adapt_port_dialog.h"
#include "dialogs/ports/adapt_port_dlg_data.h"
#include "dialogs/ports/com_spec_pages.h"
#include "dialogs/ports/port_list_pages.h"
#include "dialogs/ports/port_row_commands.h"
#include "tests/dialogs/broadcast_log.h"
#include "dialogs/ports/port_sheet.h"
#include "dialogs/components/component_type_sheet.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/select_dialog.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/object/command_item.h"
#include "core/object/menu.h"
#include "platform/gui/popup_menu.h"
#include "core/object/data_manager.h"
#include "core/object/dialog_config.h"
#include "core/object/neighbours/property_dialogs.h"
#include "platform/intermediate/intermediate.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/roles.h"
#include "tests/util/output_sink.h"
#include "tests/util/screenshot.h"
#include "util/time_units.h"
#include "tests/schema_check.h"

namespace port_sheet_test {

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

// The com spec pages of the form that show a holder under the widget (only visible ones when
// asked), in the widget's order; null at either end when there is none.
struct ComSpecPagesOf {
  std::vector<VComSpecNestedPropPage*> pages;
  VComSpecNestedPropPage* First() const { return pages.empty() ? nullptr : pages.front(); }
  VComSpecNestedPropPage* Last() const { return pages.empty() ? nullptr : pages.back(); }
};
inline ComSpecPagesOf ComSpecPages(QWidget* root, int templateId, bool visible = false) {
  ComSpecPagesOf found;
  for (auto* p : root->findChildren<VComSpecNestedPropPage*>())
    if (p->TemplateId() == templateId && p->GetDlgData() && (!visible || p->isVisibleTo(root))) found.pages.push_back(p);
  return found;
}

class PortTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("ports");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("lamp.arxml"), QStringLiteral("meter.arxml")};
    DialogTest::SetUp();
    InitPropertySheets();
  }

  QString Saved(const QString& file = QStringLiteral("lamp.arxml")) { return DialogTest::Saved(file); }

  // The saved XML of a port, and its com specs as "P:TAG/element,...;R:..." (P provided, R
  // required, in file order).
  static QString PortXml(const QString& xml, const QString& name) {
    const QRegularExpression port(QStringLiteral("<(P|R|PR)-PORT-PROTOTYPE[^>]*>\\s*<SHORT-NAME>%1</SHORT-NAME>.*?</\\1-PORT-PROTOTYPE>")
                                      .arg(name),
                                  QRegularExpression::DotMatchesEverythingOption);
    return port.match(xml).captured(0);
  }
  // The file without the port's XML.
  static QString WithoutPort(const QString& file, const QString& name) { return QString(file).remove(PortXml(file, name)); }
  // When the dialog is a selection dialog: the row of the name chosen, OK (true).
  static bool ChooseInSelection(QDialog* d, const QString& name) {
    auto* select = dynamic_cast<VDataSelectDlgBase*>(d);
    if (!select) return false;
    for (int row = 0; row < select->Model().rowCount(); ++row)
      if (select->Model().Rows()[std::size_t(row)].name == name)
        select->List()->selectionModel()->select(select->Model().index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Click(d, kIdOk);
    return true;
  }
  static QString ComSpecs(const QString& portXml) {
    QStringList sides;
    for (const char* side : {"PROVIDED", "REQUIRED"}) {
      const QRegularExpression container(QStringLiteral("<%1-COM-SPECS>(.*?)</%1-COM-SPECS>").arg(QLatin1String(side)),
                                         QRegularExpression::DotMatchesEverythingOption);
      const QString inner = container.match(portXml).captured(1);
      if (inner.isEmpty()) continue;
      QStringList specs;
      const QRegularExpression spec(QStringLiteral("<([A-Z-]+-COM-SPEC)>(.*?)</\\1>"),
                                    QRegularExpression::DotMatchesEverythingOption);
      for (auto it = spec.globalMatch(inner); it.hasNext();) {
        const auto m = it.next();
        // The element the com spec is for, not its init value's constant.
        const QString ref = QRegularExpression(QStringLiteral("<(?!CONSTANT-REF)[A-Z-]+-REF DEST=\"[A-Z-]+\">([^<]+)<"))
                                .match(m.captured(2))
                                .captured(1);
        specs << m.captured(1) + QLatin1Char('/') + ref.section(u'/', -1);
      }
      sides << QLatin1String(side).left(1) + QLatin1Char(':') + specs.join(u',');
    }
    return sides.join(u';');
  }

  // End to end with a delta counter of 3, a window of 5 and checking disabled; read back as
  // "kind delta window disabled".
  static void SetEndToEnd(VComSpecTransformation* t) {
    t->SetKind(1);
    t->maxDeltaCounter.Set(3);
    t->windowSize.Set(5);
    t->endToEndCheckDisabled.Set(true);
  }
  static QString EndToEndText(VComSpecTransformation* t) {
    return QStringLiteral("%1 %2 %3 %4")
        .arg(t->Kind())
        .arg(t->maxDeltaCounter.Get())
        .arg(t->windowSize.Get())
        .arg(t->endToEndCheckDisabled.Get());
  }
  VSmartPtr<VPortPrototypeDlgData> Port(const QString& path) {
    VSmartPtr<VPortPrototypeDlgData> data(new VPortPrototypeDlgData(Item(path)));
    EXPECT_TRUE(data->Load()) << path.toStdString();
    return data;
  }
  VSmartPtr<VDataItemDlgData> Ref(const QString& path) {
    VSmartPtr<VDataItemDlgData> r(new VDataItemDlgData(Item(path)));
    EXPECT_TRUE(r->Load()) << path.toStdString();
    return r;
  }
  template <class Holder>
  static Holder* Named(const VHolderList<Holder>& list, const QString& name) {
    for (const auto& h : list)
      if (h->GetName() == name) return h.Get();
    return nullptr;
  }
  int RunSheet(const QString& path, const std::function<void(QDialog*)>& script) {
    Script(script);
    return RunPropertySheet(Find(path).Get(), -1, nullptr);
  }
  static VPortComSpecListPropPage* ListPage(QDialog* d) {
    for (QWidget* w : d->findChildren<QWidget*>())
      if (auto* page = dynamic_cast<VPortComSpecListPropPage*>(w)) return page;
    return nullptr;
  }
  // Selects the element's row on the com spec list (its rows are sorted by name).
  static void SelectElement(QDialog* d, const QString& name) {
    VPortComSpecListPropPage* page = ListPage(d);
    ASSERT_TRUE(page);
    for (int row = 0; row < page->List()->GetItemCount(); ++row)
      if (page->List()->GetItemText(row, 0) == name) {
        page->SelectRow(row);
        QApplication::processEvents();
        return;
      }
    ADD_FAILURE() << "no row " << name.toStdString();
  }
  // Shows the page with the caption and answers it.
  static QWidget* ShowTab(QDialog* d, const QString& caption) {
    QTabWidget* tabs = TabsOf(d);
    for (int i = 0; tabs && i < tabs->count(); ++i)
      if (tabs->tabText(i) == caption) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        return tabs->widget(i);
      }
    return nullptr;
  }
};

// The captions of the pages of the element sheet shown beside a com spec list.
inline QString ShownElementPages(QWidget* d) {
  for (auto* s : d->findChildren<VPortElementNestedPropSheet*>())
    if (s->GetDlgData()) {
      QStringList captions;
      for (int i = 0; i < s->GetPageCount(); ++i) captions << s->NestedPage(i)->Caption();
      return captions.join(u'|');
    }
  return {};
}
inline QString TabCaptions(QWidget* d) {
  QStringList tabs;
  for (int i = 0; TabsOf(d) && i < TabsOf(d)->count(); ++i) tabs << TabsOf(d)->tabText(i);
  return tabs.join(u'|');
}

}  // namespace port_sheet_test
