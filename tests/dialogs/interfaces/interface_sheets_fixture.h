#pragma once
// What the port interface sheet tests share: the sheets on the real object server over a
// workspace as other tools write it (the package /Interfaces split over two files, tabs, comments,
// empty elements in their short form, mode groups in explicit and in alphabetic order, an operation
// with several arguments and possible errors, a component whose ports, com specs and access points
// use the interfaces), the library nodes' and the sheets' control ids.
#include <QApplication>
#include <QMimeData>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <memory>
#include <optional>
#include <QStandardItemModel>
#include <QListWidget>
#include <QTreeView>

#include "aggregate_fixture.h"
#include "core/bo/constant_values.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/clipboard.h"
#include "core/object/data_manager.h"
#include "core/object/dnd_text.h"
#include "core/object/library_items.h"
#include "core/object/menu.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/interfaces/calibration_trigger.h"
#include "dialogs/interfaces/interface_lists.h"
#include "dialogs/interfaces/cs_interface.h"
#include "dialogs/framework/list_columns.h"
#include "dialogs/interfaces/mode_group.h"
#include "dialogs/interfaces/shared_value_text.h"
#include "dialogs/interfaces/sr_interface.h"
#include "platform/gui/popup_menu.h"
#include "platform/gui/report_list.h"
#include "platform/intermediate/intermediate.h"
#include "tests/schema_check.h"

namespace interface_sheets_test {

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

constexpr int kNodePortInterfaces = 112;
constexpr int kNodeServicePortInterfaces = 113;
constexpr int kNameEdit = 16214;
constexpr int kNewButton = 16087;
constexpr int kDeleteButton = 16089;

class InterfaceSheetsTest : public AggregateTest {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("interfaces"); }
  QStringList FixtureFiles() const override {
    return {QStringLiteral("types.arxml"), QStringLiteral("interfaces.arxml"), QStringLiteral("interfaces_more.arxml"),
            QStringLiteral("components.arxml")};
  }
  void SetUp() override {
    AggregateTest::SetUp();
    InitPropertySheets();
    // A delete of a child the components use asks whether the uses go with it: they do.
    boxes.questionDefault = IDYES;
  }

  // The widget with the control id that the user sees now (pages share ids).
  template <class W = QWidget>
  static W* Shown(QWidget* d, int id) {
    for (W* w : d->findChildren<W*>(QString::number(id)))
      if (w->isVisible()) return w;
    return nullptr;
  }
  static void TypeShown(QWidget* d, int id, const QString& text) {
    auto* e = Shown<QLineEdit>(d, id);
    ASSERT_TRUE(e) << id;
    e->selectAll();
    e->insert(text);
  }
  // The boxes other than the question whether the uses of a deleted child go with it.
  static QStringList Refusals(const QStringList& texts) {
    QStringList out;
    for (const QString& t : texts)
      if (!t.endsWith(QLatin1String("Delete these uses with it?"))) out << t;
    return out;
  }
  static void ClickShown(QWidget* d, int id) {
    auto* b = Shown<QAbstractButton>(d, id);
    ASSERT_TRUE(b) << id;
    ASSERT_TRUE(b->isEnabled()) << id;
    b->click();
  }
  // The list pages' New shares its id with the data type's Properties button of the child page:
  // the button is told by its text as well.
  static void ClickList(QWidget* d, int id) {
    for (QAbstractButton* b : d->findChildren<QAbstractButton*>(QString::number(id)))
      if (b->isVisible() && (b->text() == "New" || b->text() == "Delete" || b->text() == "Copy")) {
        ASSERT_TRUE(b->isEnabled()) << id;
        b->click();
        return;
      }
    FAIL() << "no list button " << id;
  }
  static void ShowPage(QDialog* d, int index) {
    TabsOf(d)->setCurrentIndex(index);
    QApplication::processEvents();
  }
  static QStringList Rows(VPrototypeListPage* page) {
    QStringList rows;
    for (int r = 0; page && r < page->List()->GetItemCount(); ++r) rows << page->List()->GetItemText(r, 0);
    return rows;
  }
  // MR_SCREENSHOT_DIR keeps a picture of the dialog, to look at.
  static void Snapshot(QDialog* d, const QString& name) {
    if (const QByteArray folder = qgetenv("MR_SCREENSHOT_DIR"); !folder.isEmpty()) {
      QApplication::processEvents();
      d->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
    }
  }
  int OpenSheet(const QString& path) { return RunPropertySheet(Find(path).Get(), -1, nullptr); }

  // The entries of a list's context menu as it opens now ("text" or "(text)" when disabled, "-"
  // for a separator); the entry named run is triggered.
  // The list's context menu as a right click on it opens it (on the first selected row, else below
  // the rows): each entry's text, "(text)" for a disabled one, "-" for a separator; runs the
  // entry whose text (up to its tab) is `run`; {"no menu"} when none opens.
  static QStringList RunMenu(QAbstractItemView* view, const QString& run = {}) {
    QStringList entries;
    bool opened = false;
    const VPopupMenuRunner previous = SetPopupMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
      opened = true;
      QAction* chosen = nullptr;
      for (QAction* a : menu->actions()) {
        entries << (a->isSeparator() ? QStringLiteral("-") : a->isEnabled() ? a->text() : "(" + a->text() + ")");
        if (!a->isSeparator() && a->isEnabled() && !run.isEmpty() && a->text().section(u'\t', 0, 0) == run) chosen = a;
      }
      return chosen;
    });
    QPoint at(4, view->viewport()->height() - 4);
    const QModelIndexList rows = view->selectionModel() ? view->selectionModel()->selectedRows() : QModelIndexList();
    if (!rows.isEmpty()) at = view->visualRect(rows.front()).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    SetPopupMenuRunner(previous);
    return opened ? entries : QStringList{"no menu"};
  }
  // The texts of a grid's first column.
  static QStringList GridRows(QTreeView* grid) {
    QStringList rows;
    for (int r = 0; grid && r < grid->model()->rowCount(); ++r) rows << grid->model()->index(r, 0).data().toString();
    return rows;
  }
  // The command ids of a button's menu, 0 for a separator.
  static std::vector<unsigned> MenuCommands(QWidget* d, int buttonId) {
    std::vector<unsigned> ids;
    auto* button = Shown<QPushButton>(d, buttonId);
    if (!button || !button->menu()) return ids;
    for (QAction* a : button->menu()->actions()) ids.push_back(a->isSeparator() ? 0 : a->data().toUInt());
    return ids;
  }

  QString FileText(const QString& file) const {
    QFile f(dir.filePath(file));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  QString AllFiles() const {
    QString all;
    for (const QString& f : FixtureFiles()) all += FileText(f);
    return all;
  }
  QString ValueOf(const QString& path) {
    ComPtr<IElement> e = Find(path);
    if (!e) return QStringLiteral("<none>");
    QVariant v;
    e->GetProperty(Prop::Value, &v);
    return v.isNull() ? QString() : v.toString();
  }
};

}  // namespace interface_sheets_test
