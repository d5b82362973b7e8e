// A new inter-runnable variable in the component type's table, typed and left as a user does:
// "New", the name typed into the sheet beside the list (every key reaches the name), "..." beside
// its Data Type opens the chooser, the chosen type keeps the row selected; left untyped, the
// refusal comes once when the user leaves the row or saves, with the focus on the Data Type.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "tests/editors/component_tables/type_editor.h"
#include "app/application.h"
#include "app/remote_control.h"
#include "core/object/data_manager.h"
#include "design_program/program_editors.h"
#include "dialogs/framework/nested_sheet.h"
#include "dialogs/framework/select_dialog.h"
#include "dialogs/runnables/runnable_data.h"
#include "dialogs/runnables/runnable_sheets.h"
#include "editors/component_tables/cte_table_views.h"
#include "editors/component_type/cte_views.h"
#include "platform/gui/resizing_windows.h"
#include "platform/intermediate/main_window.h"
#include "tests/app/app_fixture.h"
#include "tests/schema_check.h"
#include "tests/util/scripted_runner.h"
#include "ui/editor_frame.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;

namespace untyped_variable_test {

constexpr int kViewRunnables = 5, kViewVariables = 7;
constexpr int kNewButton = 16087, kOkButton = 1;
const QString kType = type_editor::kDemoType;
const QString kBehaviour = u"/Demo/ComponentTypes/LightControl/LightControl_Behavior/"_qs;

void Settle() { QApplication::processEvents(); }

class UntypedVariableTest : public type_editor::DemoTypeEditorTest {
 protected:
  void SetUp() override {
    DemoTypeEditorTest::SetUp();
    if (HasFatalFailure()) return;
    app_.MainWindow()->activateWindow();
    Settle();
    view_ = type_editor::SwitchStrip<VCTETableView>(app_, *rc_, kType, kViewVariables);
    ASSERT_TRUE(view_);
  }
  ComPtr<IElement> Element(const QString& path) {
    ComPtr<IElement> e;
    if (ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel()) model->FindByPath(path, &e);
    return e;
  }
  template <class T = QWidget>
  T* Control(int id) const {
    VMerovanDataNestedPropSheet* sheet = view_->GetCurrentNestedSheet();
    return sheet ? sheet->findChild<T*>(QString::number(id)) : nullptr;
  }
  // The element of the sheet beside the list: the selected row's.
  QString ShownName() const {
    VMerovanDataNestedPropSheet* sheet = view_->GetCurrentNestedSheet();
    return sheet && sheet->GetDlgData() ? sheet->GetDlgData()->GetName() : QString();
  }
  QString FocusName() const {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
  }
  // "New" of the table, then the name typed as keys into the field that has the focus.
  void NewNamed(const QString& name) {
    auto* button = view_->findChild<QAbstractButton*>(QString::number(kNewButton));
    ASSERT_TRUE(button && button->isEnabled());
    button->click();
    Settle();
    ASSERT_EQ(FocusName(), QString::number(runnable_ctl::kNameEdit)) << "the new element's name takes the keys";
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focus, name);
    Settle();
  }

