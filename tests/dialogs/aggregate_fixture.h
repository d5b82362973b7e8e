#pragma once
// What the array, record, axis and characteristic table sheet tests share: the workspace with
// the aggregate types (arrays of records, records with nested arrays, shared axes, curves and
// maps; the package /Types repeated in three files), a script that works the sheet under test
// and answers the selection dialogs it opens, and helpers that read the model.
#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <deque>

#include "dialog_fixture.h"
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/framework/child_list_page.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/objsrv/roles.h"
#include "tests/schema_check.h"

class AggregateTest : public DialogTest {
 protected:
  QStringList FixtureFiles() const override {
    return {QStringLiteral("units.arxml"), QStringLiteral("types.arxml"), QStringLiteral("aggregates.arxml")};
  }

  // Works every modal dialog: a selection dialog records its rows and takes the next pick (the
  // row's name; "<None>" for no element; an empty pick cancels); any other dialog gets the next
  // sheet step (none left: Cancel).
  void Play(std::deque<std::function<void(QDialog*)>> steps) {
    steps_ = std::move(steps);
    Script([this](QDialog* d) {
      if (auto* select = dynamic_cast<VDataSelectDlgBase*>(d)) {
        offered.clear();
        preselected.clear();
        const QItemSelectionModel* selection = select->List()->selectionModel();
        for (int row = 0; row < select->Model().rowCount(); ++row) {
          offered << select->Model().Rows()[std::size_t(row)].name;
          if (selection->isRowSelected(row, {})) preselected << offered.last();
        }
        const QString pick = picks.empty() ? QString() : picks.front();
        if (!picks.empty()) picks.pop_front();
        const int row = int(offered.indexOf(pick));
        if (pick.isEmpty() || row < 0) {
          Click(d, kIdCancel);
          return;
        }
        select->List()->selectionModel()->select(select->Model().index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Click(d, kIdOk);
        return;
      }
      if (steps_.empty()) {
        Click(d, kIdCancel);
        return;
      }
      auto step = std::move(steps_.front());
      steps_.pop_front();
      step(d);
    });
  }

  // Triggers the entry of a button's menu (the entry's object name is its command id).
  static void Choose(QWidget* d, int buttonId, int command) {
    auto* button = d->findChild<QPushButton*>(QString::number(buttonId));
    ASSERT_TRUE(button && button->menu()) << buttonId;
    QAction* action = button->menu()->findChild<QAction*>(QString::number(command));
    ASSERT_TRUE(action) << command;
    action->trigger();
  }
  static QComboBox* ComboOf(QWidget* d, int id) { return d->findChild<QComboBox*>(QString::number(id)); }
  static bool Enabled(QWidget* d, int id) {
    QWidget* w = d->findChild<QWidget*>(QString::number(id));
    return w && w->isEnabled() && !(qobject_cast<QLineEdit*>(w) && qobject_cast<QLineEdit*>(w)->isReadOnly());
  }

  int IntOf(mr::objsrv::IElement* e, mr::objsrv::Prop p) {
    QVariant v;
    e->GetProperty(p, &v);
    return v.isNull() ? -1 : v.toInt();
  }
  QString RefOf(mr::objsrv::IElement* e, mr::objsrv::Prop p) {
    QString path;
    e->GetReferencePath(p, &path);
    return path;
  }
  // The children of a kind, by short name, in model order.
  QStringList ChildNames(mr::objsrv::IElement* e, int kind) {
    QStringList names;
    mr::com::ComPtr<mr::objsrv::ICollection> c;
    e->GetChildrenOfKind(kind, &c);
    int n = 0;
    if (c) c->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      mr::com::ComPtr<mr::objsrv::IElement> x;
      c->GetItem(i, &x);
      names << mr::objsrv::NameOf(x.Get());
    }
    return names;
  }
  mr::com::ComPtr<mr::objsrv::IElement> Child(mr::objsrv::IElement* e, int kind, int position) {
    mr::com::ComPtr<mr::objsrv::ICollection> c;
    e->GetChildrenOfKind(kind, &c);
    mr::com::ComPtr<mr::objsrv::IElement> x;
    if (c) c->GetItem(position, &x);
    return x;
  }
  // Saves the workspace and opens it again from its files.
  void Reopen() {
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    ASSERT_EQ(t.Root()->Close(0), S_OK);
    ASSERT_EQ(t.Root()->Open(dir.filePath(QStringLiteral("W.mcf")), QString(), 0), S_OK)
        << mr::com::TakeErrorInfo().description.toStdString();
    GetDataManager()->SetModel(mr::com::ComPtr<mr::objsrv::IModel>(t.Root()));
  }
  VSmartPtr<VDialogConfig> TypeConfig(const char* path) {
    VSmartPtr<VDialogConfig> c(new VDataTypeDlgConfig);
    if (path) c->SetObject(Item(path));
    return c;
  }
  // The list page of children the user sees.
  static VPrototypeListPage* ShownList(QDialog* d) {
    for (QWidget* w : d->findChildren<QWidget*>())
      if (auto* page = dynamic_cast<VPrototypeListPage*>(w); page && page->isVisible()) return page;
    return nullptr;
  }
  // Selects the child as the user does: the list asks before it lets go of the shown child.
  static bool SelectChild(QDialog* d, const QString& name) {
    VPrototypeListPage* page = ShownList(d);
    if (!page) return false;
    const int row = page->RowOf(name);
    if (row < 0 || !page->CanChangeSelection(page->List()->GetFirstSelectedRow(), row)) return false;
    agg::SelectOnly(page->List(), row);
    page->SelectionChanged();
    return true;
  }
  VSmartPtr<VDialogConfig> NewTypeConfig(const char* package) {
    VSmartPtr<VDialogConfig> c(new VDataTypeDlgConfig);
    c->SetPackage(Item(package));
    return c;
  }


 public:
  // The rows the selection dialog shall pick, and what the last one offered and preselected.
  std::deque<QString> picks;
  QStringList offered, preselected;

 private:
  std::deque<std::function<void(QDialog*)>> steps_;
};
