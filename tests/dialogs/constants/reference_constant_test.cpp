// The reference constant on the real object server: its dialog data loaded from files as other
// tools write them (targets in another file and package, chains, a target never delivered, two
// constants that refer to each other, same short names in two packages), its sheet stand-alone
// and embedded as a data type's invalid value, validation, and the library's sheet table.
#include "constant_fixture.h"
#include "aggregate_fixture.h"
#include "core/constants/workspace_option_keys.h"
#include "dialogs/constants/reference_constant_sheet.h"
#include "dialogs/datatypes/invalid_value_group.h"
#include "dialogs/datatypes/numeric_app_type.h"
#include "dialogs/datatypes/value_constants.h"
#include "dialogs/registry/element_sheets.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
using mr::objsrv::kind::kConstant;
using R = VReferenceConstantDlgData;

namespace {

class ReferenceConstantTest : public ConstantConfigs<AggregateTest> {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("references"); }
  QStringList FixtureFiles() const override { return {QStringLiteral("shared.arxml"), QStringLiteral("project.arxml")}; }

  VSmartPtr<VDataItemDlgData> Target(const QString& path) {
    VSmartPtr<VDataItemDlgData> d(new VDataItemDlgData(Item(path)));
    EXPECT_TRUE(d->Load()) << path.toStdString();
    return d;
  }
  QString TargetPath(const QString& path) {
    ComPtr<IElement> target;
    Find(path)->GetReference(Prop::ReferencedConstant, &target);
    return target ? mr::objsrv::PathOf(target.Get()) : QString();
  }
  QByteArray FileBytes(const QString& name) {
    QFile f(dir.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(ReferenceConstantTest, TargetsAndValueTextsAreReadThroughChains) {
  struct Case {
    const char* path;
    const char* target;  // empty: none
    const char* value;
  } cases[] = {
      {"/Body/Constants/LimitRef", "Limit", "5"},  // the shared limit in the other file, not the body's
      {"/Body/Constants/Chain", "LimitRef", "5"},
      {"/Body/Constants/Dangling", "", "???"},
      {"/Body/Constants/ToDangling", "Dangling", "<unresolved>"},
      {"/Body/Constants/CycleA", "CycleB", "<circular_constant_definition>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    R d(ConfigOf(c.path));
    ASSERT_TRUE(d.Load());
    EXPECT_EQ(d.GetName(), QString(c.path).section('/', -1));
    const VSmartPtr<VDataItemDlgData>& target = d.GetReferencedConstant();
    EXPECT_EQ(target ? target->GetName() : QString(), c.target);
    EXPECT_EQ(d.GetDisplayName(), c.value);
  }
  // Another kind is not a reference constant.
  EXPECT_FALSE(R(ConfigOf("/Shared/Constants/Limit")).Load());
  // A record target shows its values; a long text is cut and marked.
  R fresh(NewConfigIn("/Body/Empty"));
  EXPECT_EQ(fresh.GetValueText(200), "???");
  fresh.SetReferencedConstant(Target("/Shared/Constants/Corner"));
  EXPECT_EQ(fresh.GetValueText(200), "{1,2}");
  EXPECT_EQ(fresh.GetValueText(4), "{...");
  EXPECT_EQ(R(NewConfigIn("/Body/Empty")).GetKindCaption(), "Reference Constant");
}

TEST_F(ReferenceConstantTest, CandidatesAreEveryConstantButTheEditedOne) {
  R d(ConfigOf("/Body/Constants/LimitRef"));
  ASSERT_TRUE(d.Load());
  QStringList offered;
  for (const auto& c : d.CollectCandidates()) offered << c->GetItemPackagePath() + "/" + c->GetName();
  offered.sort();
  EXPECT_EQ(offered.join(","),
            "Body/Constants/Banner,Body/Constants/Chain,Body/Constants/CycleA,Body/Constants/CycleB,"
            "Body/Constants/Dangling,Body/Constants/Limit,Body/Constants/ToDangling,Shared/Constants/Corner,"
            "Shared/Constants/Greeting,Shared/Constants/Limit");
}

TEST_F(ReferenceConstantTest, ValidationRefusesMissingUnresolvedAndRecurrentTargets) {
  struct Case {
    const char* path;  // empty: a new constant in /Body/Constants
    const char* name;
    const char* target;  // empty: none
    const char* message;  // empty: valid
    int focus;
  } cases[] = {
      {"", "", "/Shared/Constants/Limit", "Cannot save Reference Constant.\n\nThe object name is missing.",
       R::kNameEdit},
      {"", "Fresh", "", "Cancel save Reference Constant.\n\nThe reference to a constant is missing.", R::kSelect},
      {"", "Fresh", "/Body/Constants/ToDangling",
       "Cancel save Reference Constant.\n\nThe reference to a constant is missing.", R::kSelect},
      {"", "Limit", "/Shared/Constants/Limit", "Cannot save Reference Constant.\n\nThe workspace already contains",
       R::kNameEdit},
      {"", "Fresh", "/Body/Constants/Chain", "", -1},
      // Chain refers to LimitRef: LimitRef may not refer to Chain.
      {"/Body/Constants/LimitRef", "LimitRef", "/Body/Constants/Chain",
       "Cannot reference the constant <Chain>. A recurrent constant definition is not allowed.", R::kSelect},
      {"/Body/Constants/LimitRef", "LimitRef", "/Body/Constants/Limit", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.name + " " + c.target);
    boxes.texts.clear();
    R d(*c.path ? ConfigOf(c.path) : NewConfigIn("/Body/Constants"));
    ASSERT_TRUE(d.Load());
    d.SetName(c.name);
    d.SetReferencedConstant(*c.target ? Target(c.target) : nullptr);
    EXPECT_EQ(d.Validate(), c.focus);
    if (!*c.message) {
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
      continue;
    }
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith(c.message)) << boxes.texts[0].toStdString();
  }
  // Embedded: no name and no missing-target check, but the recurrence check against the
  // constant it is bound in.
  VSmartPtr<VConstantDlgConfig> embedded(new VConstantDlgConfig);
  embedded->SetEmbedded(true);
  embedded->SetContextText("[0]");
  embedded->SetObject(Item("/Body/Constants/LimitRef"));
  R inner(embedded);
  ASSERT_TRUE(inner.Load());
  EXPECT_EQ(inner.GetName(), "Element[0]");
  inner.SetReferencedConstant(nullptr);
  EXPECT_EQ(inner.Validate(), -1);
  inner.SetReferencedConstant(Target("/Body/Constants/Chain"));
  EXPECT_EQ(inner.Validate(), R::kSelect);
}

TEST_F(ReferenceConstantTest, ToolTipsAndControlStatesFollowTheTarget) {
  R d(ConfigOf("/Body/Constants/Dangling"));
  ASSERT_TRUE(d.Load());
  EXPECT_EQ(d.GetToolTipText(0, R::kConstantEdit), "Constant : <None>\r\nPackage    : ");
  EXPECT_TRUE(d.IsControlReadOnly(0, R::kProperties));
  EXPECT_TRUE(d.IsControlReadOnly(0, R::kValueEdit));
  EXPECT_TRUE(d.IsControlReadOnly(0, R::kConstantEdit));
  EXPECT_FALSE(d.IsControlReadOnly(0, R::kNameEdit));
  EXPECT_FALSE(d.IsControlReadOnly(0, R::kSelect));
  // Same short name, told apart by the package.
  d.SetReferencedConstant(Target("/Body/Constants/Limit"));
  EXPECT_EQ(d.GetToolTipText(0, R::kConstantEdit), "Constant : Limit\r\nPackage    : /Body/Constants");
  d.SetReferencedConstant(Target("/Shared/Constants/Limit"));
  EXPECT_EQ(d.GetToolTipText(0, R::kConstantEdit), "Constant : Limit\r\nPackage    : /Shared/Constants");
  EXPECT_FALSE(d.IsControlReadOnly(0, R::kProperties));
  EXPECT_EQ(d.GetToolTipText(0, R::kSelect), "Select Existing");
}

// The sheet: select a target, store it; Cancel leaves the model as it was; clearing the target
// shows "<None>" and "???".
TEST_F(ReferenceConstantTest, TheSheetStoresTheChosenTargetAndCancelChangesNothing) {
  QStringList seen;
  picks = {"Greeting"};
  Play({[&](QDialog* d) {
    seen << EditOf(d, R::kConstantEdit)->text() + " = " + EditOf(d, R::kValueEdit)->text();
    Click(d, R::kSelect);
    seen << EditOf(d, R::kConstantEdit)->text() + " = " + EditOf(d, R::kValueEdit)->text();
    Click(d, kIdCancel);
  }});
  ResetEvents();
  VReferenceConstantPropSheet cancelled(ConfigOf("/Body/Constants/Chain"));
  EXPECT_EQ(cancelled.DoModal(), kModalCancel);
  EXPECT_EQ(seen.join("|"), "LimitRef = 5|Greeting = HELLO");
  EXPECT_EQ(events->batches, 0);
  EXPECT_EQ(TargetPath("/Body/Constants/Chain"), "/Body/Constants/LimitRef");

  seen.clear();
  picks = {"<None>", "Greeting"};
  Play({[&](QDialog* d) {
    Click(d, R::kSelect);
    seen << EditOf(d, R::kConstantEdit)->text() + " = " + EditOf(d, R::kValueEdit)->text() +
                (Enabled(d, R::kProperties) ? " properties" : " no properties");
    Click(d, R::kSelect);
    Click(d, kIdOk);
  }});
  VReferenceConstantPropSheet sheet(ConfigOf("/Body/Constants/Chain"));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_EQ(seen.join("|"), "<None> = ??? no properties");
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(TargetPath("/Body/Constants/Chain"), "/Shared/Constants/Greeting");
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QByteArray file = FileBytes("project.arxml");
  EXPECT_TRUE(file.contains("<CONSTANT-REF DEST=\"CONSTANT-SPECIFICATION\">/Shared/Constants/Greeting</CONSTANT-REF>"));
  // The reference that was never resolved is kept as the file had it.
  EXPECT_TRUE(file.contains("/Shared/Constants/Missing</CONSTANT-REF>"));
}

TEST_F(ReferenceConstantTest, ANewReferenceConstantIsCreatedWithItsTarget) {
  picks = {"Banner"};
  Play({[&](QDialog* d) {
    EXPECT_EQ(EditOf(d, R::kValueEdit)->text(), "");
    Type(d, R::kNameEdit, "BannerRef");
    Click(d, kIdOk);  // refused: no target
    Click(d, R::kSelect);
    Click(d, kIdOk);
  }});
  VReferenceConstantPropSheet sheet(NewConfigIn("/Body/Empty"));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_EQ(boxes.texts[0], "Cancel save Reference Constant.\n\nThe reference to a constant is missing.");
  EXPECT_TRUE(events->lines.contains("created /Body/Empty/BannerRef"));
  EXPECT_EQ(TextOf(Find("/Body/Empty/BannerRef").Get(), Prop::ConstantKind), "4");
  EXPECT_EQ(TargetPath("/Body/Empty/BannerRef"), "/Body/Constants/Banner");
}

// A constant created from the menu becomes the target at once, in the workspace's default
// package; cancelling the reference sheet keeps the new constant and not the reference.
TEST_F(ReferenceConstantTest, ConstantsCreatedFromTheMenuBecomeTheTarget) {
  InitPropertySheets();
  int written = 0;
  ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackageConstants, "/Body/Empty", &written),
            S_OK);
  QStringList seen;
  Play({[&](QDialog* d) {
          auto* create = d->findChild<QPushButton*>(QString::number(R::kCreate));
          ASSERT_TRUE(create && create->menu());
          for (QAction* a : create->menu()->actions()) seen << a->text() + (a->isEnabled() ? "" : " (off)");
          Choose(d, R::kCreate, 37949);  // cancelled
          seen << EditOf(d, R::kConstantEdit)->text();
          Choose(d, R::kCreate, 37949);
          seen << EditOf(d, R::kConstantEdit)->text() + " = " + EditOf(d, R::kValueEdit)->text();
          Click(d, kIdCancel);
        },
        [&](QDialog* numeric) { Click(numeric, kIdCancel); },
        [&](QDialog* numeric) {
          seen << numeric->windowTitle();
          Type(numeric, VNumericConstantDlgData::kNameEdit, "Fresh");
          Type(numeric, VNumericConstantDlgData::kValueEdit, "9");
          Click(numeric, kIdOk);
        }});
  VReferenceConstantPropSheet sheet(ConfigOf("/Body/Constants/LimitRef"));
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  // Kinds without a sheet of their own are offered disabled.
  auto off = [](int kind) { return HasPropertySheet(kConstant, kind) ? QString() : QStringLiteral(" (off)"); };
  EXPECT_EQ(seen.join("|"), "New Textual Constant...|New Numeric Constant...|New Array Constant..." +
                                off(ConstantKind::kArray) + "|New Record Constant..." + off(ConstantKind::kRecord) +
                                "|New Application Constant...|New Reference Constant...|Limit|New Numeric Constant|"
                                "Fresh = 9");
  // Cancel leaves the model as it was: the constant made inside the run goes with it.
  EXPECT_FALSE(Find("/Body/Empty/Fresh"));
  EXPECT_EQ(TargetPath("/Body/Constants/LimitRef"), "/Shared/Constants/Limit");
}

TEST_F(ReferenceConstantTest, TheTargetOpensInItsOwnSheet) {
  InitPropertySheets();
  for (const bool editable : {true, false}) {
    QStringList seen;
    Play({[&](QDialog* d) {
            // A read-only reference still shows its target, read-only, but changes nothing else.
            if (!editable) { EXPECT_FALSE(d->findChild<QAbstractButton*>(QString::number(R::kSelect))->isEnabled()); }
            Click(d, R::kProperties);
            Click(d, kIdCancel);
          },
          [&](QDialog* numeric) {
            seen << numeric->windowTitle();
            seen << (EditOf(numeric, VNumericConstantDlgData::kValueEdit)->isReadOnly() ? "read-only" : "editable");
            Click(numeric, kIdCancel);
          }});
    VSmartPtr<VConstantDlgConfig> config = ConfigOf("/Body/Constants/LimitRef");
    config->SetEditable(editable);
    VReferenceConstantPropSheet sheet(config);
    sheet.DoModal();
    EXPECT_EQ(seen.join("|"), QString(editable ? "Numeric Constant Limit|editable" : "Numeric Constant Limit (read-only)|read-only"));
  }
}

TEST_F(ReferenceConstantTest, TheLibraryOpensAndCreatesReferenceConstants) {
  InitPropertySheets();
  EXPECT_TRUE(HasElementPropertySheet(Find("/Body/Constants/LimitRef").Get()));
  EXPECT_TRUE(HasPropertySheet(kConstant, ConstantKind::kReference));
  QStringList titles;
  const QString folder = QString::fromLocal8Bit(qgetenv("MR_SCREENSHOT_DIR"));
  Play({[&](QDialog* d) {
          titles << d->windowTitle();
          if (!folder.isEmpty()) d->grab().save(folder + "/reference_sheet.png");
          Click(d, kIdCancel);
        },
        [&](QDialog* d) {
          titles << d->windowTitle();
          Click(d, kIdCancel);
        }});
  EXPECT_EQ(RunPropertySheet(Find("/Body/Constants/LimitRef").Get(), -1), kModalCancel);
  EXPECT_EQ(RunPropertySheet(nullptr, kConstant, nullptr, Find("/Body/Empty").Get(), ConstantKind::kReference),
            kModalCancel);
  EXPECT_EQ(titles.join("|"), "Reference Constant LimitRef|New Reference Constant");
}

// The invalid value of a data type that refers to a constant opens in the reference sheet,
// embedded: its target reaches the model with the data type's OK, and Cancel gives the row back.
TEST_F(ReferenceConstantTest, AnInvalidValueReferenceIsEditedInTheReferenceSheet) {
  InitPropertySheets();
  for (const bool confirm : {false, true}) {
    QStringList seen;
    picks = {"Banner"};
    Play({[&](QDialog* type) {
            seen << EditOf(type, VInvalidValueCtrlGroup::kEditId)->text();
            Click(type, VInvalidValueCtrlGroup::kButtonId);
            seen << EditOf(type, VInvalidValueCtrlGroup::kEditId)->text();
            Click(type, kIdOk);
          },
          [&](QDialog* reference) {
            seen << reference->windowTitle();
            seen << (EditOf(reference, R::kNameEdit)->isReadOnly() ? "read-only" : "editable");
            EXPECT_EQ(TabsOf(reference)->count(), 1);
            Click(reference, R::kSelect);
            Click(reference, confirm ? kIdOk : kIdCancel);
          }});
    VSmartPtr<VDataTypeDlgConfig> config(new VDataTypeDlgConfig);
    config->SetObject(Item("/Body/Types/Supply"));
    VNumericAppPropSheet sheet(config);
    EXPECT_EQ(sheet.DoModal(), kModalOk);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    EXPECT_EQ(seen.join("|"), QString("Limit|Reference Constant InvalidValue|read-only|") +
                                  (confirm ? "Banner" : "Limit"));
    ComPtr<IElement> value = VInvalidValueCtrlGroup::FindInvalidValue(Find("/Body/Types/Supply").Get());
    ASSERT_TRUE(value);
    ComPtr<IElement> target;
    value->GetReference(Prop::ReferencedConstant, &target);
    ASSERT_TRUE(target);
    EXPECT_EQ(mr::objsrv::PathOf(target.Get()), confirm ? "/Body/Constants/Banner" : "/Shared/Constants/Limit");
  }
}

}  // namespace