  // "..." beside the Data Type, and the chooser's answer: the named type, or Cancel (empty).
  // The names the chooser offered.
  QStringList ChooseType(const QString& type) {
    QStringList offered;
    SetModalDialogRunner([&](QDialog* d) {
      auto* select = dynamic_cast<VDataSelectDlgBase*>(d);
      if (!select) return int(QDialog::Rejected);
      for (int row = 0; row < select->Model().rowCount(); ++row) offered << select->Model().Rows()[std::size_t(row)].name;
      const int row = int(offered.indexOf(type));
      if (row < 0) return int(QDialog::Rejected);
      select->List()->selectionModel()->select(select->Model().index(row, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      d->findChild<QPushButton*>(QString::number(kOkButton))->click();
      return d->result();
    });
    auto* dots = Control<QAbstractButton>(runnable_page::kSelectDataType);
    EXPECT_TRUE(dots && dots->isEnabled());
    if (dots) dots->click();
    SetModalDialogRunner({});
    Settle();
    return offered;
  }

  VCTETableView* view_ = nullptr;
};

TEST_F(UntypedVariableTest, TheNameTakesEveryKeyAndTheChooserOpensFromTheDots) {
  NewNamed(u"IrvLevel"_qs);
  EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();
  auto* name = Control<QLineEdit>(runnable_ctl::kNameEdit);
  ASSERT_TRUE(name);
  EXPECT_EQ(name->text(), u"IrvLevel"_qs);
  EXPECT_EQ(FocusName(), QString::number(runnable_ctl::kNameEdit));
  // Focus goes to the Data Type field and the "..." beside it, as Tab takes it: nothing is said.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  Settle();
  EXPECT_EQ(FocusName(), QString::number(runnable_ctl::kDataTypeEdit));
  EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();
  EXPECT_TRUE(Element(kBehaviour + u"IrvLevel"_qs)) << "the name is stored whole";
  // "..." opens the chooser; the type chosen there is the variable's, and its row stays selected.
  const QStringList offered = ChooseType(u"Percent"_qs);
  EXPECT_TRUE(offered.contains(u"Percent"_qs)) << offered.join(u' ').toStdString();
  EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();
  ASSERT_TRUE(Control<QLineEdit>(runnable_ctl::kDataTypeEdit));
  EXPECT_TRUE(Control<QLineEdit>(runnable_ctl::kDataTypeEdit)->text().contains(u"Percent"_qs));
  EXPECT_EQ(ShownName(), u"IrvLevel"_qs);
  // Now typed, the row is left without a word, and the save writes a valid file.
  ASSERT_TRUE(view_->SelectRow(u"IrvTargetLevel"_qs));
  Settle();
  EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();
  ComPtr<IElement> type, made = Element(kBehaviour + u"IrvLevel"_qs);
  ASSERT_TRUE(made);
  ASSERT_EQ(made->GetReference(mr::objsrv::Prop::DataType, &type), S_OK);
  EXPECT_TRUE(type);
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
}

TEST_F(UntypedVariableTest, LeftUntypedTheRefusalComesOnceOnLeavingTheRowOrSaving) {
  const struct {
    const char* name;
    bool save;
  } cases[] = {{"leaving the row", false}, {"saving", true}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString variable = QStringLiteral("IrvUntyped%1").arg(n++);
    runner_.texts.clear();
    NewNamed(variable);
    EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();
    if (c.save) {
      app_.SaveWorkspace(false);
    } else {
      EXPECT_FALSE(view_->SelectRow(u"IrvTargetLevel"_qs)) << "the row keeps the user";
    }
    Settle();
    ASSERT_EQ(runner_.texts.size(), 1) << runner_.Firsts().toStdString();
    EXPECT_TRUE(runner_.texts.front().contains(u"The inter-runnable variable '"_qs + variable + u"' has no data type"_qs))
        << runner_.texts.front().toStdString();
    EXPECT_EQ(FocusName(), QString::number(runnable_ctl::kDataTypeEdit));
    EXPECT_EQ(ShownName(), variable);
    // The "..." the refusal points at opens the chooser, not the refusal again; the type chosen
    // lets the user go.
    EXPECT_TRUE(ChooseType(u"Percent"_qs).contains(u"Percent"_qs));
    EXPECT_EQ(runner_.texts.size(), 1) << runner_.Firsts().toStdString();
    EXPECT_TRUE(view_->SelectRow(u"IrvTargetLevel"_qs));
    Settle();
    EXPECT_EQ(runner_.texts.size(), 1) << runner_.Firsts().toStdString();
  }
}

// The keys of the tables: Ctrl+C and Ctrl+V in the list copy the selected row as the row menu's
// Copy and Paste do; Tab and Shift+Tab leave the runnable's Triggers table for the controls
// beside it, so that "Add..." is reached without a mouse.
TEST_F(UntypedVariableTest, CtrlCCtrlVCopyARowAndTabLeavesTheTriggersTable) {
  ASSERT_TRUE(view_->SelectRow(u"IrvTargetLevel"_qs));
  Settle();
  const int rows = int(view_->RowNames().size());
  QWidget* list = view_->findChild<QWidget*>(u"8535"_qs);
  ASSERT_TRUE(list);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(int(view_->RowNames().size()), rows + 1) << view_->RowNames().join(u' ').toStdString();
  EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();

  view_ = type_editor::SwitchStrip<VCTETableView>(app_, *rc_, kType, kViewRunnables);
  ASSERT_TRUE(view_);
  ASSERT_FALSE(view_->RowNames().isEmpty());
  ASSERT_TRUE(view_->SelectRow(view_->RowNames().front()));
  Settle();
  // The Triggers page in front, its table the one shown.
  QWidget* triggers = nullptr;
  for (QWidget* w : view_->GetCurrentNestedSheet()->findChildren<QWidget*>(QString::number(runnable_page::kList)))
    if (w->isVisible()) triggers = w;
  ASSERT_TRUE(triggers);
  triggers->setFocus();
  Settle();
  ASSERT_EQ(QApplication::focusWidget(), triggers);
  QTest::keyClick(triggers, Qt::Key_Tab);
  Settle();
  EXPECT_NE(QApplication::focusWidget(), triggers) << "Tab leaves the table";
  // Tab after Tab from the table comes to "Add...", and Shift+Tab back into the table.
  QStringList walked;
  for (int i = 0; i < 16 && FocusName() != QString::number(runnable_page::kAdd); ++i) {
    walked << FocusName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    Settle();
  }
  EXPECT_EQ(FocusName(), QString::number(runnable_page::kAdd)) << walked.join(u' ').toStdString();
  for (int i = 0; i < 16 && QApplication::focusWidget() != triggers; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    Settle();
  }
  EXPECT_EQ(QApplication::focusWidget(), triggers);
}

// While a new variable is still untyped, the library tree opens its component type as ever: the
// type's row, clicked and expanded by key and by its arrow, lists its entries with the new
// variable, and nothing is said (the refusal waits for the row to be left or the save).
TEST_F(UntypedVariableTest, TheLibraryTreeExpandsTheTypeWhileAVariableIsUntyped) {
  constexpr int kComponentTypes = 100;
  NewNamed(u"IrvUntypedTree"_qs);
  ASSERT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();
  mr::intermediate::VIntermediateMainWindow* window = app_.MainWindow();
  QTreeView* tree = window->LibraryView();
  const QModelIndex row = LibraryRow(window, kComponentTypes, kType);
  ASSERT_TRUE(row.isValid());
  tree->scrollTo(row);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(row).center());
  Settle();
  EXPECT_EQ(QApplication::focusWidget(), tree);
  EXPECT_EQ(tree->currentIndex(), row);
  auto entries = [&] {
    QStringList out;
    for (int i = 0; i < tree->model()->rowCount(row); ++i) out << tree->model()->index(i, 0, row).data().toString();
    return out;
  };
  QTest::keyClick(tree, Qt::Key_Right);
  Settle();
  EXPECT_TRUE(tree->isExpanded(row));
  EXPECT_TRUE(entries().contains(u"IrvUntypedTree"_qs)) << entries().join(u' ').toStdString();
  QTest::keyClick(tree, Qt::Key_Left);
  Settle();
  EXPECT_FALSE(tree->isExpanded(row));
  // The arrow left of the row, as the mouse opens it.
  const QRect at = tree->visualRect(row);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(at.left() - tree->indentation() / 2, at.center().y()));
  Settle();
  EXPECT_TRUE(tree->isExpanded(row));
  EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();
  // The variable is still the sheet's, untyped, and still refused when its row is left.
  EXPECT_EQ(ShownName(), u"IrvUntypedTree"_qs);
  EXPECT_FALSE(view_->SelectRow(u"IrvTargetLevel"_qs));
  EXPECT_EQ(runner_.texts.size(), 1) << runner_.Firsts().toStdString();
}

}  // namespace untyped_variable_test
