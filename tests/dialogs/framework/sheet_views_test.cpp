// Editor views that embed property sheets, on the real object server: a property view over a unit
// fills its sheet from the model, stores an edit at once, follows what the model changes and
// routes commands to the sheet; a table view lists the units of a package and edits the selected
// one's description in its nested sheet.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "dialog_fixture.h"
#include "dialogs/framework/description_page.h"
#include "dialogs/framework/sheet_views.h"
#include "dialogs/units/unit_sheet.h"
#include "platform/objsrv/change_set_scope.h"
#include "ui/editor_doc.h"
#include "units_data.h"

using mr::objsrv::Prop;
using PSheetViews = VUnitPropPage;

namespace {

// A unit sheet that records the commands it gets.
class RecordingUnitSheet : public VUnitPropSheet {
 public:
  using VUnitPropSheet::VUnitPropSheet;
  QList<std::pair<int, int>> commands;
  bool OnCmdMsg(int id, int code) override {
    commands.append({id, code});
    return true;
  }
};

class UnitPropertyView : public VDlgPropertyView {
 public:
  int created = 0;

 protected:
  VMerovanDataPropSheet* CreateItemSheet(const VSmartPtr<VDataItem>& item) override {
    ++created;
    VSmartPtr<VDialogConfig> config(new VUnitDlgConfig);
    config->SetObject(item);
    return new RecordingUnitSheet(config);
  }
};

// Shows the view as the frame does: active, then its initial update.
template <class View>
void Open(View& view) {
  view.resize(520, 420);
  view.show();
  QApplication::setActiveWindow(&view);
  view.SetActive(true);
  view.OnInitialUpdate();
  QApplication::processEvents();
}

class SheetViewTest : public DialogTest {
 protected:
  QLineEdit* Edit(QWidget* view, int id) { return view->findChild<QLineEdit*>(QString::number(id)); }
  // Changes the element as another window would: one change set.
  void SetInModel(const char* path, Prop prop, const QVariant& value) {
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_EQ(Find(path)->SetProperty(prop, value), S_OK);
    ASSERT_EQ(set.Commit(), S_OK);
  }
};

TEST_F(SheetViewTest, PropertyViewShowsTheUnitOfItsEditorAndFollowsTheModel) {
  UnitPropertyView view;
  VEditorDoc doc;
  doc.SetBusinessObject(Find("/Types/Units/KmPerHour"));
  VCreateContext context;
  context.currentDocument = &doc;
  view.SetCreateContext(&context);
  Open(view);
  // The first fill: the sheet of the document's element, its values from the model.
  ASSERT_EQ(view.GetSheetCount(), 2);
  EXPECT_EQ(view.GetCurrentSheetIndex(), 1);
  EXPECT_EQ(view.created, 1);
  VMerovanDataPropSheet* sheet = view.GetCurrentSheet();
  ASSERT_TRUE(sheet->isVisible());
  EXPECT_FALSE(view.GetSheet(0)->isVisible());
  ASSERT_NE(Edit(&view, PSheetViews::kNameEdit), nullptr);
  EXPECT_EQ(Edit(&view, PSheetViews::kNameEdit)->text(), "KmPerHour");
  EXPECT_EQ(Edit(&view, PSheetViews::kDisplayNameEdit)->text(), "km/h");
  EXPECT_EQ(Edit(&view, PSheetViews::kFactorEdit)->text(), "3.6");
  // An embedded sheet shows no buttons of its own, and Escape does not close it.
  for (int id : {kIdOk, kIdCancel, kIdApplyNow})
    if (QPushButton* b = sheet->Button(id)) { EXPECT_FALSE(b->isVisibleTo(sheet)) << id; }
  QTest::keyClick(Edit(&view, PSheetViews::kNameEdit), Qt::Key_Escape);
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_TRUE(view.IsShowingItem(Item("/Types/Units/KmPerHour").Get()));
  EXPECT_FALSE(view.IsShowingItem(Item("/Types/Units/Volt").Get()));

  // An edit is stored at once; the store does not write the edit over while the user types.
  ResetEvents();
  Retype(&view, PSheetViews::kDisplayNameEdit, "kph");
  EXPECT_EQ(TextOf(Find("/Types/Units/KmPerHour").Get(), Prop::DisplayName), "kph");
  EXPECT_EQ(Edit(&view, PSheetViews::kDisplayNameEdit)->text(), "kph");
  EXPECT_EQ(Edit(&view, PSheetViews::kDisplayNameEdit)->cursorPosition(), 3);
  EXPECT_GE(events->batches, 1);

  // What another window changes shows in the sheet.
  SetInModel("/Types/Units/KmPerHour", Prop::DisplayName, "mph");
  EXPECT_EQ(Edit(&view, PSheetViews::kDisplayNameEdit)->text(), "mph");
  SetInModel("/Types/Units/KmPerHour", Prop::Factor, 2.25);
  EXPECT_EQ(Edit(&view, PSheetViews::kFactorEdit)->text(), "2.25");
  // A change of another unit leaves the sheet alone.
  Edit(&view, PSheetViews::kDisplayNameEdit)->setText("unsaved");
  SetInModel("/Types/Units/Volt", Prop::DisplayName, "Volts");
  EXPECT_EQ(Edit(&view, PSheetViews::kDisplayNameEdit)->text(), "unsaved");
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
}

TEST_F(SheetViewTest, PropertyViewShowsThePlaceholderWhenItsElementGoes) {
  UnitPropertyView view;
  Open(view);
  // Without an editor document: the placeholder sheet.
  EXPECT_EQ(view.GetCurrentSheetIndex(), 0);
  ASSERT_TRUE(view.GetCurrentSheet()->isVisible());
  auto* text = view.GetCurrentSheet()->findChild<QLabel*>("10592");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "No properties available");
  EXPECT_FALSE(view.GetCurrentSheetData());

