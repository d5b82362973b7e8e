// The "Select Objects" dialog over the elements of a workspace of two files (interfaces and data
// elements in a shared package tree, components of the same name in two packages), run through
// the scripted modal runner.
#include "core/object/neighbours/property_dialogs.h"
#include "dialogs/framework/select_dialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <memory>

#include "core/object/data_manager.h"
#include "core/object/neighbours/window_foundation.h"
#include "dialog_fixture.h"
#include "dialogs/framework/element_dialog_data.h"
#include "platform/imex/persistence.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/testing_model.h"

using mr::com::ComPtr;
using namespace mr::objsrv;

namespace {

const QString kFixtureSelectDialog = QStringLiteral(MR_TEST_DATA "/dialogs/comspecs");

class SelectDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureDialogTestApp();
    InitObjectServer();
    mr::imex::InitImex();
    QDirIterator it(kFixtureSelectDialog, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString from = it.next();
      const QString to = dir_.filePath(QDir(kFixtureSelectDialog).relativeFilePath(from));
      QDir().mkpath(QFileInfo(to).path());
      ASSERT_TRUE(QFile::copy(from, to));
      QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    }
    for (const QString& file : readOnlyFiles_) QFile::setPermissions(dir_.filePath(file), QFile::ReadOwner);
    ASSERT_EQ(t_.Root()->Open(dir_.filePath("ComSpecs.mcf"), QString(), 0), S_OK);
    GetDataManager()->SetModel(ComPtr<IModel>(t_.Root()));
  }
  void TearDown() override {
    SetModalDialogRunner({});
    GetDataManager()->ClearModel();
    t_.Root()->Close(0);
  }

  VSmartPtr<VDataItem> Item(const QString& path) {
    ComPtr<IElement> e;
    t_.Root()->FindByPath(path, &e);
    EXPECT_TRUE(e) << path.toStdString();
    return e ? GetDataManager()->CreateTypedDataItem(e.Get()) : nullptr;
  }
  // Interfaces, components (two of one name) and data elements.
  VDataItemSet Candidates() {
    VDataItemSet set;
    for (const char* p :
         {"/Shared/Interfaces/SpeedIf", "/Shared/Interfaces/VelocityIf", "/Shared/Interfaces/DiagIf",
          "/Shared/Interfaces/CalibIf", "/Shared/Interfaces/CalibIf2", "/Shared/Ecu/Body/Components/SpeedSensor",
          "/Shared/Ecu/Body/Components/Receiver", "/Legacy/Receiver", "/Shared/Interfaces/SpeedIf/Speed",
          "/Shared/Interfaces/VelocityIf/Quality"})
      if (auto item = Item(p)) set.insert(item);
    return set;
  }
  static VSmartPtr<VDataSelectDlgConfig> Config(bool single, bool none, bool package) {
    VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
    config->SetSingleSelection(single);
    config->SetOffersNone(none);
    config->SetShowsPackageColumn(package);
    return config;
  }
  static QStringList Rows(const VDataSelectDlgBase& d) {
    QStringList rows;
    for (const VSelectRow& r : d.Model().Rows()) rows << (r.package.isEmpty() ? r.name : r.name + " " + r.package);
    return rows;
  }
  static QStringList Selected(const VDataSelectDlgBase& d) {
    QStringList names;
    for (const QModelIndex& i : d.List()->selectionModel()->selectedRows())
      names << d.Model().Rows()[static_cast<std::size_t>(i.row())].name;
    names.sort();
    return names;
  }
  static void Type(VDataSelectDlgBase* d, const QString& text) {
    auto* edit = d->findChild<QLineEdit*>(QString::number(select_dlg::kFilterEdit));
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  static void SelectRows(VDataSelectDlgBase* d, const QStringList& names) {
    QItemSelectionModel* s = d->List()->selectionModel();
    s->clearSelection();
    for (int row = 0; row < d->Model().rowCount(); ++row)
      if (names.contains(d->Model().Rows()[static_cast<std::size_t>(row)].name))
        s->select(d->Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  static bool Enabled(VDataSelectDlgBase* d, int id) {
    return d->findChild<QWidget*>(QString::number(id))->isEnabled();
  }

  // Fixture files opened read-only (set before SetUp).
  QStringList readOnlyFiles_;
  QTemporaryDir dir_;
  TestingModel t_;
  std::function<void(VDataSelectDlgBase*)> work_;
};

TEST_F(SelectDialogTest, FirstFillingShowsOwnersPackagesAndIsSortedByName) {
  const VDataItemSet candidates = Candidates();
  VDataItemSelectDlg d(nullptr, &candidates, Config(false, true, true));
  QStringList rows;
  work_ = [&](VDataSelectDlgBase* dlg) {
    rows = Rows(*dlg);
    // What the user sees: the list drawn with its icons and columns (saved for a look when asked).
    dlg->resize(520, 420);
    dlg->show();
    const QPixmap shot = dlg->grab();
    EXPECT_FALSE(shot.isNull());
    if (qEnvironmentVariableIsSet("MR_SCREENSHOT_DIR"))
      shot.save(QDir(qEnvironmentVariable("MR_SCREENSHOT_DIR")).filePath("select_objects.png"));
    dlg->hide();
  };
  EXPECT_EQ(RunScripted(d, work_), IDCANCEL);
  // The two components of one name sort as equals; their order among themselves is the set's.
  ASSERT_EQ(rows.size(), 11);
  std::sort(rows.begin() + 4, rows.begin() + 6);
  EXPECT_EQ(rows, QStringList({"<None> -", "CalibIf /Shared/Interfaces", "CalibIf2 /Shared/Interfaces",
                               "DiagIf /Shared/Interfaces", "Receiver /Legacy", "Receiver /Shared/Ecu/Body/Components",
                               "SpeedIf /Shared/Interfaces", "SpeedIf.Speed /Shared/Interfaces",
                               "SpeedSensor /Shared/Ecu/Body/Components", "VelocityIf /Shared/Interfaces",
                               "VelocityIf.Quality /Shared/Interfaces"}));
  EXPECT_TRUE(d.GetResult().empty());
  EXPECT_EQ(d.windowTitle(), "Select Objects");
}

TEST_F(SelectDialogTest, FilterMatchesNamesInAnyCaseAndShowAllBringsBackPlainNames) {
  const VDataItemSet candidates = Candidates();
  const struct {
    const char* typed;
    QStringList names;
  } cases[] = {
      {"speed", {"<None>", "Speed", "SpeedIf", "SpeedSensor"}},
      {"*If", {"<None>", "CalibIf", "DiagIf", "SpeedIf", "VelocityIf"}},
      {"?IAGIF", {"<None>", "DiagIf"}},
      {"calib", {"<None>", "CalibIf", "CalibIf2"}},
      {"nothing like it", {"<None>"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    VDataItemSelectDlg d(nullptr, &candidates, Config(false, true, false));
    QStringList filtered, all;
    work_ = [&](VDataSelectDlgBase* dlg) {
      Type(dlg, c.typed);
      for (const VSelectRow& r : dlg->Model().Rows()) filtered << r.name;
      QTest::mouseClick(dlg->findChild<QPushButton*>(QString::number(select_dlg::kShowAll)), Qt::LeftButton);
      for (const VSelectRow& r : dlg->Model().Rows()) all << r.name;
      EXPECT_TRUE(dlg->FilterText().isEmpty());
    };
    RunScripted(d, work_);
    EXPECT_EQ(filtered, c.names);
    EXPECT_EQ(all.size(), 11);
    EXPECT_TRUE(all.contains("Speed"));
    EXPECT_FALSE(all.contains("SpeedIf.Speed"));
  }
}

TEST_F(SelectDialogTest, PreselectionSelectsAndSurvivesFiltering) {
  const VDataItemSet candidates = Candidates();
  VSmartPtr<VDataSelectDlgConfig> config = Config(false, false, true);
  config->Preselection() << Item("/Legacy/Receiver")->GetKey() << Item("/Shared/Interfaces/DiagIf")->GetKey();
  VDataItemSelectDlg d(nullptr, &candidates, config);
  QStringList start, whileFiltered, back, afterChange;
  work_ = [&](VDataSelectDlgBase* dlg) {
    start = Selected(*dlg);
    SelectRows(dlg, {"DiagIf", "SpeedSensor"});
    EXPECT_EQ(Selected(*dlg), QStringList({"DiagIf", "SpeedSensor"}));
    Type(dlg, "diag");
    EXPECT_EQ(dlg->Model().rowCount(), 1);
    whileFiltered = Selected(*dlg);
    Type(dlg, "");
    back = Selected(*dlg);
    // What the user deselects while it is shown is no longer preselected.
    SelectRows(dlg, {"SpeedSensor"});
    Type(dlg, "s");
    Type(dlg, "");
    afterChange = Selected(*dlg);
    dlg->OnOK();
  };
  EXPECT_EQ(RunScripted(d, work_), IDOK);
  EXPECT_EQ(start, QStringList({"DiagIf", "Receiver"}));
  EXPECT_EQ(whileFiltered, QStringList({"DiagIf"}));
  EXPECT_EQ(back, QStringList({"DiagIf", "SpeedSensor"}));
  EXPECT_EQ(afterChange, QStringList({"SpeedSensor"}));
  ASSERT_EQ(d.GetResult().size(), 1u);
  EXPECT_EQ((*d.GetResult().begin())->GetName(true), "SpeedSensor");
}

TEST_F(SelectDialogTest, SingleSelectionCaptionsAndTheNoneEntry) {
  const VDataItemSet candidates = Candidates();
  {
    VDataItemSelectDlg d(nullptr, &candidates, Config(true, true, true));
    work_ = [&](VDataSelectDlgBase* dlg) {
      EXPECT_EQ(dlg->List()->selectionMode(), QAbstractItemView::SingleSelection);
      EXPECT_EQ(dlg->Model().Rows().front().name, "<None>");
      SelectRows(dlg, {"<None>"});
      EXPECT_TRUE(Enabled(dlg, IDOK));
      EXPECT_FALSE(Enabled(dlg, select_dlg::kProperties));
      // A component type has its properties, which open its sheet.
      VElementSheetHooks hooks;
      int sheets = 0;
      hooks.has = [](VModelObject* e) { return e != nullptr; };
      hooks.run = [&](VModelObject*, VWindowHandle, bool) { return ++sheets, int(IDCANCEL); };
      const VElementSheetHooks saved = SetElementSheetHooks(hooks);
      SelectRows(dlg, {"SpeedSensor"});
      EXPECT_TRUE(Enabled(dlg, select_dlg::kProperties));
      QTest::mouseClick(dlg->findChild<QPushButton*>(QString::number(select_dlg::kProperties)), Qt::LeftButton);
      SetElementSheetHooks(saved);
      EXPECT_EQ(sheets, 1);
      SelectRows(dlg, {"<None>"});
      dlg->OnOK();
    };
    EXPECT_EQ(RunScripted(d, work_), IDOK);
    EXPECT_EQ(d.windowTitle(), "Select Object");
    EXPECT_TRUE(d.GetResult().empty());
  }
  {
    VDataItemSelectDlg d(nullptr, &candidates, Config(true, true, true));
    d.SetTitle("Choose the interface");
    work_ = nullptr;
    RunScripted(d, work_);
    EXPECT_EQ(d.windowTitle(), "Choose the interface");
  }
}

TEST_F(SelectDialogTest, ColumnsAndAnEmptyList) {
  const VDataItemSet none;
  {
    VDataItemSelectDlg d(nullptr, &none, Config(false, false, false));
    work_ = [&](VDataSelectDlgBase* dlg) {
      EXPECT_EQ(dlg->Model().columnCount(), 1);
      EXPECT_EQ(dlg->Model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Name");
      EXPECT_FALSE(Enabled(dlg, IDOK));
      EXPECT_TRUE(Enabled(dlg, IDCANCEL));
    };
    EXPECT_EQ(RunScripted(d, work_), IDCANCEL);
  }
  VDataItemSelectDlg d(nullptr, &none, Config(false, true, true));
  work_ = [&](VDataSelectDlgBase* dlg) {
    EXPECT_EQ(dlg->Model().columnCount(), 2);
    EXPECT_EQ(dlg->Model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Package");
    EXPECT_EQ(dlg->Model().rowCount(), 1);
  };
  RunScripted(d, work_);
}

TEST_F(SelectDialogTest, RunsAsTheTopModalWindowAndItsControlsFollowTheSize) {
  const VDataItemSet candidates = Candidates();
  VDataItemSelectDlg d(nullptr, &candidates, Config(false, true, true));
  QWidget* top = nullptr;
  bool filterByAtStart = true, filterByTyped = false;
  QRect list0, list1, edit0, edit1, filter0, filter1;
  QPoint ok0, ok1;
  work_ = [&](VDataSelectDlgBase* dlg) {
    top = GetTopModalWindow();
    auto control = [&](int id) { return dlg->findChild<QWidget*>(QString::number(id)); };
    filterByAtStart = Enabled(dlg, select_dlg::kFilterBy);
    dlg->findChild<QLineEdit*>(QString::number(select_dlg::kFilterEdit))->setText("x");
    filterByTyped = Enabled(dlg, select_dlg::kFilterBy);
    auto measure = [&](QRect* list, QRect* edit, QRect* filter, QPoint* ok) {
      QApplication::processEvents();
      *list = control(select_dlg::kList)->geometry();
      *edit = control(select_dlg::kFilterEdit)->geometry();
      *filter = control(select_dlg::kFilterBy)->geometry();
      *ok = control(IDOK)->mapTo(dlg, QPoint());
    };
    dlg->resize(500, 400);
    measure(&list0, &edit0, &filter0, &ok0);
    dlg->resize(530, 420);
    measure(&list1, &edit1, &filter1, &ok1);
  };
  RunScripted(d, work_);
  EXPECT_EQ(top, &d);
  EXPECT_EQ(GetTopModalWindow(), nullptr);
  EXPECT_FALSE(filterByAtStart);
  EXPECT_TRUE(filterByTyped);
  // The list grows both ways, the filter field in width; OK keeps to the corner.
  EXPECT_EQ(list1.size() - list0.size(), QSize(30, 20));
  EXPECT_EQ(edit1.width() - edit0.width(), 30);
  EXPECT_EQ(ok1 - ok0, QPoint(30, 20));
  EXPECT_EQ(filter1.size(), filter0.size());
  EXPECT_EQ(d.GetControlAnchor(select_dlg::kList), kAnchorStretchX | kAnchorStretchY);
  EXPECT_EQ(d.GetControlAnchor(select_dlg::kFilterBy), 0);
}

class SelectReadOnlyTest : public SelectDialogTest {
 protected:
  void SetUp() override {
    readOnlyFiles_ << "components/body.arxml";
    SelectDialogTest::SetUp();
  }
};

TEST_F(SelectReadOnlyTest, EntriesOfReadOnlyFilesAreMarked) {
  if (!Item("/Legacy/Receiver")->IsReadOnly()) GTEST_SKIP() << "files stay writable for this user";
  const VDataItemSet candidates = Candidates();
  VDataItemSelectDlg d(nullptr, &candidates, Config(false, true, true));
  QStringList readOnly, editable;
  work_ = [&](VDataSelectDlgBase* dlg) {
    for (const VSelectRow& r : dlg->Model().Rows()) (r.readOnly ? readOnly : editable) << r.name + " " + r.package;
    // The mark stays after a filter.
    Type(dlg, "receiver");
    for (const VSelectRow& r : dlg->Model().Rows()) {
      if (r.candidate >= 0) {
        EXPECT_TRUE(r.readOnly) << r.name.toStdString();
      }
    }
  };
  RunScripted(d, work_);
  readOnly.sort();
  EXPECT_EQ(readOnly, QStringList({"Receiver /Legacy", "Receiver /Shared/Ecu/Body/Components",
                                   "SpeedSensor /Shared/Ecu/Body/Components"}));
  EXPECT_EQ(editable.size(), 8);
}

TEST_F(SelectDialogTest, DialogDataInstanceGivesANullEntryForNone) {
  std::vector<VSmartPtr<VServiceNeedItemDlgData>> candidates;
  for (const char* p : {"/Shared/Ecu/Body/Components/Receiver", "/Legacy/Receiver"}) {
    auto data = MakeCounted<VServiceNeedItemDlgData>(Item(p));
    ASSERT_TRUE(data->Load());
    candidates.push_back(data);
  }
  VDataSelectDlg<VSmartPtr<VServiceNeedItemDlgData>, std::vector<VSmartPtr<VServiceNeedItemDlgData>>> d(
      nullptr, &candidates, Config(false, true, true));
  QStringList rows;
  work_ = [&](VDataSelectDlgBase* dlg) {
    rows = Rows(*dlg);
    SelectRows(dlg, {"<None>", "Receiver"});
    dlg->OnOK();
  };
  EXPECT_EQ(RunScripted(d, work_), IDOK);
  EXPECT_EQ(rows, QStringList({"<None> -", "Receiver -", "Receiver -"}));
  ASSERT_EQ(d.GetResult().size(), 3u);
  EXPECT_FALSE(d.GetResult()[0]);
  EXPECT_TRUE(d.GetResult()[1]);
}

}  // namespace
