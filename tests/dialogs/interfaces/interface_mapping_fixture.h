#pragma once
// What the port interface mapping tests share: the mapping set sheet on the real object server,
// over a workspace as other tools write it (the set beside the interfaces in their package, in a
// file of its own with CRLF line ends and two-space indents, its mapping naming no interfaces), and
// the saved mapping as the file has it.
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <functional>

#include "aggregate_fixture.h"
#include "core/object/dialog_config.h"
#include "dialogs/registry/element_sheets.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/model_service_access.h"
#include "platform/objsrv/check.h"
#include "dialogs/connectors/port_connector_sheet.h"
#include "dialogs/interfaces/interface_mapping.h"
#include "dialogs/interfaces/texttable_mapping.h"
#include "platform/gui/report_list.h"
#include "tests/schema_check.h"

namespace interface_mapping_test {

using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;
namespace ctl = interface_mapping_ctl;

class InterfaceMappingTest : public AggregateTest {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("interface_mappings"); }
  QStringList FixtureFiles() const override {
    return {QStringLiteral("interfaces.arxml"), QStringLiteral("mappings.arxml"), QStringLiteral("cabin.arxml"),
            QStringLiteral("kinds.arxml")};
  }
  void SetUp() override {
    AggregateTest::SetUp();
    InitPropertySheets();
  }

  template <class W = QWidget>
  static W* Shown(QWidget* d, int id) {
    for (W* w : d->findChildren<W*>(QString::number(id)))
      if (w->isVisible()) return w;
    return nullptr;
  }
  static void ClickShown(QWidget* d, int id) {
    auto* b = Shown<QAbstractButton>(d, id);
    ASSERT_TRUE(b) << id;
    ASSERT_TRUE(b->isEnabled()) << id;
    b->click();
  }
  static void TypeShown(QWidget* d, int id, const QString& text) {
    auto* e = Shown<QLineEdit>(d, id);
    ASSERT_TRUE(e) << id;
    e->selectAll();
    e->insert(text);
  }
  static void ShowPage(QDialog* d, int index) {
    TabsOf(d)->setCurrentIndex(index);
    QApplication::processEvents();
  }
  static void ClickNew(QDialog* d) {
    for (QAbstractButton* b : d->findChildren<QAbstractButton*>(QString::number(VPrototypeListPage::kNew)))
      if (b->isVisible() && b->text() == "New") return b->click();
    FAIL() << "no New";
  }
  // The page of the first (second) view of the element pairs.
  static VVariableParameterMappinPropPage* PageOf(QDialog* d, bool firstView = true) {
    auto* sheet = dynamic_cast<VVariableParameterMappingPropSheet*>(d);
    return sheet ? sheet->Page(firstView) : nullptr;
  }
  // Works the first view of the element pairs: picks the elements of the two trees (by their
  // place in their interfaces) and presses Map.
  static void MapRows(QDialog* d, int firstRow, int secondRow) {
    VVariableParameterMappinPropPage* page = PageOf(d);
    ASSERT_TRUE(page);
    page->Select(true, firstRow);
    page->Select(false, secondRow);
    page->findChild<QAbstractButton*>(QString::number(ctl::kMap))->click();
  }
  // The elements of a tree of the page, as "Element.record.element".
  static QStringList Elements(VVariableParameterMappinPropPage* page, bool leftTree) {
    QStringList out;
    for (const VPairedItem& item : leftTree ? page->LeftItems() : page->RightItems())
      out << VPortInterfaceMappingDlgData::ItemText(item);
    return out;
  }
  // Each element of the left tree with what it is mapped to ("Element=Partner").
  static QStringList LeftRows(QDialog* d, bool firstView = true) {
    QStringList rows;
    VVariableParameterMappinPropPage* page = PageOf(d, firstView);
    if (!page) return rows;
    page->RefreshTrees();
    const QStringList elements = Elements(page, true);
    for (int i = 0; i < elements.size(); ++i)
      if (QTreeWidgetItem* entry = page->EntryOf(true, i)) rows << elements[i] + "=" + entry->text(1);
    return rows;
  }
  // MR_SCREENSHOT_DIR keeps a picture of the dialog, to look at.
  static void Snapshot(QWidget* d, const QString& name) {
    if (const QByteArray folder = qgetenv("MR_SCREENSHOT_DIR"); !folder.isEmpty()) {
      QApplication::processEvents();
      d->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
    }
  }
  QByteArray FileBytes(const QString& name) {
    QFile f(dir.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  int OpenSet(const char* name = "SpeedMaps") {
    return RunPropertySheet(Find(QStringLiteral("/Body/Interfaces/") + name).Get(), -1, nullptr);
  }
  int OpenConnector(const char* name = "SensorToDisplay") {
    return RunPropertySheet(Find(QStringLiteral("/Body/Swcs/Cabin/") + name).Get(), -1, nullptr);
  }
  void MakeDefaultSet(const QString& path) {
    int refused = 0;
    ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultMappingSets, kOptDefaultPortInterfaceMappingSet, path, &refused), S_OK);
  }
};

// The saved mapping as the file has it: the tags from its name to the end of its data mappings.
inline QString MappingText(const QString& file, const QString& name) {
  const int start = int(file.indexOf("<SHORT-NAME>" + name + "</SHORT-NAME>"));
  if (start < 0) return {};
  const int end = int(file.indexOf("</DATA-MAPPINGS>", start));
  return end < 0 ? file.mid(start) : file.mid(start, end - start);
}

}  // namespace interface_mapping_test
