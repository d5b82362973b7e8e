// The network signal sheet of a system signal on the real object server, over the communication
// matrix as a system description tool writes it: each placement of the signal's I-signals with its
// cluster, frame, length, type, base type and values; a signal no I-signal carries; the reference
// buttons opening the referenced element's sheet; OK writing nothing.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTabWidget>

#include "dialogs/registry/element_sheets.h"
#include "dialogs/signals/mapped_signal_sheet.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/util/screenshot.h"
#include "tests/schema_check.h"

namespace mctl = mapped_signal_ctl;

namespace {

class MappedSignalSheetTest : public DialogTest {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("communication"); }
  QStringList FixtureFiles() const override { return {QStringLiteral("network.arxml")}; }
  void SetUp() override {
    DialogTest::SetUp();
    InitPropertySheets();
    ResetEvents();
  }
  static QComboBox* Combo(QWidget* d, int id) { return d->findChild<QComboBox*>(QString::number(id)); }
  static QStringList Items(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
  }
  static bool Enabled(QWidget* d, int id) {
    QWidget* w = d->findChild<QWidget*>(QString::number(id));
    return w && w->isEnabled();
  }
};

struct ShownSignal {
  QStringList placements, tabs;
  QString size, type, base, constraint, init, initKind, invalid, invalidKind;
  bool dynamic = false, placementsEnabled = false, baseButton = false, comSignalVisible = true;
};

TEST_F(MappedSignalSheetTest, EachPlacementOfTheSignalWithItsFrameAndValues) {
  const struct {
    const char* signal;
    QStringList placements;
    const char* size;
    const char* type;
    const char* base;
    const char* init;
    const char* initKind;
    const char* invalid;
    bool dynamic;
    bool placementsEnabled;
    bool baseButton;
  } cases[] = {
      // placed in a PDU that two frames carry and triggered on the CAN cluster: the first frame
      {"/Body/Signals/Mode", {"Cluster: BodyCan Frame: BodyStatusFrame"}, "4", "Primitive", "<None>", "<None>", "None",
       "<None>", false, true, false},
      // placed but triggered nowhere: no cluster; its network representation and values
      {"/Body/Signals/Speed", {"Cluster:  Frame: SpeedFrame"}, "16", "<None>", "uint8", "0", "Numeric", "255", false,
       true, true},
      // carried by no I-signal
      {"/Body/Signals/LimitsBlob", {"<No mapped signals>"}, "0", "<None>", "<None>", "<None>", "None", "<None>", true,
       false, false},
  };
  for (const auto& c : cases) {
    ShownSignal s;
    Script([&](QDialog* d) {
      for (int i = 0; i < TabsOf(d)->count(); ++i) s.tabs << TabsOf(d)->tabText(i);
      s.placements = Items(Combo(d, mctl::kPlacements));
      s.placementsEnabled = Enabled(d, mctl::kPlacements);
      s.size = EditOf(d, mctl::kSize)->text();
      s.type = EditOf(d, mctl::kSignalType)->text();
      s.base = EditOf(d, mctl::kBaseType)->text();
      s.constraint = EditOf(d, mctl::kDataConstraint)->text();
      s.init = EditOf(d, mctl::kInitValue)->text();
      s.initKind = Combo(d, mctl::kInitKind)->currentText();
      s.invalid = EditOf(d, mctl::kInvalidValue)->text();
      s.dynamic = d->findChild<QCheckBox*>(QString::number(mctl::kDynamicLength))->isChecked();
      s.baseButton = Enabled(d, mctl::kBaseTypeButton);
      s.comSignalVisible = d->findChild<QWidget*>(QString::number(mctl::kComSignalName))->isVisible() ||
                           d->findChild<QWidget*>(QString::number(mctl::kEnableTransformation))->isVisible();
      if (QLatin1String(c.signal).endsWith(u"Speed")) KeepScreenshot(d, "network_signal");
      Click(d, IDOK);
    });
    EXPECT_EQ(RunPropertySheet(Find(c.signal).Get(), mr::objsrv::kind::kSignal), kModalOk) << c.signal;
    EXPECT_EQ(s.tabs, QStringList({"Properties", "Description"})) << c.signal;
    EXPECT_EQ(s.placements, c.placements) << c.signal;
    EXPECT_EQ(s.placementsEnabled, c.placementsEnabled) << c.signal;
    EXPECT_EQ(s.size, c.size) << c.signal;
    EXPECT_EQ(s.type, c.type) << c.signal;
    EXPECT_EQ(s.base, c.base) << c.signal;
    EXPECT_EQ(s.constraint, "<None>") << c.signal;
    EXPECT_EQ(s.init, c.init) << c.signal;
    EXPECT_EQ(s.initKind, c.initKind) << c.signal;
    EXPECT_EQ(s.invalid, c.invalid) << c.signal;
    EXPECT_EQ(s.dynamic, c.dynamic) << c.signal;
    EXPECT_EQ(s.baseButton, c.baseButton) << c.signal;
    EXPECT_FALSE(s.comSignalVisible) << c.signal;
  }
  // The sheet only shows: OK wrote nothing.
  EXPECT_EQ(events->batches, 0);
}