  view.ShowItem(Item("/Types/Units/Volt"));
  ASSERT_EQ(view.GetCurrentSheetIndex(), 1);
  EXPECT_EQ(Edit(&view, PSheetViews::kNameEdit)->text(), "Volt");
  {
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_EQ(Find("/Types/Units/Volt")->Delete(), S_OK);
    ASSERT_EQ(set.Commit(), S_OK);
  }
  QApplication::processEvents();
  EXPECT_EQ(view.GetCurrentSheetIndex(), 0);
  EXPECT_EQ(view.GetSheetCount(), 1);
  EXPECT_TRUE(view.GetCurrentSheet()->isVisible());
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
}

TEST_F(SheetViewTest, PropertyViewRoutesCommandsToItsSheetAndKeepsItOnThePlaceholder) {
  UnitPropertyView view;
  Open(view);
  view.ShowItem(Item("/Types/Units/KmPerHour"));
  auto* sheet = static_cast<RecordingUnitSheet*>(view.GetCurrentSheet());
  EXPECT_TRUE(view.OnCmdMsg(int(cmd::kCopy), -1));
  EXPECT_TRUE(view.OnCmdMsg(int(cmd::kCopy), 0));
  EXPECT_EQ(sheet->commands, (QList<std::pair<int, int>>{{int(cmd::kCopy), -1}, {int(cmd::kCopy), 0}}));

  // The sheet lies 8 pixels left of and 6 above the placeholder, 16 wider and 14 higher; also
  // after a resize.
  for (QSize size : {QSize(520, 420), QSize(700, 300), QSize(400, 500)}) {
    view.resize(size);
    QApplication::processEvents();
    const QWidget* p = view.SheetPlaceholder();
    const QRect r(p->mapTo(&view, QPoint(0, 0)), p->size());
    EXPECT_EQ(sheet->geometry(), r.adjusted(-8, -6, 8, 8)) << size.width();
    EXPECT_EQ(sheet->geometry(), view.rect()) << size.width();
  }
  // Out-of-range indexes give the placeholder.
  view.SetCurrentSheetIndex(7);
  EXPECT_EQ(view.GetCurrentSheetIndex(), 0);
  EXPECT_FALSE(sheet->isVisible());
}

// ---- table view ----

using NestedDescription = VDescriptionPropPage<VMerovanDataNestedPropPage>;

class ViewUnitSheet : public VMerovanDataNestedPropSheet {
 public:
  explicit ViewUnitSheet(VNotifyParent* owner) : VMerovanDataNestedPropSheet(owner), description(new NestedDescription) {
    AddNestedPage(description);
  }
  bool RemoveAllPages() override {
    VMerovanDataNestedPropSheet::RemoveAllPages();
    AddNestedPage(description);
    return true;
  }
  NestedDescription* description;
};

// A command item that records what it executes.
class RecordingItem : public VCommandItem {
 public:
  explicit RecordingItem(const VSelection& s, QStringList* log) : VCommandItem(s), log_(log) {}
  bool BuildContextMenu(VMenu*) override { return true; }
  bool IsEnabled(unsigned id) override { return id == cmd::kCopy || id == cmd::kDelete; }
  bool Execute(unsigned id, VWindowHandle) override {
    *log_ << QString::number(id);
    return true;
  }

 private:
  QStringList* log_;
};

