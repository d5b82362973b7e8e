// The unit sheet on the real object server: number texts of the factor and offset, what a store
// writes, renames with referrers in other files, and elements that are no units.
#include <QTest>
#include <limits>

#include "dialog_fixture.h"
#include "dialogs/units/unit_sheet.h"
#include "platform/objsrv/roles.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::IPackageableElement;
using mr::objsrv::Prop;
using PUnitSheet = VUnitPropPage;

namespace {

class UnitTest : public DialogTest {
 protected:
  QStringList FixtureFiles() const override {
    return DialogTest::FixtureFiles() << QStringLiteral("constraints.arxml");
  }

  VSmartPtr<VDialogConfig> Config(const char* element, const char* package = nullptr) {
    VSmartPtr<VDialogConfig> c(new VUnitDlgConfig);
    if (element) c->SetObject(Item(element));
    if (package) c->SetPackage(Item(package));
    return c;
  }
  int Run(const VSmartPtr<VDialogConfig>& config, const std::function<void(QDialog*)>& script) {
    Script(script);
    VUnitPropSheet sheet(config);
    return sheet.DoModal();
  }
};

bool IsLocked(IElement* e) {
  VARIANT_BOOL locked = VARIANT_FALSE;
  ComPtr<IElement>(e).As<IPackageableElement>()->GetLocked(&locked);
  return locked != VARIANT_FALSE;
}

TEST_F(UnitTest, FactorAndOffsetTakeEveryNumberTextTheExchangeReads) {
  constexpr double kMax = std::numeric_limits<double>::max();
  struct Case {
    QString typed;
    double stored;
    QString shownAfter;  // the edit's text after OK (the exchange writes it back)
  } cases[] = {
      {"0.1", 0.1, "0.1"},
      {"1e-3", 0.001, "0.001"},
      {"-2.5E+2", -250, "-250"},
      {"1/4", 0.25, "0.25"},
      // Seventeen digits are needed to read this back; the edit is long enough for them.
      {"0.33333333333333331", 1.0 / 3, "0.33333333333333331"},
      {"-1.7976931348623157e+308", -kMax, "-1.7976931348623157e+308"},
      {"INF", kMax, "1.7976931348623157e+308"},
      {"-1.#INF", -kMax, "-1.7976931348623157e+308"},
  };
  for (const Case& c : cases) {
    QString typed, shown;
    EXPECT_EQ(Run(Config("/Types/Units/Volt"),
                  [&](QDialog* d) {
                    Retype(d, PUnitSheet::kFactorEdit, c.typed);
                    typed = EditOf(d, PUnitSheet::kFactorEdit)->text();
                    Click(d, kIdOk);
                    shown = EditOf(d, PUnitSheet::kFactorEdit)->text();
                  }),
              kModalOk)
        << c.typed.toStdString();
    EXPECT_EQ(typed, c.typed);
    EXPECT_EQ(shown, c.shownAfter);
    EXPECT_EQ(NumberOf(Find("/Types/Units/Volt").Get(), Prop::Factor), c.stored) << c.typed.toStdString();
  }
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
}

TEST_F(UnitTest, TextsThatAreNoNumberKeepTheSheetOpenAndChangeNothing) {
  for (const QString typed : {"-", "e5", "#", ""}) {
    boxes.texts.clear();
    ResetEvents();
    QString focus;
    EXPECT_EQ(Run(Config("/Types/Units/Volt"),
                  [&](QDialog* d) {
                    Retype(d, PUnitSheet::kDisplayNameEdit, "volt");
                    Retype(d, PUnitSheet::kOffsetEdit, typed);
                    Click(d, kIdOk);
                    QApplication::processEvents();
                    focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
                    Click(d, kIdCancel);
                  }),
              kModalCancel)
        << typed.toStdString();
    EXPECT_EQ(boxes.texts, QStringList({"Enter a number."})) << typed.toStdString();
    EXPECT_EQ(focus, QString::number(PUnitSheet::kOffsetEdit));
    EXPECT_EQ(TextOf(Find("/Types/Units/Volt").Get(), Prop::DisplayName), "V");
    EXPECT_EQ(events->batches, 0);
  }
  // Letters other than those of number texts cannot be typed at all.
  QString shown;
  Run(Config("/Types/Units/Volt"), [&](QDialog* d) {
    Retype(d, PUnitSheet::kFactorEdit, "2x,5");
    shown = EditOf(d, PUnitSheet::kFactorEdit)->text();
  });
  EXPECT_EQ(shown, "25");
}

TEST_F(UnitTest, StoreWritesOnlyWhatDiffers) {
  struct Case {
    QString factor, displayName;
    QStringList changed;
  } cases[] = {
      // Up to 1e-7 is no change; a display name that differs in letter case is one.
      {"1.00000005", "V", {}},
      {"1.0000002", "V", {"changed /Types/Units/Volt Factor"}},
      {"1.0000002", "v", {"changed /Types/Units/Volt DisplayName"}},
  };
  for (const Case& c : cases) {
    ResetEvents();
    EXPECT_EQ(Run(Config("/Types/Units/Volt"),
                  [&](QDialog* d) {
                    Retype(d, PUnitSheet::kFactorEdit, c.factor);
                    Retype(d, PUnitSheet::kDisplayNameEdit, c.displayName);
                    Click(d, kIdOk);
                  }),
              kModalOk);
    EXPECT_EQ(events->lines, c.changed) << c.factor.toStdString() << " " << c.displayName.toStdString();
  }
}

TEST_F(UnitTest, RenameKeepsTheLocksOfTheElementsThatReferToTheUnit) {
  // Three elements in two other files refer to the unit; one of them is locked by the user.
  const char* referrers[] = {"/Types/CompuMethods/Speed_Linear", "/Types/Constraints/Speed_Limits",
                             "/Types/Speeds/VehicleSpeed"};
  ASSERT_EQ(Find("/Types/Constraints/Speed_Limits").As<IPackageableElement>()->SetLocked(VARIANT_TRUE), S_OK);
  EXPECT_EQ(Run(Config("/Types/Units/KmPerHour"),
                [](QDialog* d) {
                  Retype(d, PUnitSheet::kNameEdit, "Kmh");
                  Click(d, kIdOk);
                }),
            kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_TRUE(Find("/Types/Units/Kmh"));
  EXPECT_TRUE(IsLocked(Find("/Types/Constraints/Speed_Limits").Get()));
  EXPECT_FALSE(IsLocked(Find("/Types/CompuMethods/Speed_Linear").Get()));
  QStringList paths;
  for (const char* r : referrers) {
    auto e = Find(r);
    ComPtr<mr::objsrv::ICollection> targets;
    ASSERT_EQ(e->GetReferencedElements(mr::objsrv::kind::kUnit, &targets), S_OK) << r;
    int n = 0;
    targets->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> u;
      targets->GetItem(i, &u);
      paths << mr::objsrv::PathOf(u.Get());
    }
  }
  EXPECT_EQ(paths, QStringList({"/Types/Units/Kmh", "/Types/Units/Kmh", "/Types/Units/Kmh"}));
}

class ReadOnlyReferrerTest : public UnitTest {
 protected:
  ReadOnlyReferrerTest() { readOnlyFiles << QStringLiteral("constraints.arxml"); }
};

TEST_F(ReadOnlyReferrerTest, AReadOnlyReferrerBlocksTheRename) {
  VARIANT_BOOL ro = VARIANT_FALSE;
  Find("/Types/Constraints/Speed_Limits")->GetReadOnly(&ro);
  if (ro == VARIANT_FALSE) GTEST_SKIP() << "files stay writable for this user";
  QString focus;
  EXPECT_EQ(Run(Config("/Types/Units/KmPerHour"),
                [&](QDialog* d) {
                  Retype(d, PUnitSheet::kNameEdit, "Kmh");
                  Click(d, kIdOk);
                  QApplication::processEvents();
                  focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
                  Click(d, kIdCancel);
                }),
            kModalCancel);
  EXPECT_EQ(boxes.texts,
            QStringList({"Cannot save Kmh.\n\nThe object is referenced by one or more read-only items.\n"}));
  EXPECT_EQ(focus, QString::number(PUnitSheet::kNameEdit));
  EXPECT_TRUE(Find("/Types/Units/KmPerHour"));
}

TEST_F(UnitTest, AnElementThatIsNoUnitDoesNotOpen) {
  Script([](QDialog*) { ADD_FAILURE() << "the sheet opened"; });
  VUnitPropSheet sheet(Config("/Types/Constraints/Temp_Open"));
  EXPECT_EQ(sheet.DoModal(), -1);
}

}  // namespace

namespace {
// A sheet opens centred over the window it belongs to (inside the screen), not at a corner.
TEST_F(UnitTest, TheSheetOpensCentredOverItsParent) {
  QWidget parent;
  parent.setGeometry(150, 100, 500, 400);
  parent.show();
  QPoint centre;
  Script([&](QDialog* d) {
    centre = d->frameGeometry().center();
    Click(d, kIdCancel);
  });
  VUnitPropSheet sheet(Config("/Types/Units/Volt"), &parent);
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  EXPECT_LE((centre - parent.frameGeometry().center()).manhattanLength(), 4)
      << centre.x() << "," << centre.y() << " over " << parent.frameGeometry().center().x() << ","
      << parent.frameGeometry().center().y();
}
}  // namespace
