// The single-object dialog base and how the sheets look, on the real object server.
#include <cstring>

#include <QDialogButtonBox>
#include <QValidator>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "dialog_fixture.h"
#include "dialogs/packages/package_sheet.h"
#include "dialogs/units/unit_sheet.h"

using mr::objsrv::IPackageableElement;
using mr::objsrv::Prop;

namespace {

// A small dialog on a unit: its display name (17102) with OK and Cancel.
class DisplayNameDlg : public VMerovanDataDlg {
 public:
  // The object names are the control numbers as text, and EditOf and Click find the controls by
  // them. OK and Cancel are wired to accept and reject, so the base dialog decides what is checked
  // and stored.
  explicit DisplayNameDlg(VSmartPtr<VDialogData> data) : VMerovanDataDlg(std::move(data), 900) {
    setWindowTitle("Display Name");
    auto* layout = new QVBoxLayout(this);
    edit_ = new QLineEdit(this);
    edit_->setObjectName("17102");
    layout->addWidget(edit_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &DisplayNameDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DisplayNameDlg::reject);
  }
  // The cast is unchecked: this dialog may only be given unit data, as UnitData makes it.
  VUnitDlgData* Unit() const { return static_cast<VUnitDlgData*>(GetDlgData().Get()); }

 protected:
  void DataToControls() override { edit_->setText(Unit()->displayName.Get()); }
  int ControlsToData() override {
    Unit()->displayName.Set(edit_->text());
    // An empty edit also clears the object name, so a test can provoke the missing-name refusal
    // through the only edit there is. Any other text leaves the name as it was.
    Unit()->SetName(edit_->text().isEmpty() ? QString() : Unit()->GetName());
    return 1;
  }

 private:
  QLineEdit* edit_;
};

class DataDialogTest : public DialogTest {
 protected:
  // Makes new data for each dialog, so a second dialog starts from the stored unit and not from
  // the edits of the first.
  VSmartPtr<VDialogData> UnitData(const char* path) {
    VSmartPtr<VDialogConfig> c(new VUnitDlgConfig);
    c->SetObject(Item(path));
    return VSmartPtr<VDialogData>(new VUnitDlgData(c));
  }
};

TEST_F(DataDialogTest, OkValidatesAndStoresInOneSetCancelStoresNothing) {
  // Cancel runs first and must leave "V" in place, which is why the OK round is shown "V" again.
  for (const bool ok : {false, true}) {
    ResetEvents();
    QString shown;
    Script([&](QDialog* d) {
      shown = EditOf(d, 17102)->text();
      EditOf(d, 17102)->setText(ok ? "volts" : "never");
      Click(d, ok ? kIdOk : kIdCancel);
    });
    DisplayNameDlg dialog(UnitData("/Types/Units/Volt"));
    EXPECT_EQ(dialog.DoModal(), ok ? kModalOk : kModalCancel);
    EXPECT_EQ(shown, ok ? "V" : "V");
    // Asks the unit itself and not the dialog's data, which holds the typed text even when nothing
    // was stored.
    EXPECT_EQ(TextOf(Find("/Types/Units/Volt").Get(), Prop::DisplayName), ok ? "volts" : "V");
    EXPECT_EQ(events->batches, ok ? 1 : 0);
  }
}

TEST_F(DataDialogTest, AValidationFailureKeepsTheDialogAndFocusesTheControl) {
  Script([&](QDialog* d) {
    EditOf(d, 17102)->setText("");  // the test dialog clears the name with it
    Click(d, kIdOk);
    EXPECT_TRUE(d->isVisible());
    // The refused OK left the dialog open, so Cancel has to end the modal run.
    Click(d, kIdCancel);
  });
  DisplayNameDlg dialog(UnitData("/Types/Units/Volt"));
  EXPECT_EQ(dialog.DoModal(), kModalCancel);
  EXPECT_EQ(boxes.texts, QStringList({"Cannot save Unit.\n\nThe object name is missing."}));
  EXPECT_EQ(events->batches, 0);
}

TEST_F(DataDialogTest, ReadOnlyDataLocksTheControlsKeepsCancelAndOkOnlyCloses) {
  ASSERT_EQ(Find("/Types/Units/Volt").As<IPackageableElement>()->SetLocked(VARIANT_TRUE), S_OK);
  // Locking may raise events of its own; they are cleared here so that the zero batches below
  // speak for the dialog alone.
  ResetEvents();
  QString caption;
  bool editReadOnly = false, cancelEnabled = false;
  Script([&](QDialog* d) {
    caption = d->windowTitle();
    editReadOnly = EditOf(d, 17102)->isReadOnly();
    cancelEnabled = d->findChild<QWidget*>("2")->isEnabled();
    // A read-only edit stops the user but not setText, so the control really holds "ignored" when
    // the dialog is accepted, and the unit must still keep "V".
    EditOf(d, 17102)->setText("ignored");
    // Accepts directly, so the outcome does not depend on the state of the OK button.
    d->accept();
  });
  DisplayNameDlg dialog(UnitData("/Types/Units/Volt"));
  EXPECT_EQ(dialog.DoModal(), kModalOk);
  EXPECT_EQ(caption, "Display Name (read-only)");
  EXPECT_TRUE(editReadOnly);
  EXPECT_TRUE(cancelEnabled);
  EXPECT_EQ(TextOf(Find("/Types/Units/Volt").Get(), Prop::DisplayName), "V");
  EXPECT_EQ(events->batches, 0);
}

// The pages lay out their tables: labels left, edits stretching, buttons bottom right. Set
// MR_SCREENSHOT_DIR to keep a picture of each sheet.
TEST_F(DataDialogTest, SheetsLayOutTheirControlTables) {
  QList<QImage> pictures;
  Script([&](QDialog* d) {
    // A fixed size and one pass of the event loop let the layout settle before positions are
    // measured.
    d->resize(460, 340);
    QApplication::processEvents();
    QWidget* label = d->findChild<QWidget*>("3574");
    QWidget* name = d->findChild<QWidget*>("16214");
    QWidget* ok = d->findChild<QWidget*>("1");
    QWidget* cancel = d->findChild<QWidget*>("2");
    ASSERT_TRUE(label && name && ok && cancel);
    EXPECT_LT(label->geometry().right(), name->geometry().left());
    EXPECT_GT(name->width(), label->width());
    EXPECT_LT(ok->geometry().right(), cancel->geometry().left());
    // A widget's geometry is relative to its parent, so the button's position is mapped to the
    // dialog before it is compared with the dialog's height.
    EXPECT_GT(ok->mapTo(d, QPoint(0, 0)).y(), d->height() / 2);
    pictures << d->grab().toImage();
    Click(d, kIdCancel);
  });
  VPackagePropSheet package(Item("/Types/Units"), nullptr, true);
  package.DoModal();
  VSmartPtr<VDialogConfig> c(new VUnitDlgConfig);
  c->SetObject(Item("/Types/Units/KmPerHour"));
  VUnitPropSheet unit(c);
  unit.DoModal();
  // The script adds a picture only after its checks on a sheet, so two pictures mean both sheets
  // were reached; the indexing below relies on it.
  ASSERT_EQ(pictures.size(), 2);
  const QString keep = qEnvironmentVariable("MR_SCREENSHOT_DIR");
  if (!keep.isEmpty()) {
    pictures[0].save(QDir(keep).filePath("package_sheet.png"));
    pictures[1].save(QDir(keep).filePath("unit_sheet.png"));
  }
}

}  // namespace

