// The package page: the read-only referrer check before "...", the choice stored with the
// element, and the sub-element settings of component types and ECU compositions.
#include <QDir>
#include <QRadioButton>

#include "dialogs/components/component_type_data.h"
#include "dialogs/units/unit_sheet.h"
#include "package_fixture.h"

using mr::objsrv::kind::kComponentType;
using mr::objsrv::kind::kEcuSwComposition;
using PPackageAssignment = VPackageAssignmentPropPage;

namespace {

class PackageAssignmentTest : public PackageTest {
 protected:
  VSmartPtr<VDialogConfig> UnitConfig(const char* unit, const char* package = nullptr) {
    VSmartPtr<VDialogConfig> c(new VUnitDlgConfig);
    if (unit) c->SetObject(Item(unit));
    if (package) c->SetPackage(Item(package));
    return c;
  }
};

// Plays the script on the unit sheet (after bringing the package page to the front) and the
// answer on the selection dialog.
struct SheetAndTree {
  std::function<void(QDialog*)> sheet;
  std::function<void(QDialog*)> tree;
  int depth = 0;
  void operator()(QDialog* d) {
    if (qobject_cast<VSelectPackageDlg*>(d)) {
      if (tree) tree(d);
      return;
    }
    if (++depth == 1) {
      TabsOf(d)->setCurrentIndex(1);
      sheet(d);
    }
  }
};

TEST_F(PackageAssignmentTest, AReadOnlyReferrerKeepsTheElementInItsPackage) {
  struct Case {
    const char* unit;
    bool refused;
    const char* moved;  // where the unit is after OK
  } cases[] = {
      // Used by a compu method of the write-protected file.
      {"/Body/Lights/Types/Ampere", true, "/Body/Lights/Types/Ampere"},
      // The same name elsewhere, used by nothing.
      {"/Body/Doors/Types/Ampere", false, "/Body/Ecus/Ampere"},
  };
  for (const Case& c : cases) {
    boxes.texts.clear();
    bool treeOpened = false;
    QString startShown, pathShown;
    SheetAndTree play;
    play.sheet = [&](QDialog* d) {
      Click(d, PPackageAssignment::kChooseButton);
      pathShown = EditOf(d, PPackageAssignment::kPathEdit)->text();
      Click(d, kIdOk);
    };
    play.tree = [&](QDialog* t) {
      treeOpened = true;
      startShown = PathOfCurrent(TreeOf(t));
      TreeOf(t)->setCurrentItem(ItemAt(TreeOf(t), "Body/Ecus"));
      Click(t, kIdOk);
    };
    Script(std::ref(play));
    VUnitPropSheet sheet(UnitConfig(c.unit));
    EXPECT_EQ(sheet.DoModal(), kModalOk);
    EXPECT_EQ(treeOpened, !c.refused) << c.unit;
    if (c.refused) {
      EXPECT_EQ(boxes.texts, QStringList({"The item's package cannot be changed because it is referenced by one or "
                                          "more read-only items.\n"}));
      EXPECT_EQ(boxes.boxes[0].flags & 0xF0, MB_ICONEXCLAMATION) << "a warning, not an error";
      EXPECT_EQ(pathShown, "/Body/Lights/Types");
    } else {
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
      EXPECT_EQ(startShown, "Body/Doors/Types");
      EXPECT_EQ(pathShown, "/Body/Ecus");
    }
    EXPECT_TRUE(Find(c.moved)) << c.unit;
  }
}

TEST_F(PackageAssignmentTest, ANewElementShowsItsTargetPackageAndNoChoiceIsNoChange) {
  struct Case {
    const char* package;
    bool chooseNothing;  // OK in the tree without a selection
    const char* shownAfter;
  } cases[] = {
      {"/Body/Doors/Types", true, "/Body/Doors/Types"},
      {nullptr, true, ""},
      {nullptr, false, "/Beta"},
  };
  for (const Case& c : cases) {
    QString shownBefore, shownAfter, start;
    SheetAndTree play;
    play.sheet = [&](QDialog* d) {
      shownBefore = EditOf(d, PPackageAssignment::kPathEdit)->text();
      EXPECT_TRUE(EditOf(d, PPackageAssignment::kPathEdit)->isReadOnly());
      Click(d, PPackageAssignment::kChooseButton);
      shownAfter = EditOf(d, PPackageAssignment::kPathEdit)->text();
      Click(d, kIdCancel);
    };
    play.tree = [&](QDialog* t) {
      start = PathOfCurrent(TreeOf(t));
      TreeOf(t)->setCurrentItem(c.chooseNothing ? nullptr : ItemAt(TreeOf(t), "Beta"));
      Click(t, kIdOk);
    };
    Script(std::ref(play));
    VUnitPropSheet sheet(UnitConfig(nullptr, c.package));
    sheet.DoModal();
    const QString configured = c.package ? QString(c.package) : QString();
    EXPECT_EQ(shownBefore, configured);
    EXPECT_EQ(start, configured.mid(1));
    EXPECT_EQ(shownAfter, c.shownAfter);
  }
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
}

// The settings of a component type as its dialog data keeps them: automatic names follow the
// component's name, the automatic implementation package is the component's own.
class ComponentData : public VDialogData, public VSubElementNaming {
 public:
  explicit ComponentData(const VSmartPtr<VDialogConfig>& c) : VDialogData(c) {
    behaviorAuto.ShowAsRadios(sub_element::kBehaviorRadios);
    implementationAuto.ShowAsRadios(sub_element::kImplementationRadios);
    implementationPackagePath.SetShowOnly();
  }
  std::vector<VBoundField*> BoundFields() override {
    return {&behaviorAuto, &implementationAuto, &behaviorName, &implementationName, &implementationPackagePath};
  }
  void FollowElement() override {
    if (implementationAuto) {
      implementationName = GetName() + "_Implementation";
      implementationPackage = GetPackageItem();
    }
    if (behaviorAuto) behaviorName = GetName() + "_InternalBehavior";
    implementationPackagePath = PathOf(implementationPackage);
  }
  VSmartPtr<VDataItem> GetImplementationPackageItem() const override {
    return implementationAuto ? GetPackageItem() : implementationPackage;
  }
  void SetImplementationPackage(const VSmartPtr<VDataItem>& p) override {
    if (implementationAuto) return;
    implementationPackage = p;
    implementationPackagePath = PathOf(p);
  }
  QString GetImplementationPackagePath() const { return implementationPackagePath; }
  static QString PathOf(const VSmartPtr<VDataItem>& p) {
    return p ? PackagePathText(p->GetObject().Get()) : QString();
  }
  VCodeField implementationAuto{PPackageAssignment::kImplementationManual, kSettingField,
                                sub_element::kHandlingChoices, 1};
  VCodeField behaviorAuto{PPackageAssignment::kBehaviorManual, kSettingField, sub_element::kHandlingChoices, 1};
  VTextField behaviorName{PPackageAssignment::kBehaviorNameEdit, kSettingField};
  VTextField implementationName{PPackageAssignment::kImplementationNameEdit, kSettingField};
  VTextField implementationPackagePath{PPackageAssignment::kImplementationPackageEdit, kSettingField};
  VSmartPtr<VDataItem> implementationPackage;
};

// An automatic composition shows no name of its own.
class CompositionData : public VDialogData, public VSubElementNaming {
 public:
  explicit CompositionData(const VSmartPtr<VDialogConfig>& c) : VDialogData(c) {
    automatic.ShowAsRadios(sub_element::kCompositionRadios);
  }
  std::vector<VBoundField*> BoundFields() override { return {&automatic, &name}; }
  void FollowElement() override {
    if (automatic) name = QString();
  }
  VCodeField automatic{PPackageAssignment::kCompositionManual, kSettingField, sub_element::kHandlingChoices, 0};
  VTextField name{PPackageAssignment::kCompositionNameEdit, kSettingField, "Front"};
};

class PageSheet : public VMerovanDataPropSheet {
 public:
  PageSheet(VDialogData* data, int kind) : VMerovanDataPropSheet(VSmartPtr<VDialogData>(data)) {
    AddDataPage(new VPackageAssignmentPropPage(GetDlgData(), nullptr, kind));
  }
};

VSmartPtr<VDialogConfig> NewOfKind(int kind, const VSmartPtr<VDataItem>& package, const QString& name) {
  VSmartPtr<VDialogConfig> c(new VDialogConfig);
  c->SetElementType(kind);
  c->SetPackage(package);
  c->SetName(name);
  return c;
}

bool ReadOnly(QWidget* d, int id) {
  QWidget* w = d->findChild<QWidget*>(QString::number(id));
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->isReadOnly();
  return !w->isEnabled();
}

bool CheckedPackageAssignment(QWidget* d, int id) { return d->findChild<QRadioButton*>(QString::number(id))->isChecked(); }

TEST_F(PackageAssignmentTest, ComponentSubElementsFollowTheComponentWhileAutomatic) {
  auto* data = new ComponentData(NewOfKind(kComponentType, Item("/Body/Doors"), "Door"));
  data->behaviorAuto = false;
  data->behaviorName = "DoorBehavior";
  PageSheet sheet(data, kComponentType);
  // The trees the page opens are answered in turn.
  int trees = 0;
  const char* choices[] = {"Body/Ecus", "Body/Ecus", "Beta"};
  std::function<void(QDialog*)> sheetScript;
  Script([&](QDialog* d) {
    if (auto* t = qobject_cast<VSelectPackageDlg*>(d)) {
      TreeOf(t)->setCurrentItem(ItemAt(TreeOf(t), choices[std::min(trees++, 2)]));
      Click(t, kIdOk);
      return;
    }
    sheetScript(d);
  });
  sheetScript = [&](QDialog* d) {
    // Set MR_SCREENSHOT_DIR to keep a picture of the page.
    if (const QByteArray keep = qgetenv("MR_SCREENSHOT_DIR"); !keep.isEmpty()) {
      d->resize(480, 360);
      QApplication::processEvents();
      d->grab().save(QDir(QString::fromLocal8Bit(keep)).filePath("package_page_component.png"));
    }
    // Shown as the data says.
    EXPECT_TRUE(CheckedPackageAssignment(d, PPackageAssignment::kImplementationAuto));
    EXPECT_TRUE(CheckedPackageAssignment(d, PPackageAssignment::kBehaviorManual));
    EXPECT_EQ(EditOf(d, PPackageAssignment::kBehaviorNameEdit)->text(), "DoorBehavior");
    EXPECT_EQ(EditOf(d, PPackageAssignment::kImplementationNameEdit)->text(), "Door_Implementation");
    EXPECT_EQ(EditOf(d, PPackageAssignment::kImplementationPackageEdit)->text(), "/Body/Doors");
    EXPECT_FALSE(ReadOnly(d, PPackageAssignment::kBehaviorNameEdit));
    EXPECT_TRUE(ReadOnly(d, PPackageAssignment::kImplementationNameEdit));
    EXPECT_TRUE(ReadOnly(d, PPackageAssignment::kImplementationPackageButton));
    // The component goes to another package: the automatic implementation goes with it.
    Click(d, PPackageAssignment::kChooseButton);
    EXPECT_EQ(EditOf(d, PPackageAssignment::kPathEdit)->text(), "/Body/Ecus");
    EXPECT_EQ(EditOf(d, PPackageAssignment::kImplementationPackageEdit)->text(), "/Body/Ecus");
    // Automatic naming; manual again keeps the automatic text to start from.
    Click(d, PPackageAssignment::kBehaviorAuto);
    EXPECT_EQ(EditOf(d, PPackageAssignment::kBehaviorNameEdit)->text(), "Door_InternalBehavior");
    EXPECT_TRUE(ReadOnly(d, PPackageAssignment::kBehaviorNameEdit));
    Click(d, PPackageAssignment::kBehaviorManual);
    EXPECT_EQ(EditOf(d, PPackageAssignment::kBehaviorNameEdit)->text(), "Door_InternalBehavior");
    EXPECT_FALSE(ReadOnly(d, PPackageAssignment::kBehaviorNameEdit));
    ReplaceText(d, PPackageAssignment::kBehaviorNameEdit, "Own");
    // A manual implementation keeps its own package when the component moves.
    Click(d, PPackageAssignment::kImplementationManual);
    EXPECT_FALSE(ReadOnly(d, PPackageAssignment::kImplementationPackageButton));
    Click(d, PPackageAssignment::kImplementationPackageButton);
    EXPECT_EQ(EditOf(d, PPackageAssignment::kImplementationPackageEdit)->text(), "/Body/Ecus");
    Click(d, PPackageAssignment::kChooseButton);
    EXPECT_EQ(EditOf(d, PPackageAssignment::kPathEdit)->text(), "/Beta");
    EXPECT_EQ(EditOf(d, PPackageAssignment::kImplementationPackageEdit)->text(), "/Body/Ecus");
    ReplaceText(d, PPackageAssignment::kImplementationNameEdit, "DoorImpl");
    Click(d, kIdOk);
  };
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_EQ(trees, 3);
  EXPECT_FALSE(data->behaviorAuto);
  EXPECT_FALSE(data->implementationAuto);
  EXPECT_EQ(data->behaviorName, "Own");
  EXPECT_EQ(data->implementationName, "DoorImpl");
  EXPECT_EQ(data->GetPackagePath(), "/Beta");
  EXPECT_EQ(data->GetImplementationPackagePath(), "/Body/Ecus");
}

TEST_F(PackageAssignmentTest, TheCompositionHandlingIsShownButNotChosenHere) {
  struct Case {
    bool automatic;
    bool nameEditable;
    const char* nameShown;
  } cases[] = {{false, true, "Front"}, {true, false, ""}};
  for (const Case& c : cases) {
    auto* data = new CompositionData(NewOfKind(kEcuSwComposition, Item("/Body/Ecus"), "Ecu"));
    data->automatic = c.automatic;
    PageSheet sheet(data, kEcuSwComposition);
    Script([&](QDialog* d) {
      EXPECT_EQ(CheckedPackageAssignment(d, PPackageAssignment::kCompositionAuto), c.automatic);
      EXPECT_TRUE(ReadOnly(d, PPackageAssignment::kCompositionAuto));
      EXPECT_TRUE(ReadOnly(d, PPackageAssignment::kCompositionManual));
      EXPECT_EQ(!ReadOnly(d, PPackageAssignment::kCompositionNameEdit), c.nameEditable);
      EXPECT_EQ(EditOf(d, PPackageAssignment::kCompositionNameEdit)->text(), c.nameShown);
      if (c.nameEditable) ReplaceText(d, PPackageAssignment::kCompositionNameEdit, "Rear");
      Click(d, kIdOk);
    });
    EXPECT_EQ(sheet.DoModal(), kModalOk);
    EXPECT_EQ(data->name, c.nameEditable ? "Rear" : "");
  }
}

TEST_F(PackageAssignmentTest, TheRicherPagesRefuseDialogDataOfAnotherClass) {
  for (const int kind : {kComponentType, kEcuSwComposition}) {
    VSmartPtr<VDialogData> data(new VDialogData(NewOfKind(kind, Item("/Body/Ecus"), "X")));
    VPackageAssignmentPropPage page(data, nullptr, kind);
    EXPECT_FALSE(page.ControlsToData(true)) << kind;
  }
}

}  // namespace
