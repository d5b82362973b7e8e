// The package selection dialog on nested packages: the tree in name order, the start package
// preselected, packages made from it (kept by OK, taken back by Cancel), properties, and the
// edit form the library opens.
#include <QDir>
#include <QPushButton>

#include "package_fixture.h"
#include "tests/util/screenshot.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::IPackage;
using PPackageSelect = VSelectPackageDlg;

namespace {

// Runs the package selection dialog in its own modal loop and checks what the user would see and
// what is left afterwards. Run installs a script and opens the dialog; the script works the tree
// and buttons from inside and has to close the dialog, or DoModal would not return. Values that
// exist only while the dialog is open are copied into locals there and compared after the return,
// beside the result code, the selected package, the workspace and the count of event batches.
// Loops share one workspace, so a pass starts from what the passes before it kept.
class PackageSelectTest : public PackageTest {
 protected:
  // Runs the dialog on the start package; the script plays on the selection dialog, the sheet
  // script on the package sheets it opens.
  int Run(VSelectPackageDlg& dialog, const std::function<void(QDialog*)>& onDialog,
          const std::function<void(QDialog*)>& onSheet = {}) {
    // One script serves both the dialog and any sheet opened from it, so they are told apart by
    // address. It captures Run's arguments by reference, which holds because DoModal finishes
    // before Run returns.
    Script([&](QDialog* d) {
      if (d == &dialog)
        onDialog(d);
      else if (onSheet)
        onSheet(d);
    });
    return dialog.DoModal();
  }
  QString PathOf(const VSmartPtr<VDataItem>& item) {
    return item ? mr::objsrv::PathOf(item->GetObject().Get()) : QString("<none>");
  }
};

TEST_F(PackageSelectTest, EveryPackageInNameOrderWithTheStartPackageSelected) {
  struct Case {
    const char* start;
    // Tree paths are joined from item texts and have no leading slash, unlike the model path in
    // start. It is empty when nothing is preselected.
    const char* shown;  // the current item
  } cases[] = {
      {nullptr, ""},
      {"/Body/Doors/Types", "Body/Doors/Types"},
      {"/Body/Lights/Types", "Body/Lights/Types"},
      {"/Body/Locked", "Body/Locked"},
  };
  for (const Case& c : cases) {
    QString shape, current;
    VSelectPackageDlg dialog(c.start ? Item(c.start) : nullptr);
    const int r = Run(dialog, [&](QDialog* d) {
      shape = Shape(TreeOf(d));
      current = PathOfCurrent(TreeOf(d));
      Click(d, kIdOk);
    });
    // Code unit order: capitals first.
    EXPECT_EQ(shape,
              "Beta,Body(Doors(Blueprints,Types),Ecus,Lights(Types),Locked),Types(CompuMethods,Empty,Other,Units),"
              "alpha");
    EXPECT_EQ(current, c.shown);
    EXPECT_EQ(r, kModalOk);
    // OK with no current item still closes with kModalOk; the null selection is what shows that no
    // package was chosen.
    EXPECT_EQ(PathOf(dialog.GetSelectedPackage()), c.start ? c.start : "<none>");
  }
  // Checked after the loop, so it covers all four runs: pressing OK without having made anything
  // must not produce a batch.
  EXPECT_EQ(events->batches, 0);
}

TEST_F(PackageSelectTest, TheChosenPackageIsAnsweredOnOkOnly) {
  for (const int button : {kIdCancel, kIdOk}) {
    VSelectPackageDlg dialog(Item("/Body/Doors/Types"));
    const int r = Run(dialog, [&](QDialog* d) {
      // The selection moves away from the start package, so an OK that merely handed back the
      // preselected /Body/Doors/Types would fail.
      TreeOf(d)->setCurrentItem(ItemAt(TreeOf(d), "Body/Lights/Types"));
      if (button == kIdOk) KeepScreenshot(d, "select_package");
      Click(d, button);
    });
    if (button == kIdOk) {
      EXPECT_EQ(r, kModalOk);
      EXPECT_EQ(PathOf(dialog.GetSelectedPackage()), "/Body/Lights/Types");
    } else {
      EXPECT_EQ(r, kModalCancel);
    }
  }
}

TEST_F(PackageSelectTest, NewPackagesAreSelectedAndKeptOnlyByOk) {
  struct Case {
    int button;      // the dialog's closing button
    // New Root does not depend on the selection: the last case has Body/Lights selected and still
    // expects /Bulbs at the outermost level.
    int newButton;   // New Root or New Child
    const char* at;  // the item selected first
    const char* made;
  } cases[] = {
      // Cancel first: the same package is made again after it.
      {kIdCancel, PPackageSelect::kNewChildButton, "Body/Lights", "/Body/Lights/Bulbs"},
      {kIdOk, PPackageSelect::kNewChildButton, "Body/Lights", "/Body/Lights/Bulbs"},
      {kIdCancel, PPackageSelect::kNewRootButton, nullptr, "/Bulbs"},
      {kIdOk, PPackageSelect::kNewRootButton, "Body/Lights", "/Bulbs"},
  };
  for (const Case& c : cases) {
    // The batch count is compared with 0 or 1 per case, so the events of the case before must not
    // be counted again.
    ResetEvents();
    bool existsInside = false;
    QString current, sheetCaption;
    VSelectPackageDlg dialog(nullptr);
    const int r = Run(
        dialog,
        [&](QDialog* d) {
          if (c.at) TreeOf(d)->setCurrentItem(ItemAt(TreeOf(d), c.at));
          // The click opens the sheet, whose script names the package and presses OK. The lines
          // after it rely on the sheet being finished by then.
          Click(d, c.newButton);
          // The package must already be in the workspace while the selection dialog is open. That
          // is why Cancel has something to take back.
          existsInside = bool(Find(c.made));
          current = PathOfCurrent(TreeOf(d));
          Click(d, c.button);
        },
        [&](QDialog* sheet) {
          sheetCaption = sheet->windowTitle();
          ReplaceText(sheet, VPackagePropPage::kNameEdit, "Bulbs");
          Click(sheet, kIdOk);
        });
    const bool ok = c.button == kIdOk;
    EXPECT_EQ(sheetCaption, "New Package") << c.made;
    EXPECT_TRUE(existsInside) << c.made;
    // Drops the leading slash to match the tree's form: "/Body/Lights/Bulbs" becomes
    // "Body/Lights/Bulbs".
    EXPECT_EQ(current, QString(c.made).mid(1)) << c.made;
    EXPECT_EQ(r, ok ? kModalOk : kModalCancel) << c.made;
    EXPECT_EQ(bool(Find(c.made)), ok) << c.made;
    // The sheet's OK and the dialog's OK together give one batch, and a cancelled dialog gives
    // none even though the sheet was confirmed.
    EXPECT_EQ(events->batches, ok ? 1 : 0) << c.made;
    if (ok) {
      EXPECT_EQ(PathOf(dialog.GetSelectedPackage()), c.made);
    }
  }
}

TEST_F(PackageSelectTest, NewChildAndPropertiesNeedASelectedPackage) {
  // Each flag starts as the opposite of what is expected, so the test also fails if the script
  // never runs.
  bool childEnabled = true, propertiesEnabled = true, rootEnabled = false;
  VSelectPackageDlg dialog(nullptr);
  Run(dialog, [&](QDialog* d) {
    childEnabled = d->findChild<QWidget*>(QString::number(PPackageSelect::kNewChildButton))->isEnabled();
    propertiesEnabled = d->findChild<QWidget*>(QString::number(PPackageSelect::kPropertiesButton))->isEnabled();
    rootEnabled = d->findChild<QWidget*>(QString::number(PPackageSelect::kNewRootButton))->isEnabled();
    TreeOf(d)->setCurrentItem(ItemAt(TreeOf(d), "Beta"));
    EXPECT_TRUE(d->findChild<QWidget*>(QString::number(PPackageSelect::kNewChildButton))->isEnabled());
    Click(d, kIdCancel);
  });
  EXPECT_FALSE(childEnabled);
  EXPECT_FALSE(propertiesEnabled);
  EXPECT_TRUE(rootEnabled);
}

TEST_F(PackageSelectTest, PropertiesRenameThePackageInTheTreeAndCancelTakesItBack) {
  // Cancel runs first: the second pass looks up /Body/Doors/Types again and finds it only if the
  // first rename was taken back.
  for (const int button : {kIdCancel, kIdOk}) {
    QString shownName, sheetName;
    VSelectPackageDlg dialog(Item("/Body/Doors/Types"));
    Run(
        dialog,
        [&](QDialog* d) {
          Click(d, PPackageSelect::kPropertiesButton);
          // Read before the dialog closes, to show that the tree item takes the new name as soon
          // as the sheet is confirmed.
          shownName = TreeOf(d)->currentItem()->text(0);
          Click(d, button);
        },
        [&](QDialog* sheet) {
          sheetName = EditOf(sheet, VPackagePropPage::kNameEdit)->text();
          ReplaceText(sheet, VPackagePropPage::kNameEdit, "Kinds");
          Click(sheet, kIdOk);
        });
    EXPECT_EQ(sheetName, "Types");
    EXPECT_EQ(shownName, "Kinds");
    EXPECT_EQ(bool(Find("/Body/Doors/Kinds")), button == kIdOk);
    // Together with the line above, this demands exactly one of the two names: a rename must
    // neither leave a copy behind nor lose the package.
    EXPECT_EQ(bool(Find("/Body/Doors/Types")), button != kIdOk);
  }
}

class OddNamesTest : public PackageSelectTest {
 protected:
  // Adds the file in the constructor because GoogleTest runs that before SetUp, so the list is
  // complete when the fixture is set up.
  OddNamesTest() { fixtureFiles << QStringLiteral("oddnames.arxml"); }
};

// The package of each unit of the odd file, as the server loaded it.
ComPtr<IElement> PackageOf(mr::objsrv::IElement* unit) {
  ComPtr<IPackage> p;
  // A null unit, or one that is not a packageable element, leaves p null; the caller sees that as
  // a null package.
  if (auto e = ComPtr<IElement>(unit).As<mr::objsrv::IPackageableElement>()) e->GetPackage(&p);
  return ComPtr<IElement>(p.Get());
}

TEST_F(OddNamesTest, PackagesWithEmptyOrRepeatedNamesAreShownAndChosen) {
  QString shape;
  int chosen = 0;
  for (const char* unitName : {"InEmpty", "InNameless", "First", "Second"}) {
    // Empty or repeated names make poor lookup keys for packages, so each package is reached
    // through a distinctly named unit inside it.
    ComPtr<IElement> unit;
    ASSERT_EQ(t.Root()->FindByTypeAndName(mr::objsrv::kind::kUnit, unitName, &unit), S_OK) << unitName;
    ComPtr<IElement> package = PackageOf(unit.Get());
    ASSERT_TRUE(package) << unitName;
    VSelectPackageDlg dialog(VDataManager::WrapObject(package.Get()));
    Run(dialog, [&](QDialog* d) {
      shape = Shape(TreeOf(d));
      EXPECT_TRUE(TreeOf(d)->currentItem()) << unitName;
      Click(d, kIdOk);
    });
    ASSERT_TRUE(dialog.GetSelectedPackage()) << unitName;
    // Compares the objects themselves, because a path cannot be relied on to tell unnamed or
    // like-named packages apart.
    EXPECT_TRUE(ModelObjectEqual(dialog.GetSelectedPackage()->GetObject().Get(), package.Get())) << unitName;
    ++chosen;
  }
  EXPECT_EQ(chosen, 4);
  // The server joins siblings of one name (the empty one too); the unnamed package shows.
  EXPECT_TRUE(shape.contains("Odd(<unnamed>,Twin)")) << shape.toStdString();
}

TEST_F(PackageSelectTest, TheEditFormManagesPackagesAndKeepsThemWhenClosed) {
  for (const bool escape : {false, true}) {
    QString caption;
    bool hasCancel = true;
    // The third argument selects the edit form: its caption is "Packages" and it has no Cancel
    // button.
    VSelectPackageDlg dialog(nullptr, nullptr, true);
    // Both passes keep their package in the same workspace, so the second one needs a name that is
    // not yet taken.
    const QString name = escape ? "Seats" : "Mirrors";
    const int r = Run(
        dialog,
        [&](QDialog* d) {
          caption = d->windowTitle();
          hasCancel = d->findChild<QWidget*>(QString::number(kIdCancel)) != nullptr;
          if (!escape) KeepScreenshot(d, "packages_edit_form");
          TreeOf(d)->setCurrentItem(ItemAt(TreeOf(d), "Body/Doors"));
          Click(d, PPackageSelect::kNewChildButton);
          if (escape)
            d->reject();
          else
            Click(d, kIdOk);
        },
        [&](QDialog* sheet) {
          ReplaceText(sheet, VPackagePropPage::kNameEdit, name);
          Click(sheet, kIdOk);
        });
    EXPECT_EQ(caption, "Packages");
    EXPECT_FALSE(hasCancel);
    // Even reject(), the route Qt's Escape key takes, must end in kModalOk here, and the new
    // package stays.
    EXPECT_EQ(r, kModalOk);
    EXPECT_TRUE(Find("/Body/Doors/" + name)) << name.toStdString();
  }
}

// The tree fills the dialog, the buttons stand right of it. Set MR_SCREENSHOT_DIR to keep a
// picture.
TEST_F(PackageSelectTest, TheTreeStretchesWithTheButtonsBesideIt) {
  QImage picture;
  VSelectPackageDlg dialog(Item("/Body/Doors/Types"));
  Run(dialog, [&](QDialog* d) {
    d->resize(500, 420);
    // Lets pending resize and layout events run, so that the geometries read below belong to the
    // new size.
    QApplication::processEvents();
    QWidget* tree = TreeOf(d);
    QWidget* child = d->findChild<QWidget*>(QString::number(PPackageSelect::kNewChildButton));
    QWidget* ok = d->findChild<QWidget*>(QString::number(kIdOk));
    EXPECT_LT(tree->geometry().right(), child->geometry().left());
    EXPECT_GT(tree->height(), 300);
    // geometry() is relative to the parent widget, so the OK button's position is mapped to the
    // dialog before it is compared.
    EXPECT_GT(ok->mapTo(d, QPoint(0, 0)).y(), tree->geometry().bottom());
    picture = d->grab().toImage();
    Click(d, kIdCancel);
  });
  // An unset variable and an empty one both read as an empty array, and then no picture is
  // written.
  if (const QByteArray keep = qgetenv("MR_SCREENSHOT_DIR"); !keep.isEmpty())
    picture.save(QDir(QString::fromLocal8Bit(keep)).filePath("package_select.png"));
}

}  // namespace