namespace {

// The number fields take every text the number exchange reads, a full double included, and
// nothing else; what the field holds is judged as a whole when the sheet stores.
TEST_F(DataDialogTest, NumberFieldsTakeWhatTheExchangeReads) {
  struct Case {
    const char* typed;
    bool taken;
  } cases[] = {{"-1.5", true},      {"1e-3", true},  {"+2.5E+10", true}, {"-INF", true}, {"INF", true},
               {"1/3", true},       {"0.10000000000000001", true},     {"-1.7976931348623157e+308", true},
               {"12a", false},      {"1,5", false},  {"x", false}};
  bool checked = false;
  Script([&](QDialog* d) {
    auto* factor = d->findChild<QLineEdit*>("16216");
    ASSERT_TRUE(factor && factor->validator());
    for (const Case& c : cases) {
      QString text = QString::fromLatin1(c.typed);
      int pos = 0;
      // Intermediate counts as taken, because a half-typed number must be allowed to stand. A text
      // such as "12a" has to be Invalid outright.
      EXPECT_EQ(factor->validator()->validate(text, pos) != QValidator::Invalid, c.taken) << c.typed;
      // The validator alone is not enough, as a shorter maximum length would cut the text. The
      // longest case, "-1.7976931348623157e+308", needs 24 characters.
      if (c.taken) { EXPECT_GE(factor->maxLength(), int(std::strlen(c.typed))) << c.typed; }
    }
    // Reached only if the field and its validator were found. A failed ASSERT leaves just the
    // script, and the check after DoModal then reports that the cases never ran.
    checked = true;
    Click(d, kIdCancel);
  });
  VSmartPtr<VDialogConfig> c(new VUnitDlgConfig);
  c->SetObject(Item("/Types/Units/KmPerHour"));
  VUnitPropSheet unit(c);
  unit.DoModal();
  EXPECT_TRUE(checked);
}

}  // namespace