class UnitTableView : public VMerovanDataNestedPropSheetView {
 public:
  explicit UnitTableView(VSmartPtr<UnitsData> data) : data_(std::move(data)) {
    auto* layout = new QHBoxLayout(this);
    list = new QListWidget(this);
    list->setObjectName("6517");
    layout->addWidget(list);
    layout->addWidget(SheetPlaceholder(), 1);
    unitSheet = AddNestedSheet(new ViewUnitSheet(this));
    SetElementData(VSmartPtr<VDialogData>(data_.Get()));
  }
  void LoadContents(int) override {
    ++loads;
    data_->Load(true);
    list->clear();
    for (const auto& unit : data_->units) list->addItem(unit->GetName());
  }
  void Select(int row) {
    list->setCurrentRow(row);
    ShowNestedSheet(row < 0 ? 0 : unitSheet, row < 0 ? nullptr : data_->units[size_t(row)]);
  }
  VSmartPtr<VDataItem> GetSelectedItem() override { return nullptr; }
  VSmartPtr<VCommandItem> CreateCommandItem(const VSelection& s) override {
    return VSmartPtr<VCommandItem>(new RecordingItem(s, &executed));
  }
  QPlainTextEdit* Description() {
    return GetNestedSheet(unitSheet)->findChild<QPlainTextEdit*>(QString::number(description_page::kDescriptionEdit));
  }
  QListWidget* list;
  int unitSheet = 0;
  int loads = 0;
  QStringList executed;

 private:
  VSmartPtr<UnitsData> data_;
};

class TableViewTest : public SheetViewTest {
 protected:
  VSmartPtr<UnitsData> MakeData() {
    return VSmartPtr<UnitsData>(
        new UnitsData(Item("/Types/Units"), {Item("/Types/Units/KmPerHour"), Item("/Types/Units/Volt")}));
  }
};

TEST_F(TableViewTest, SelectedUnitIsEditedInTheNestedSheetAndStoredAtOnce) {
  UnitTableView view(MakeData());
  Open(view);
  EXPECT_EQ(view.loads, 1);
  EXPECT_EQ(view.list->count(), 2);
  // Nothing selected: the placeholder sheet, on the placeholder's place.
  EXPECT_EQ(view.GetCurrentSheetIndex(), 0);
  EXPECT_TRUE(view.GetNestedSheet(0)->isVisible());
  const QRect place(view.SheetPlaceholder()->mapTo(&view, QPoint(0, 0)), view.SheetPlaceholder()->size());
  EXPECT_EQ(view.GetNestedSheet(0)->geometry(), place);

  view.Select(0);
  ASSERT_EQ(view.GetCurrentSheetIndex(), view.unitSheet);
  EXPECT_FALSE(view.GetNestedSheet(0)->isVisible());
  ASSERT_NE(view.Description(), nullptr);
  EXPECT_EQ(view.Description()->toPlainText(), "Speed of vehicles");

  ResetEvents();
  view.Description()->setFocus();
  view.Description()->selectAll();
  QTest::keyClicks(view.Description(), "Fast");
  EXPECT_EQ(TextOf(Find("/Types/Units/KmPerHour").Get(), Prop::Description), "Fast");
  EXPECT_EQ(view.Description()->toPlainText(), "Fast");
  EXPECT_FALSE(view.IsModified());
  EXPECT_GE(events->batches, 1);

  // What another window changes of the selected unit shows in the sheet.
  SetInModel("/Types/Units/KmPerHour", Prop::Description, "Speed");
  EXPECT_EQ(view.Description()->toPlainText(), "Speed");
  // The other unit keeps its description.
  EXPECT_EQ(TextOf(Find("/Types/Units/Volt").Get(), Prop::Description), "");
  view.Select(-1);
  EXPECT_EQ(view.GetCurrentSheetIndex(), 0);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
}

TEST_F(TableViewTest, CommandsGoToTheSheetWhereTheUserWorksElseToTheListSelection) {
  UnitTableView view(MakeData());
  Open(view);
  view.Select(1);
  // Focus on the list: the view's command item acts, enabled as it says.
  view.list->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(view.OnCmdMsg(int(cmd::kCopy), -1));
  EXPECT_FALSE(view.OnCmdMsg(int(cmd::kPaste), -1));
  EXPECT_TRUE(view.OnCmdMsg(int(cmd::kDelete), 0));
  EXPECT_FALSE(view.OnCmdMsg(int(cmd::kPaste), 0));
  EXPECT_EQ(view.executed, QStringList{QString::number(cmd::kDelete)});
  // Focus in the nested sheet: the sheet answers alone (it handles no copy).
  view.Description()->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(view.OnCmdMsg(int(cmd::kCopy), 0));
  EXPECT_EQ(view.executed.size(), 1);
  // Without an element the item commands are swallowed.
  view.list->setFocus();
  view.SetElementData(nullptr);
  EXPECT_TRUE(view.OnCmdMsg(int(cmd::kCopy), 0));
  EXPECT_EQ(view.executed.size(), 1);
  // Leaving asks only on close and on a click elsewhere.
  EXPECT_TRUE(view.CanLeave(kLeaveForClose));
  EXPECT_TRUE(view.CanLeave(kLeaveForMouseActivate));
  EXPECT_FALSE(view.CanLeave(0));
}

}  // namespace
