// The port prototype blueprint sheet on the real object server, over a blueprint as other tools
// write it: UUIDs, a comment, one init value of its sender/receiver interface's two elements.
#include <QComboBox>
#include <QDir>
#include <QFile>

#include "aggregate_fixture.h"
#include "dialogs/blueprints/blueprint_sheet.h"
#include "dialogs/constants/constant_dlg_data.h"
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/registry/element_sheets.h"
#include "tests/schema_check.h"

namespace ctl = blueprint_ctl;

namespace {

class BlueprintSheetTest : public AggregateTest {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("blueprints"); }
  QStringList FixtureFiles() const override { return {QStringLiteral("blueprints.arxml")}; }
  void SetUp() override {
    AggregateTest::SetUp();
    InitPropertySheets();
  }
  QByteArray FileBytes() {
    QFile f(dir.filePath("blueprints.arxml"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  int Open() { return RunPropertySheet(Find("/Lamps/LampBp").Get(), -1, nullptr); }
  static void ShowPage(QDialog* d, int index) {
    TabsOf(d)->setCurrentIndex(index);
    QApplication::processEvents();
  }
  template <class W = QWidget>
  static W* Shown(QWidget* d, int id) {
    for (W* w : d->findChildren<W*>(QString::number(id)))
      if (w->isVisible()) return w;
    return nullptr;
  }
  static QStringList Rows(QDialog* d) {
    QStringList rows;
    VPrototypeListPage* page = ShownList(d);
    for (int r = 0; page && r < page->List()->GetItemCount(); ++r) rows << page->List()->GetItemText(r, 0);
    return rows;
  }
  static void ChooseKind(QDialog* d, int kind) { Shown<QComboBox>(d, ctl::kInitValueKindCombo)->setCurrentIndex(kind); }
  static QString ValueText(QDialog* d) { return Shown<QLineEdit>(d, ctl::kInitValueEdit)->text(); }
};

// The entries are the interface's data elements with the blueprint's values; OK without a
// change writes nothing.
TEST_F(BlueprintSheetTest, TheEntriesAreTheInterfacesElementsWithTheirValues) {
  const QByteArray before = FileBytes();
  QStringList rows, values;
  Play({[&](QDialog* d) {
    ShowPage(d, 1);
    rows = Rows(d);
    // The entries follow the interface: the list offers no New, Delete or Copy.
    for (int id : {VPrototypeListPage::kNew, VPrototypeListPage::kDelete, VPrototypeListPage::kCopy})
      EXPECT_FALSE(Shown<QAbstractButton>(d, id)) << id;
    for (const char* name : {"Blink", "Brightness"}) {
      ASSERT_TRUE(SelectChild(d, name));
      values << ValueText(d) + "/" + Shown<QComboBox>(d, ctl::kInitValueKindCombo)->currentText();
    }
    for (int page = 0; page < TabsOf(d)->count(); ++page) ShowPage(d, page);
    if (const QByteArray folder = qgetenv("MR_SCREENSHOT_DIR"); !folder.isEmpty()) {
      ShowPage(d, 1);
      d->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath("blueprint_sheet.png"));
    }
    Click(d, kIdOk);
  }});
  ResetEvents();
  EXPECT_EQ(Open(), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(rows, (QStringList{"Blink", "Brightness"}));
  EXPECT_EQ(values, (QStringList{"0/Numeric", "<None>/None"}));
  EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("|").toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes(), before);
}

// A value for the element that had none, edited in its own sheet; the other element's value goes
// once the user says so (No first keeps it). OK writes both, the rest of the file as it was.
TEST_F(BlueprintSheetTest, InitValuesAreEditedAndSaved) {
  const QByteArray before = FileBytes();
  QString afterNo, shown;
  boxes.answers = {IDNO, IDYES};
  Play({[&](QDialog* d) {
          ShowPage(d, 1);
          ASSERT_TRUE(SelectChild(d, "Brightness"));
          EXPECT_FALSE(Shown<QAbstractButton>(d, ctl::kInitValueProperties)->isEnabled());
          ChooseKind(d, ConstantKind::kNumeric);
          Click(d, ctl::kInitValueProperties);
          shown = ValueText(d);
          ASSERT_TRUE(SelectChild(d, "Blink"));
          ChooseKind(d, VInitValueField::kNone);  // No
          afterNo = ValueText(d);
          ChooseKind(d, VInitValueField::kNone);  // Yes
          Click(d, kIdOk);
        },
        [&](QDialog* d) {  // the value's sheet
          Type(d, VNumericConstantDlgData::kValueEdit, "200");
          Click(d, kIdOk);
        }});
  EXPECT_EQ(Open(), kModalOk);
  ASSERT_EQ(boxes.texts.size(), 2) << boxes.texts.join("|").toStdString();
  EXPECT_TRUE(boxes.texts[0].startsWith("The init value of Blink is of another kind")) << boxes.texts[0].toStdString();
  EXPECT_EQ(shown, "200");
  EXPECT_EQ(afterNo, "0");
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString file = FileBytes();
  const QString expected =
      "          <INIT-VALUES>\n"
      "            <PORT-PROTOTYPE-BLUEPRINT-INIT-VALUE>\n"
      "              <DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Lamps/LampIf/Brightness</DATA-PROTOTYPE-REF>\n"
      "              <VALUE>\n"
      "                <NUMERICAL-VALUE-SPECIFICATION>\n"
      "                  <VALUE>200</VALUE>\n"
      "                </NUMERICAL-VALUE-SPECIFICATION>\n"
      "              </VALUE>\n"
      "            </PORT-PROTOTYPE-BLUEPRINT-INIT-VALUE>\n"
      "          </INIT-VALUES>\n";
  EXPECT_TRUE(file.contains(expected)) << file.toStdString();
  EXPECT_FALSE(file.contains("/Lamps/LampIf/Blink"));
  EXPECT_TRUE(file.startsWith(QString(before.left(before.indexOf("          <INIT-VALUES>")))));
}

// A client/server interface has no elements that take init values: the earlier interface's
// values go with it. A blueprint needs an interface.
TEST_F(BlueprintSheetTest, AnotherKindOfInterfaceTakesTheValuesAway) {
  picks = {"LampTestIf"};
  QStringList rows;
  Play({[&](QDialog* d) {
    Shown<QAbstractButton>(d, ctl::kInterfaceSelect)->click();  // the list page's New has its id too
    ShowPage(d, 1);
    rows = Rows(d);
    Click(d, kIdOk);
  }});
  EXPECT_EQ(Open(), kModalOk);
  EXPECT_TRUE(rows.isEmpty()) << rows.join(",").toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString file = FileBytes();
  EXPECT_FALSE(file.contains("PORT-PROTOTYPE-BLUEPRINT-INIT-VALUE")) << file.toStdString();
  EXPECT_TRUE(file.contains("<INTERFACE-REF DEST=\"CLIENT-SERVER-INTERFACE\">/Lamps/LampTestIf</INTERFACE-REF>"));

  picks = {"<None>"};
  QStringList refusal;
  Play({[&](QDialog* d) {
    Shown<QAbstractButton>(d, ctl::kInterfaceSelect)->click();
    Click(d, kIdOk);
    refusal = boxes.texts;
    Click(d, kIdCancel);
  }});
  EXPECT_EQ(Open(), kModalCancel);
  ASSERT_EQ(refusal.size(), 1);
  EXPECT_EQ(refusal[0], "No Port Interface assigned to the Port Prototype Blueprint.");
}

}  // namespace