TEST_F(MappedSignalSheetTest, TheBaseTypeButtonOpensTheBaseTypesSheet) {
  QStringList captions;
  Script([&](QDialog* d) {
    captions << d->windowTitle();
    if (captions.size() == 1) Click(d, mctl::kBaseTypeButton);
    Click(d, IDCANCEL);
  });
  RunPropertySheet(Find("/Body/Signals/Speed").Get(), mr::objsrv::kind::kSignal);
  ASSERT_EQ(captions.size(), 2) << captions.join("|").toStdString();
  EXPECT_TRUE(captions[0].contains("Speed")) << captions[0].toStdString();
  EXPECT_TRUE(captions[1].contains("uint8")) << captions[1].toStdString();
  EXPECT_EQ(events->batches, 0);
}

// A signal that two I-signals carry: each placement shows its own I-signal's size.
class MappedSignalTwoPlacementsTest : public MappedSignalSheetTest {
 protected:
  QStringList FixtureFiles() const override { return {QStringLiteral("two_placements.arxml")}; }
  QByteArray FileBytes() const {
    QFile f(dir.filePath(QStringLiteral("two_placements.arxml")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(MappedSignalTwoPlacementsTest, EachPlacementShowsItsOwnSizeAndOkWritesNothing) {
  const QByteArray before = FileBytes();
  // Each placement's location and size, as the combo shows them one after another (and the first
  // again, after the others), then after a visit of the description page.
  QStringList seen;
  Script([&](QDialog* d) {
    QComboBox* combo = Combo(d, mctl::kPlacements);
    const auto show = [&](int index) {
      combo->setCurrentIndex(index);
      emit combo->activated(index);
      seen << combo->currentText() + " = " + EditOf(d, mctl::kSize)->text() + " " + EditOf(d, mctl::kSignalType)->text();
    };
    for (int i = 0; i < combo->count(); ++i) show(i);
    show(0);
    TabsOf(d)->setCurrentIndex(1);
    TabsOf(d)->setCurrentIndex(0);
    QApplication::processEvents();
    seen << combo->currentText() + " = " + EditOf(d, mctl::kSize)->text();
    Click(d, IDOK);
  });
  EXPECT_EQ(RunPropertySheet(Find("/Tank/Level").Get(), mr::objsrv::kind::kSignal), kModalOk);
  ASSERT_EQ(seen.size(), 4) << seen.join("|").toStdString();
  QStringList placements = seen.mid(0, 2);
  placements.sort();
  EXPECT_EQ(placements, QStringList({"Cluster:  Frame: FastFrame = 8 Primitive",
                                     "Cluster:  Frame: No frame available = 12 <None>"}))
      << seen.join("|").toStdString();
  EXPECT_EQ(seen[2], seen[0]);
  EXPECT_EQ(seen[3], seen[0].section(' ', 0, -2));
  EXPECT_EQ(events->batches, 0);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes(), before);
}

// A signal whose I-signal has a data transformation shows it on a page of its own.
class MappedSignalTransformationTest : public MappedSignalSheetTest {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("ecu_editors"); }
  QStringList FixtureFiles() const override {
    return {QStringLiteral("types.arxml"), QStringLiteral("swcs.arxml"), QStringLiteral("system.arxml"),
            QStringLiteral("transformations.arxml")};
  }
};

TEST_F(MappedSignalTransformationTest, TheTransformationPageFollowsTheProperties) {
  QStringList tabs;
  Script([&](QDialog* d) {
    for (int i = 0; i < TabsOf(d)->count(); ++i) tabs << TabsOf(d)->tabText(i);
    Click(d, IDCANCEL);
  });
  RunPropertySheet(Find("/Body/Signals/PosX").Get(), mr::objsrv::kind::kSignal);
  EXPECT_EQ(tabs, QStringList({"Properties", "Transformation", "Description"}));
}

}  // namespace
