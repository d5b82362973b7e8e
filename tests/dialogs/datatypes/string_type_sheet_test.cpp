// The string application data type sheet on the real object server: what it shows of string
// types as other tools write them, what a store writes (and keeps), references chosen and
// cleared, validation with the focused control, and the sheet opened by kind and category.
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QTreeView>

#include "core/bo/model_access.h"
#include "core/constants/workspace_option_keys.h"
#include "dialog_fixture.h"
#include "dialogs/basetypes/base_type_sheet.h"
#include "dialogs/compu/compu_method_sheet.h"
#include "dialogs/datatypes/invalid_value_group.h"
#include "dialogs/datatypes/string_app_sheet.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/objsrv/roles.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
using DStringTypeSheet = VStringAppDlgData;
using PStringTypeSheet = VStringAppPropPage;

namespace {

// One script serves every dialog that opens during a run, the sheet as well as those opened from
// it. Scripts that expect more than one tell them apart by a remembered pointer or by the window
// title.
class StringTypeTest : public DialogTest {
 protected:
  // Adds the string types to the files of the base fixture, which hold the packages and elements
  // they refer to.
  QStringList FixtureFiles() const override { return DialogTest::FixtureFiles() << QStringLiteral("strings.arxml"); }

  // With an element the sheet edits that type. With only a package it makes a new type there,
  // which is how the tests for a new string call it.
  VSmartPtr<VDialogConfig> Config(const char* element, const char* package = nullptr, bool embedded = false) {
    VSmartPtr<VDataTypeDlgConfig> c(new VDataTypeDlgConfig);
    if (element) c->SetObject(Item(element));
    if (package) c->SetPackage(Item(package));
    c->SetEmbedded(embedded);
    // The second smart pointer is made from the raw pointer of the first, which relies on the
    // reference count living in the object itself.
    return VSmartPtr<VDialogConfig>(c.Get());
  }
  // The script is set before DoModal, which blocks until the sheet is closed. A script that clicks
  // neither OK nor Cancel ends with kModalCancel, and several tests use that.
  int Run(const VSmartPtr<VDialogConfig>& config, const std::function<void(QDialog*)>& script) {
    Script(script);
    VStringAppPropSheet sheet(config);
    return sheet.DoModal();
  }
  // The string content of a type: where its text properties live.
  ComPtr<IElement> Content(const char* path) {
    ComPtr<IElement> detail;
    // A failed lookup is recorded but does not stop the test, so the caller may be handed a null
    // pointer.
    EXPECT_EQ(bo::GetDetail(Find(path).Get(), &detail), S_OK);
    return detail;
  }
  // Gives the path as the model holds it, even if no element of the workspace stands at that path,
  // as with the base type of Legacy.
  QString ReferencePath(const char* path, Prop p) {
    QString text;
    Content(path)->GetReferencePath(p, &text);
    return text;
  }
};

QComboBox* ComboStringTypeSheet(QWidget* d, int id) { return d->findChild<QComboBox*>(QString::number(id)); }
QAbstractButton* ButtonStringTypeSheet(QWidget* d, int id) { return d->findChild<QAbstractButton*>(QString::number(id)); }
// The control must exist. A wrong id ends in a null pointer here, whereas the two lookups above
// just answer null.
bool EnabledStringTypeSheet(QWidget* d, int id) { return d->findChild<QWidget*>(QString::number(id))->isEnabled(); }

// Name, compu method, base type, size semantic, size, fill character, calibration access and
// display format as the page shows them.
QString ShownStringTypeSheet(QWidget* d) {
  // Combo boxes go in by index and edits by text. For VehicleName that makes
  // "VehicleName|Name_Text|utf8|1|32|0|2|%s": size semantic 1, size 32, fill character 0,
  // calibration access 2.
  return QStringList({EditOf(d, DStringTypeSheet::kNameEdit)->text(), EditOf(d, DStringTypeSheet::kCompuMethodEdit)->text(),
                      EditOf(d, DStringTypeSheet::kBaseTypeEdit)->text(),
                      QString::number(ComboStringTypeSheet(d, PStringTypeSheet::kSizeSemanticCombo)->currentIndex()), EditOf(d, DStringTypeSheet::kSizeEdit)->text(),
                      EditOf(d, DStringTypeSheet::kFillCharEdit)->text(),
                      QString::number(ComboStringTypeSheet(d, PStringTypeSheet::kCalibrationAccessCombo)->currentIndex()),
                      EditOf(d, DStringTypeSheet::kDisplayFormatEdit)->text()})
      .join('|');
}

// Plays a pick on the selection dialog that "..." opens: the row of the name, or "<None>".
std::function<void(QDialog*)> PickIn(QDialog* sheet, const QString& name) {
  // The sheet is captured by value, so the returned function can be called after PickIn is done.
  // Called for the sheet itself it does nothing.
  return [sheet, name](QDialog* d) {
    if (d == sheet) return;
    auto* dlg = dynamic_cast<VDataSelectDlgBase*>(d);
    ASSERT_TRUE(dlg);
    for (int row = 0; row < dlg->Model().rowCount(); ++row)
      if (dlg->Model().Rows()[static_cast<std::size_t>(row)].name == name) {
        // ClearAndSelect drops the row that was preselected for the current reference, and Rows
        // marks the whole row and not a single cell.
        dlg->List()->selectionModel()->select(dlg->Model().index(row, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Click(d, kIdOk);
        return;
      }
    // Reached when no row has exactly this name. The dialog is not confirmed then, so nothing is
    // picked.
    ADD_FAILURE() << "no row " << name.toStdString();
  };
}

TEST_F(StringTypeTest, ShowsStringTypesAsOtherToolsWriteThem) {
  // The two flags tell whether the properties buttons of the compu method and the base type are
  // enabled: they are on for VehicleName, which has both references, and off for Vin, which has
  // neither.
  struct Case {
    const char* path;
    QString shown;
    bool compuProperties, baseProperties;
  } cases[] = {
      {"/Types/Strings/VehicleName", "VehicleName|Name_Text|utf8|1|32|0|2|%s", true, true},
      // Without calibration access the model says "NotSpecified"; without references "<None>".
      {"/Types/Strings/Vin", "Vin|<None>|<None>|0|17|32|3|", false, false},
  };
  for (const Case& c : cases) {
    QString shown, caption;
    bool compu = false, base = false;
    // The script only reads and closes nothing, hence the cancelled result.
    EXPECT_EQ(Run(Config(c.path),
                  [&](QDialog* d) {
                    caption = d->windowTitle();
                    shown = ShownStringTypeSheet(d);
                    compu = EnabledStringTypeSheet(d, DStringTypeSheet::kCompuMethodProperties);
                    base = EnabledStringTypeSheet(d, DStringTypeSheet::kBaseTypeProperties);
                  }),
              kModalCancel);
    EXPECT_EQ(shown, c.shown) << c.path;
    EXPECT_EQ(compu, c.compuProperties) << c.path;
    EXPECT_EQ(base, c.baseProperties) << c.path;
    EXPECT_TRUE(caption.startsWith("String ")) << caption.toStdString();
  }
  // Opening and showing both types has written nothing to the model.
  EXPECT_EQ(events->batches, 0);
}

TEST_F(StringTypeTest, StoreWritesWhatChangedAndSurvivesASave) {
  // Unchanged: nothing is written.
  EXPECT_EQ(Run(Config("/Types/Strings/VehicleName"), [](QDialog* d) { Click(d, kIdOk); }), kModalOk);
  // OK on an untouched sheet must not write the shown values back, not even the same ones.
  EXPECT_EQ(events->lines, QStringList());

  // Null until the first dialog, which is the sheet. Each later dialog is the selection dialog and
  // goes to PickIn.
  QDialog* sheet = nullptr;
  EXPECT_EQ(Run(Config("/Types/Strings/VehicleName"),
                [&](QDialog* d) {
                  if (sheet) return PickIn(sheet, "ascii")(d);
                  // Remembered before any click: the select button below opens its dialog inside
                  // the click and so calls this script again while the first call is still
                  // running.
                  sheet = d;
                  Type(d, DStringTypeSheet::kSizeEdit, "64");
                  Type(d, DStringTypeSheet::kFillCharEdit, "32");
                  ComboStringTypeSheet(d, PStringTypeSheet::kSizeSemanticCombo)->setCurrentIndex(0);
                  ComboStringTypeSheet(d, PStringTypeSheet::kCalibrationAccessCombo)->setCurrentIndex(0);
                  Type(d, DStringTypeSheet::kDisplayFormatEdit, "%-20s");
                  Click(d, DStringTypeSheet::kBaseTypeSelect);
                  // The click has returned, so the selection dialog is closed and its choice
                  // already stands in the edit.
                  EXPECT_EQ(EditOf(d, DStringTypeSheet::kBaseTypeEdit)->text(), "ascii");
                  Click(d, kIdOk);
                }),
            kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  // Used twice, on the live model and on the one read from disk, so both must hold the same
  // values.
  auto check = [](IElement* content) {
    ASSERT_TRUE(content);
    EXPECT_EQ(NumberOf(content, Prop::MaxTextSize), 64);
    EXPECT_EQ(NumberOf(content, Prop::FillCharacter), 32);
    // Both combo boxes were set to index 0, and the stored numbers equal these indices.
    EXPECT_EQ(NumberOf(content, Prop::SizeSemantics), 0);
    EXPECT_EQ(NumberOf(content, Prop::CalibrationAccess), 0);
    EXPECT_EQ(TextOf(content, Prop::DisplayFormat), "%-20s");
    QString base;
    content->GetReferencePath(Prop::BaseType, &base);
    EXPECT_EQ(base, "/Types/BaseTypes/ascii");
  };
  check(Content("/Types/Strings/VehicleName").Get());

  // The save comes before the second model opens the workspace, as that model reads from the
  // files.
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  // A model of its own, so that the values checked below come from the file and not from memory.
  mr::objsrv::TestingModel reread;
  ASSERT_EQ(reread.Root()->Open(dir.filePath("W.mcf"), QString(), 0), S_OK);
  ComPtr<IElement> detail;
  ASSERT_EQ(bo::GetDetail(reread.Find("/Types/Strings/VehicleName").Get(), &detail), S_OK);
  check(detail.Get());
}

TEST_F(StringTypeTest, ChoosingNoneClearsTheReference) {
  QDialog* sheet = nullptr;
  // Starts as true, so the check below fails if the script never gets to read the button.
  bool properties = true;
  EXPECT_EQ(Run(Config("/Types/Strings/VehicleName"),
                [&](QDialog* d) {
                  if (sheet) return PickIn(sheet, select_dlg::kNoneEntry)(d);
                  sheet = d;
                  Click(d, DStringTypeSheet::kCompuMethodSelect);
                  properties = EnabledStringTypeSheet(d, DStringTypeSheet::kCompuMethodProperties);
                  EXPECT_EQ(EditOf(d, DStringTypeSheet::kCompuMethodEdit)->text(), "<None>");
                  Click(d, kIdOk);
                }),
            kModalOk);
  EXPECT_FALSE(properties);
  EXPECT_EQ(ReferencePath("/Types/Strings/VehicleName", Prop::CompuMethod), "");
  // The other reference is the control: clearing the compu method must leave the base type alone.
  EXPECT_EQ(ReferencePath("/Types/Strings/VehicleName", Prop::BaseType), "/Types/BaseTypes/utf8");
}

TEST_F(StringTypeTest, AReferenceToAnElementOutsideTheWorkspaceIsKeptUntilReplaced) {
  QString shown;
  EXPECT_EQ(Run(Config("/Types/Strings/Legacy"),
                [&](QDialog* d) {
                  shown = EditOf(d, DStringTypeSheet::kBaseTypeEdit)->text();
                  // Another field is changed so that OK really has something to store. The base
                  // type is shown as "<None>" but was not touched, so its path must survive that
                  // store.
                  Type(d, DStringTypeSheet::kSizeEdit, "9");
                  Click(d, kIdOk);
                }),
            kModalOk);
  // The page shows no element for /Platform/BaseTypes/char8, while the model goes on holding the
  // path. Writing back what is shown would lose it.
  EXPECT_EQ(shown, "<None>");
  EXPECT_EQ(ReferencePath("/Types/Strings/Legacy", Prop::BaseType), "/Platform/BaseTypes/char8");
  EXPECT_EQ(NumberOf(Content("/Types/Strings/Legacy").Get(), Prop::MaxTextSize), 9);

  // The second run makes a choice on the same type, and now the kept path gives way to the chosen
  // one.
  QDialog* sheet = nullptr;
  EXPECT_EQ(Run(Config("/Types/Strings/Legacy"),
                [&](QDialog* d) {
                  if (sheet) return PickIn(sheet, "utf8")(d);
                  sheet = d;
                  Click(d, DStringTypeSheet::kBaseTypeSelect);
                  Click(d, kIdOk);
                }),
            kModalOk);
  EXPECT_EQ(ReferencePath("/Types/Strings/Legacy", Prop::BaseType), "/Types/BaseTypes/utf8");
}

// The copy is compared by the members a store would use: texts for size, fill character and
// display format, numbers for the two combo boxes.
TEST_F(StringTypeTest, ACopyKeepsEverythingItWouldWriteBack) {
  VSmartPtr<VStringAppDlgData> data(new VStringAppDlgData(Config("/Types/Strings/VehicleName")));
  ASSERT_TRUE(data->Load());
  VSmartPtr<VDialogData> copy = data->Clone();
  auto* c = dynamic_cast<VStringAppDlgData*>(copy.Get());
  ASSERT_TRUE(c);
  EXPECT_EQ(QStringList({c->size, c->fillCharacter, c->displayFormat, QString::number(c->GetSizeSemantic()),
                         QString::number(c->GetCalibrationAccess())}),
            QStringList({"32", "0", "%s", "1", "2"}));
  // Pointers are compared here: the copy refers to the same elements as its source and does not
  // duplicate them.
  EXPECT_EQ(c->baseType.Get(), data->baseType.Get());
  EXPECT_EQ(c->compuMethod.Get(), data->compuMethod.Get());
}

TEST_F(StringTypeTest, ValidationNamesTheFaultAndFocusesItsControl) {
  // The rule in words, not its pattern.
  const QString format =
      "Invalid display format. Please insert a valid display format string, e.g. %d\n\nA display format is a "
      "percent sign, then at most one of the flags -, + and #, a width of digits, a point with one digit of "
      "precision, and one of the conversions d, i, o, u, x, X, f, e, E, g, G, c and s.";
  // Each case spoils one control of an otherwise valid type and gives the full text of the one box
  // that must appear.
  struct Case {
    int control;
    QString text, message;
  } cases[] = {
      {DStringTypeSheet::kNameEdit, "", "Cannot save String.\n\nThe object name is missing."},
      {DStringTypeSheet::kNameEdit, "vin", "Cannot save String.\n\nThe package </Types/Strings> already contains an object with name 'vin'."},
      {DStringTypeSheet::kDisplayFormatEdit, "%5.23f", format},
      {DStringTypeSheet::kSizeEdit, "99999999999",
       "Cannot save the String.\n\nThe value '99999999999' is no whole number from -2147483648 to 2147483647."},
      {DStringTypeSheet::kFillCharEdit, "-99999999999",
       "Cannot save the String.\n\nThe value '-99999999999' is no whole number from -2147483648 to 2147483647."},
  };
  for (const Case& c : cases) {
    boxes.texts.clear();
    QString focus;
    EXPECT_EQ(Run(Config("/Types/Strings/VehicleName"),
                  [&](QDialog* d) {
                    Type(d, c.control, c.text);
                    // Goes to another page before OK, so the faulty control can only get the focus
                    // if the sheet brings its own page back.
                    TabsOf(d)->setCurrentIndex(2);
                    Click(d, kIdOk);
                    // Pending events are run before the focus is read, as the change of page and
                    // focus may still be under way.
                    QApplication::processEvents();
                    focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
                    // The refused OK leaves the sheet open, so the script has to close it, and the
                    // result is kModalCancel.
                    Click(d, kIdCancel);
                  }),
              kModalCancel)
        << c.text.toStdString();
    EXPECT_EQ(boxes.texts, QStringList({c.message})) << c.text.toStdString();
    EXPECT_EQ(focus, QString::number(c.control)) << c.text.toStdString();
  }
  // None of the refused attempts wrote a part of its values. The size, for one, is still 32.
  EXPECT_EQ(events->batches, 0);
  EXPECT_EQ(NumberOf(Content("/Types/Strings/VehicleName").Get(), Prop::MaxTextSize), 32);
}

TEST_F(StringTypeTest, NewStringTypeIsCreatedWithItsCategory) {
  // No element, only a package: the sheet opens for a new type and creates it there on OK.
  EXPECT_EQ(Run(Config(nullptr, "/Types/Strings"),
                [](QDialog* d) {
                  EXPECT_EQ(d->windowTitle(), "New String");
                  Type(d, DStringTypeSheet::kNameEdit, "Label");
                  Type(d, DStringTypeSheet::kSizeEdit, "12");
                  Click(d, kIdOk);
                }),
            kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  auto type = Find("/Types/Strings/Label");
  ASSERT_TRUE(type);
  QVariant category;
  // The category is a property of the type itself, while the size is read from its content
  // element.
  type->GetProperty(Prop::Category, &category);
  // The same category the sheet is registered under, as OpensByKindAndCategory checks, so a type
  // created here opens with this sheet again.
  EXPECT_EQ(category.toInt(), 10);
  EXPECT_EQ(NumberOf(Content("/Types/Strings/Label").Get(), Prop::MaxTextSize), 12);
}

// An embedded sheet closes with OK, yet the typed 20 must not reach the model, where the size
// stays 17. It has a single page.
TEST_F(StringTypeTest, AnEmbeddedTypeShowsOnlyItsPageAndWritesNothingOfItsOwn) {
  int pages = 0;
  EXPECT_EQ(Run(Config("/Types/Strings/Vin", nullptr, true),
                [&](QDialog* d) {
                  pages = TabsOf(d)->count();
                  Type(d, DStringTypeSheet::kSizeEdit, "20");
                  Click(d, kIdOk);
                }),
            kModalOk);
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(NumberOf(Content("/Types/Strings/Vin").Get(), Prop::MaxTextSize), 17);
}

TEST_F(StringTypeTest, RenameMovesTheReferencesOfItsUsers) {
  EXPECT_EQ(Run(Config("/Types/Strings/VehicleName"),
                [](QDialog* d) {
                  Type(d, DStringTypeSheet::kNameEdit, "CarName");
                  Click(d, kIdOk);
                }),
            kModalOk);
  QString path;
  // This element uses VehicleName as its data type. After the rename its reference must give the
  // new path, though the script never touched it.
  Find("/Interfaces/VehicleInfo/Name")->GetReferencePath(Prop::DataType, &path);
  EXPECT_EQ(path, "/Types/Strings/CarName");
}

TEST_F(StringTypeTest, OpensByKindAndCategory) {
  QString caption;
  // Serves both runs below. It leaves the sheets open, so each ends as cancelled, and the caption
  // tells which sheet came up.
  Script([&](QDialog* d) { caption = d->windowTitle(); });
  EXPECT_TRUE(HasPropertySheet(mr::objsrv::kind::kDataType, 10));
  // With an element given, the kind is left at -1 and the sheet is found from the element.
  EXPECT_EQ(RunPropertySheet(Find("/Types/Strings/Vin").Get(), -1), kModalCancel);
  EXPECT_EQ(caption, "String Vin");
  // Without an element the sheet is chosen by kind and category, and the package says where the
  // new type would go.
  EXPECT_EQ(RunPropertySheet(nullptr, mr::objsrv::kind::kDataType, nullptr, Find("/Types/Strings").Get(), 10),
            kModalCancel);
  EXPECT_EQ(caption, "New String");
}

// The references sit in their groups with their buttons to the right. Set MR_SCREENSHOT_DIR to
// keep a picture.
TEST_F(StringTypeTest, PageLaysOutItsGroups) {
  QImage picture;
  Run(Config("/Types/Strings/VehicleName"), [&](QDialog* d) {
    // The positions are compared only after the events of the resize have run, when the layout has
    // placed the controls.
    d->resize(520, 520);
    QApplication::processEvents();
    // Maps each control's corner into the dialog's coordinates. Positions relative to their own
    // parents could not be compared across groups.
    auto at = [d](int id) { return d->findChild<QWidget*>(QString::number(id))->mapTo(d, QPoint(0, 0)); };
    EXPECT_LT(at(DStringTypeSheet::kBaseTypeEdit).x(), at(DStringTypeSheet::kBaseTypeSelect).x());
    EXPECT_LT(at(DStringTypeSheet::kBaseTypeSelect).x(), at(DStringTypeSheet::kBaseTypeProperties).x());
    EXPECT_LT(at(DStringTypeSheet::kCompuMethodEdit).y(), at(DStringTypeSheet::kBaseTypeEdit).y());
    EXPECT_LT(at(DStringTypeSheet::kBaseTypeEdit).y(), at(DStringTypeSheet::kDisplayFormatEdit).y());
    picture = d->grab().toImage();
  });
  // The picture is written only if the variable is set, so a normal run leaves no file behind.
  if (const QString keep = qEnvironmentVariable("MR_SCREENSHOT_DIR"); !keep.isEmpty())
    picture.save(QDir(keep).filePath("string_type_sheet.png"));
}

// --- the invalid value ------------------------------------------------------------------------

constexpr int kValueStringTypeSheet = VInvalidValueCtrlGroup::kEditId, kStringInvalidKinds = VInvalidValueCtrlGroup::kComboId;

// The user picks a kind of invalid value.
void ChooseKind(QWidget* d, const QString& text) {
  QComboBox* c = ComboStringTypeSheet(d, kStringInvalidKinds);
  ASSERT_TRUE(c);
  const int i = c->findText(text);
  // Fatal for this function only: a kind that is not offered is reported and nothing is chosen.
  ASSERT_GE(i, 0) << text.toStdString();
  c->setCurrentIndex(i);
  // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so the
  // signal is sent by hand for the page to react as it would to a click.
  emit c->activated(i);
}

QStringList ItemsStringTypeSheet(QComboBox* c) {
  QStringList items;
  for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
  return items;
}

// Adds two views of the result to the string tests, the raw bytes of the file and the invalid
// value in the model, so a test can tell what is stored from what is saved.
class StringInvalidValueTest : public StringTypeTest {
 protected:
  QByteArray FileBytes() {
    QFile f(dir.filePath("strings.arxml"));
    // A file that cannot be opened gives no bytes. A comparison of two such reads would still
    // hold, so these tests check the save as well.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The invalid value as the model holds it: its kind and text, "(none)" without one.
  QString InvalidValue(const char* path) {
    // Written as the number of the constant kind, a blank and the text: DriverName gives "5
    // UNKNOWN" before a change.
    ComPtr<IElement> value = VInvalidValueCtrlGroup::FindInvalidValue(Find(path).Get());
    return value ? TextOf(value.Get(), Prop::ConstantKind) + " " + TextOf(value.Get(), Prop::ValueText)
                 : QStringLiteral("(none)");
  }
};

TEST_F(StringInvalidValueTest, ShowsTheValueOtherToolsWriteAndOkWithoutAChangeWritesNothing) {
  const QByteArray before = FileBytes();
  QStringList shown;
  // Starts as true, so the check that the value can be edited also fails if the script never ran.
  bool readOnly = true;
  EXPECT_EQ(Run(Config("/Types/Strings/DriverName"),
                [&](QDialog* d) {
                  shown << EditOf(d, kValueStringTypeSheet)->text() << ItemsStringTypeSheet(ComboStringTypeSheet(d, kStringInvalidKinds)).join(",") << ComboStringTypeSheet(d, kStringInvalidKinds)->currentText();
                  readOnly = EditOf(d, kValueStringTypeSheet)->isReadOnly();
                  Click(d, kIdOk);
                }),
            kModalOk);
  // The second entry lists the kinds a string type offers, in the order of the combo box.
  EXPECT_EQ(shown, QStringList({"UNKNOWN", "Application Value,Reference,None", "Application Value"}));
  EXPECT_FALSE(readOnly);
  // A text is the physical value of a string: it passes.
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(events->lines, QStringList());
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  // Even after a save the file is the same byte for byte: the value written by another tool is not
  // put into a different form.
  EXPECT_EQ(FileBytes(), before);
}

TEST_F(StringInvalidValueTest, ATypedValueIsStoredAsTextAndReadBack) {
  struct Case {
    const char* path;
    const char* typed;
    const char* inFile;
  } cases[] = {
      // The value other tools wrote keeps its place and its label.
      {"/Types/Strings/DriverName", "NONE", "<VT>NONE</VT>"},
      // A new value of a type without one is written as a text too.
      {"/Types/Strings/Vin", "n/a", "<VT>n/a</VT>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(Config(c.path),
                  [&](QDialog* d) {
                    // The kind is chosen only where it is not already set. The value of DriverName
                    // is thus edited in place, while Vin has none and needs the choice first.
                    if (ComboStringTypeSheet(d, kStringInvalidKinds)->currentText() != "Application Value") ChooseKind(d, "Application Value");
                    Type(d, kValueStringTypeSheet, c.typed);
                    Click(d, kIdOk);
                  }),
              kModalOk);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    EXPECT_EQ(InvalidValue(c.path), QString("5 ") + c.typed);
  }
  // One save after the loop covers both types, so the file is searched for both texts at once.
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QByteArray file = FileBytes();
  for (const Case& c : cases) EXPECT_TRUE(file.contains(c.inFile)) << c.inFile;
  EXPECT_TRUE(file.contains("<SHORT-LABEL>NoName</SHORT-LABEL>"));
  // No value of the whole file may be written in the numeric form, not even the one newly made for
  // Vin.
  EXPECT_FALSE(file.contains("<V>")) << file.toStdString();
  mr::objsrv::TestingModel reread;
  ASSERT_EQ(reread.Root()->Open(dir.filePath("W.mcf"), QString(), 0), S_OK);
  // The sheet works through the data manager, which has to be switched to the reread model before
  // the sheet is opened on an element of it.
  GetDataManager()->SetModel(ComPtr<mr::objsrv::IModel>(reread.Root()));
  // Built by hand, since Config looks up its element through the fixture and not in the reread
  // model.
  VSmartPtr<VDataTypeDlgConfig> config(new VDataTypeDlgConfig);
  config->SetObject(VDataManager::WrapObject(reread.Find("/Types/Strings/Vin").Get()));
  QString shown;
  Script([&](QDialog* d) { shown = EditOf(d, kValueStringTypeSheet)->text(); });
  VStringAppPropSheet sheet{VSmartPtr<VDialogConfig>(config.Get())};
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  EXPECT_EQ(shown, "n/a");
  // Puts the fixture's model back before the reread one goes out of scope at the end of the test.
  GetDataManager()->SetModel(ComPtr<mr::objsrv::IModel>(t.Root()));
}

TEST_F(StringInvalidValueTest, NoneDeletesTheValueAndCancelKeepsIt) {
  EXPECT_EQ(Run(Config("/Types/Strings/DriverName"),
                [&](QDialog* d) {
                  ChooseKind(d, "None");
                  // The edit shows the choice at once, while the model keeps its value until OK,
                  // as the check after Cancel proves.
                  EXPECT_EQ(EditOf(d, kValueStringTypeSheet)->text(), "<None>");
                  Click(d, kIdCancel);
                }),
            kModalCancel);
  EXPECT_EQ(InvalidValue("/Types/Strings/DriverName"), "5 UNKNOWN");
  EXPECT_EQ(Run(Config("/Types/Strings/DriverName"),
                [&](QDialog* d) {
                  ChooseKind(d, "None");
                  Click(d, kIdOk);
                }),
            kModalOk);
  // The second run makes the same choice but ends with OK, and now the value is gone from the
  // model. The save then leaves no invalid value element in the file.
  EXPECT_EQ(InvalidValue("/Types/Strings/DriverName"), "(none)");
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes().count("<INVALID-VALUE>"), 0);
}

TEST_F(StringInvalidValueTest, ACopySharesTheValue) {
  VSmartPtr<VStringAppDlgData> data(new VStringAppDlgData(Config("/Types/Strings/DriverName")));
  ASSERT_TRUE(data->Load());
  // Needed for the comparison below to mean something: two null values would be equal too.
  ASSERT_TRUE(data->invalidValue.Get());
  VSmartPtr<VDialogData> copy = data->Clone();
  // Identity and not equality is checked: both data objects hold the very same element.
  EXPECT_EQ(dynamic_cast<VStringAppDlgData*>(copy.Get())->invalidValue.Get().Get(), data->invalidValue.Get().Get());
}

// --- Create New and Properties of the references ------------------------------------------------

TEST_F(StringTypeTest, CreateNewMakesTheElementInTheDefaultPackageOfItsKind) {
  // Registers the property sheets, which the create buttons need to open the sheets of other kinds
  // of element.
  InitPropertySheets();
  int refused = 0;
  // The default packages are set before the sheet runs, because they decide where the create
  // buttons put the new elements.
  ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackageBaseTypes, "/Types/BaseTypes", &refused),
            S_OK);
  ASSERT_EQ(
      t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackageCompuMethods, "/Types/CompuMethods", &refused),
      S_OK);
  QStringList captions;
  QString base, compu;
  EXPECT_EQ(Run(Config("/Types/Strings/Vin"),
                [&](QDialog* d) {
                  captions << d->windowTitle();
                  // The create sheets open inside the clicks made further down, so this script is
                  // called again for them and tells them by their titles.
                  if (d->windowTitle() == "New Base Type") {
                    Type(d, VBaseTypeDlgData::kNameEdit, "char16");
                    Click(d, kIdOk);
                    return;
                  }
                  if (d->windowTitle() == "New Compu Method") {
                    Type(d, VCompuMethodPropPage::kNameEdit, "Vin_Text");
                    ComboStringTypeSheet(d, VCompuMethodPropPage::kCategoryCombo)->setCurrentIndex(0);  // identical: no unit
                    Click(d, kIdOk);
                    return;
                  }
                  EXPECT_TRUE(EnabledStringTypeSheet(d, DStringTypeSheet::kBaseTypeCreate));
                  Click(d, DStringTypeSheet::kBaseTypeCreate);
                  // The click returns after the new element's sheet has closed with OK, and the
                  // new element is by then the reference of the type.
                  base = EditOf(d, DStringTypeSheet::kBaseTypeEdit)->text();
                  Click(d, DStringTypeSheet::kCompuMethodCreate);
                  compu = EditOf(d, DStringTypeSheet::kCompuMethodEdit)->text();
                  // Vin had no base type at first, so its properties button is enabled only
                  // because of the new reference.
                  EXPECT_TRUE(EnabledStringTypeSheet(d, DStringTypeSheet::kBaseTypeProperties));
                  Click(d, kIdOk);
                }),
            kModalOk);
  // The titles in order of opening: one create sheet for each button and no dialog besides.
  EXPECT_EQ(captions, QStringList({"String Vin", "New Base Type", "New Compu Method"}));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(base, "char16");
  EXPECT_EQ(compu, "Vin_Text");
  // The path is the default package followed by the name typed on the create sheet.
  EXPECT_EQ(ReferencePath("/Types/Strings/Vin", Prop::BaseType), "/Types/BaseTypes/char16");
  EXPECT_EQ(ReferencePath("/Types/Strings/Vin", Prop::CompuMethod), "/Types/CompuMethods/Vin_Text");
}

TEST_F(StringTypeTest, ACancelledCreateNewKeepsTheReferenceAndPropertiesOpensTheBaseType) {
  InitPropertySheets();
  QStringList captions;
  QString base;
  bool modified = false;
  EXPECT_EQ(Run(Config("/Types/Strings/VehicleName"),
                [&](QDialog* d) {
                  captions << d->windowTitle();
                  // The first title is that of the string sheet. Later dialogs are left without a
                  // click and so count as cancelled.
                  if (captions.size() > 1) return;  // cancels the sheets opened from the page
                  Click(d, DStringTypeSheet::kBaseTypeCreate);
                  // Creating was cancelled, so the edit must still name utf8, the reference from
                  // before.
                  base = EditOf(d, DStringTypeSheet::kBaseTypeEdit)->text();
                  Click(d, DStringTypeSheet::kBaseTypeProperties);
                  // Reads whether Apply is enabled once both opened sheets have closed. The test
                  // expects it to be, although neither of them was confirmed with OK. Without such
                  // a button the answer is false.
                  modified = ButtonStringTypeSheet(d, kIdApplyNow) && ButtonStringTypeSheet(d, kIdApplyNow)->isEnabled();
                  Click(d, kIdCancel);
                }),
            kModalCancel);
  EXPECT_EQ(captions, QStringList({"String VehicleName", "New Base Type", "Base Type utf8"}));
  EXPECT_EQ(base, "utf8");
  EXPECT_TRUE(modified);
  // The string sheet is cancelled too, and the model still refers to utf8.
  EXPECT_EQ(ReferencePath("/Types/Strings/VehicleName", Prop::BaseType), "/Types/BaseTypes/utf8");
}

}  // namespace
