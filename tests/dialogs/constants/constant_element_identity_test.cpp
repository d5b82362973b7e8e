// The elements of record and array constants keep their own entries in the file: a value edit,
// a new order, a new element or a deleted one writes only that, in the file's own form (tabs,
// CRLF, comments inside values, one-line values, `<FIELDS />`, a reference to a constant no file
// holds), on the real object server.
#include <QApplication>
#include <QFile>
#include <QRegularExpression>

#include "constant_fixture.h"
#include "dialog_fixture.h"
#include "dialogs/constants/array_constant_sheet.h"
#include "dialogs/constants/record_constant_sheet.h"
#include "dialogs/framework/define_order_dialog.h"
#include "dialogs/framework/dialog_element_lists.h"
#include "dialogs/registry/element_sheets.h"
#include "platform/gui/report_list.h"
#include "tests/schema_check.h"

using Arr = VArrayConstant4DlgData;
using Rec = VRecordConstant4DlgData;
using RecElem = VRecordElementConstant4DlgData;

namespace {

constexpr const char* kFile = "element_identity.arxml";

// Where the entries of a constant's value lie in the file: the text before the first entry, the
// entries (each from its start tag to its end tag), the texts between them and the text after
// the last one.
struct EntriesInFile {
  QString before;
  QStringList entries;
  QStringList between;
  QString after;
  QString Joined() const {
    QString text = before;
    for (int i = 0; i < entries.size(); ++i) {
      if (i > 0) text += between.value(i - 1, between.isEmpty() ? QString() : between.last());
      text += entries[i];
    }
    return text + after;
  }
};

// The entries of the value of the named constant: the element children of its outermost FIELDS
// or ELEMENTS.
EntriesInFile EntriesOf(const QString& file, const QString& constant) {
  EntriesInFile found;
  const qsizetype at = file.indexOf("<SHORT-NAME>" + constant + "</SHORT-NAME>");
  if (at < 0) return found;
  static const QRegularExpression container(QStringLiteral("<(FIELDS|ELEMENTS)>"));
  const QRegularExpressionMatch open = container.match(file, at);
  if (!open.hasMatch()) return found;
  static const QRegularExpression tag(QStringLiteral("<!--.*?-->|<(/?)([A-Z-]+)[^>]*?(/?)>"),
                                      QRegularExpression::DotMatchesEverythingOption);
  int depth = 0;
  qsizetype start = -1, last = open.capturedEnd();
  for (auto it = tag.globalMatch(file, open.capturedEnd()); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(2).isEmpty()) continue;  // a comment
    const bool closing = !m.captured(1).isEmpty(), empty = !m.captured(3).isEmpty();
    if (closing && depth == 0) {
      if (found.entries.isEmpty()) found.before = file.left(m.capturedStart());
      found.after = file.mid(last);
      return found;
    }
    if (!closing && depth == 0) {
      if (found.entries.isEmpty())
        found.before = file.left(m.capturedStart());
      else
        found.between << file.mid(last, m.capturedStart() - last);
      start = m.capturedStart();
    }
    if (!closing && !empty) ++depth;
    if (closing) --depth;
    if (depth == 0) {
      found.entries << file.mid(start, m.capturedEnd() - start);
      last = m.capturedEnd();
    }
  }
  return {};
}

class ConstantElementIdentityTest : public ConstantConfigs<DialogTest> {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("constants"); }
  QStringList FixtureFiles() const override { return {QString::fromLatin1(kFile)}; }
  void SetUp() override {
    DialogTest::SetUp();
    InitPropertySheets();
    original = FileText();
  }
  QString FileText() const {
    QFile f(dir.filePath(QString::fromLatin1(kFile)));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  QString SavedText() {
    EXPECT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    return FileText();
  }
  bool StoreInSet(VDialogData* data) {
    if (t.Root()->BeginChangeSet() != S_OK) return false;
    if (data->Store(true) && t.Root()->CommitChangeSet() == S_OK) return true;
    t.Root()->RevertChangeSet();
    return false;
  }
  // The original file with the entries of the constant's value taken in this order (indexes
  // into the original entries), the texts between them as the file has them.
  QString WithEntries(const QString& constant, const std::vector<int>& order, const QStringList& added = {}) const {
    EntriesInFile in = EntriesOf(original, constant);
    QStringList entries;
    for (int i : order) entries << in.entries.value(i);
    entries += added;
    in.entries = entries;
    return in.Joined();
  }
  static VValueTextConstantDlgData* TextValue(VCompositeElementDlgData* element) {
    return dynamic_cast<VValueTextConstantDlgData*>(element->GetValue().Get());
  }
  QString original;
};

TEST_F(ConstantElementIdentityTest, TheFixtureIsReadAsItsEntries) {
  ASSERT_TRUE(original.contains("\r\n\t"));
  EXPECT_EQ(EntriesOf(original, "Frame").entries.size(), 7);
  EXPECT_EQ(EntriesOf(original, "Table").entries.size(), 4);
  EXPECT_EQ(EntriesOf(original, "Targets").entries.size(), 2);
  EXPECT_EQ(WithEntries("Frame", {0, 1, 2, 3, 4, 5, 6}), original);
  EXPECT_EQ(WithEntries("Table", {0, 1, 2, 3}), original);
  Rec frame(ConfigOf("/Bench/Frame"));
  ASSERT_TRUE(frame.Load());
  EXPECT_EQ(frame.GetValueText(200), "{4,Front,{1,2},{0.5,9},Base,{},7}");
  Arr table(ConfigOf("/Bench/Table"));
  ASSERT_TRUE(table.Load());
  EXPECT_EQ(table.GetValueText(200), "{10,20,30,40}");
}

// What the old store did as well: OK without a change and Cancel after edits leave the file
// byte for byte; a value edit writes that value; an element added at the end or taken from the
// end writes only that element.
TEST_F(ConstantElementIdentityTest, OkUnchangedAndCancelWriteNothing) {
  for (const char* path : {"/Bench/Frame", "/Bench/Table"}) {
    SCOPED_TRACE(path);
    ResetEvents();
    Script([&](QDialog* d) { Click(d, kIdOk); });
    EXPECT_EQ(RunPropertySheet(Find(path).Get(), -1, nullptr), kModalOk);
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
  }
  ResetEvents();
  ScriptFirst([&](QDialog* d) {
    auto* sheet = dynamic_cast<VRecordConstant4PropSheet*>(d);
    ASSERT_TRUE(sheet);
    auto* frame = dynamic_cast<Rec*>(sheet->GetDlgData().Get());
    ASSERT_TRUE(frame);
    const auto elements = frame->Elements();
    frame->ReorderElements({elements[6], elements[0], elements[1], elements[2], elements[3], elements[4], elements[5]});
    frame->RemoveElement(elements[1]);
    Click(d, kIdCancel);
  });
  EXPECT_EQ(RunPropertySheet(Find("/Bench/Frame").Get(), -1, nullptr), kModalCancel);
  EXPECT_EQ(events->batches, 0);
  EXPECT_EQ(SavedText(), original);
}

TEST_F(ConstantElementIdentityTest, AValueEditWritesThatValueOnly) {
  const FaultsOnDisk faults = Faults();
  Rec frame(ConfigOf("/Bench/Frame"));
  ASSERT_TRUE(frame.Load());
  TextValue(frame.Elements()[0])->SetValueText("5");
  auto* limits = dynamic_cast<Rec*>(frame.Elements()[3]->GetValue().Get());
  ASSERT_TRUE(limits);
  TextValue(limits->Elements()[1])->SetValueText("8");
  ASSERT_TRUE(StoreInSet(&frame));
  Arr table(ConfigOf("/Bench/Table"));
  ASSERT_TRUE(table.Load());
  TextValue(table.Elements()[1])->SetValueText("25");
  ASSERT_TRUE(StoreInSet(&table));
  QString expected = original;
  expected.replace("<VALUE>9</VALUE>", "<VALUE>8</VALUE>").replace("<VALUE>20</VALUE>", "<VALUE>25</VALUE>");
  // The value written on one line stays on its line.
  const QString saved = SavedText();
  const EntriesInFile frameNow = EntriesOf(saved, "Frame");
  ASSERT_EQ(frameNow.entries.size(), 7);
  EXPECT_TRUE(frameNow.entries[0].startsWith("<NUMERICAL-VALUE-SPECIFICATION><SHORT-LABEL>Speed</SHORT-LABEL><VALUE>5</VALUE>"))
      << frameNow.entries[0].toStdString();
  EXPECT_EQ(frameNow.entries[0],
            "<NUMERICAL-VALUE-SPECIFICATION><SHORT-LABEL>Speed</SHORT-LABEL><VALUE>5</VALUE></NUMERICAL-VALUE-SPECIFICATION>");
  EntriesInFile inFile = EntriesOf(saved, "Frame");
  inFile.entries[0] = EntriesOf(original, "Frame").entries[0];
  EXPECT_EQ(inFile.Joined(), expected);
  EXPECT_EQ(NewFaultsSince(faults), QStringList());
}

TEST_F(ConstantElementIdentityTest, AnElementAddedOrTakenAtTheEndWritesOnlyThat) {
  const FaultsOnDisk faults = Faults();
  Rec frame(ConfigOf("/Bench/Frame"));
  ASSERT_TRUE(frame.Load());
  frame.RemoveElement(frame.Elements()[6]);
  ASSERT_TRUE(StoreInSet(&frame));
  Arr table(ConfigOf("/Bench/Table"));
  ASSERT_TRUE(table.Load());
  table.SetNumberOfValues("5");
  TextValue(table.Elements()[4])->SetValueText("50");
  ASSERT_TRUE(StoreInSet(&table));
  const QString saved = SavedText();
  EXPECT_EQ(EntriesOf(saved, "Frame").entries, EntriesOf(WithEntries("Frame", {0, 1, 2, 3, 4, 5}), "Frame").entries);
  const EntriesInFile tableNow = EntriesOf(saved, "Table");
  ASSERT_EQ(tableNow.entries.size(), 5);
  EXPECT_EQ(tableNow.entries.mid(0, 4), EntriesOf(original, "Table").entries);
  EXPECT_TRUE(tableNow.entries[4].contains("<VALUE>50</VALUE>")) << tableNow.entries[4].toStdString();
  // Outside the two values the file is as it was, and still in lines ended by CRLF.
  EXPECT_EQ(saved.count("\r\n"), saved.count('\n'));
  EXPECT_TRUE(saved.startsWith(EntriesOf(original, "Frame").before));
  EXPECT_TRUE(saved.endsWith(EntriesOf(original, "Table").after));
  EXPECT_EQ(NewFaultsSince(faults), QStringList());
}

// A new order moves the entries themselves: each keeps its label, its value, its comments and its
// form; a reference to a constant no file holds stays as the file has it.
TEST_F(ConstantElementIdentityTest, ANewOrderMovesTheEntriesAsTheyAre) {
  Rec frame(ConfigOf("/Bench/Frame"));
  ASSERT_TRUE(frame.Load());
  const auto fields = frame.Elements();
  ASSERT_TRUE(frame.ReorderElements({fields[6], fields[1], fields[2], fields[3], fields[4], fields[5], fields[0]}));
  ASSERT_TRUE(StoreInSet(&frame));
  Arr table(ConfigOf("/Bench/Table"));
  ASSERT_TRUE(table.Load());
  const auto values = table.Elements();
  ASSERT_TRUE(table.ReorderElements({values[2], values[0], values[3], values[1]}));
  ASSERT_TRUE(StoreInSet(&table));
  Arr targets(ConfigOf("/Bench/Targets"));
  ASSERT_TRUE(targets.Load());
  ASSERT_TRUE(targets.ReorderElements({targets.Elements()[1], targets.Elements()[0]}));
  ASSERT_TRUE(StoreInSet(&targets));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  original = WithEntries("Frame", {6, 1, 2, 3, 4, 5, 0});
  original = WithEntries("Table", {2, 0, 3, 1});
  original = WithEntries("Targets", {1, 0});
  EXPECT_EQ(SavedText(), original);
}

// Taking an element out of the middle of a record deletes its entry and leaves the others as
// they are; a new element put first is made there.
TEST_F(ConstantElementIdentityTest, ADeleteInTheMiddleAndANewFirstElementWriteOnlyThat) {
  const FaultsOnDisk faults = Faults();
  Rec frame(ConfigOf("/Bench/Frame"));
  ASSERT_TRUE(frame.Load());
  frame.RemoveElement(frame.Elements()[1]);
  ASSERT_TRUE(StoreInSet(&frame));
  EXPECT_EQ(SavedText(), WithEntries("Frame", {0, 2, 3, 4, 5, 6}));

  Rec again(ConfigOf("/Bench/Frame"));
  ASSERT_TRUE(again.Load());
  VSmartPtr<RecElem> added(new RecElem(&again, 6));
  ASSERT_TRUE(added->Load(false));
  added->SetName("Gear");
  ASSERT_TRUE(again.AddElement(added));
  auto elements = again.Elements();
  ASSERT_TRUE(again.ReorderElements({elements[6], elements[0], elements[1], elements[2], elements[3], elements[4], elements[5]}));
  ASSERT_TRUE(StoreInSet(&again));
  const QString saved = SavedText();
  const EntriesInFile now = EntriesOf(saved, "Frame");
  ASSERT_EQ(now.entries.size(), 7);
  EXPECT_TRUE(now.entries[0].contains("<SHORT-LABEL>Gear</SHORT-LABEL>")) << now.entries[0].toStdString();
  EXPECT_EQ(now.entries.mid(1), EntriesOf(WithEntries("Frame", {0, 2, 3, 4, 5, 6}), "Frame").entries);
  EXPECT_EQ(saved.count("\r\n"), saved.count('\n'));
  EXPECT_EQ(NewFaultsSince(faults), QStringList());
}

// The user's way to a new order: "Define Order..." on the record's elements page, then OK.
TEST_F(ConstantElementIdentityTest, DefineOrderOnTheElementsPageThenOkMovesTheEntries) {
  bool first = true;
  Script([&](QDialog* d) {
    if (!first) return;
    first = false;
    TabsOf(d)->setCurrentIndex(1);
    QApplication::processEvents();
    ScopedDialogScript order([&](QDialog* o) {
      auto* dlg = dynamic_cast<VDefineOrderDialog*>(o);
      ASSERT_TRUE(dlg);
      // The unlabelled number goes first.
      SelectAndShowListItem(dlg->List(), 6);
      for (int i = 0; i < 6; ++i) Click(o, VDefineOrderDialog::kMoveUp);
      Click(o, kIdOk);
    });
    Click(d, VRecordElementConstantsPropPage::kDefineOrder);
    Click(d, kIdOk);
  });
  VRecordConstant4PropSheet sheet(ConfigOf("/Bench/Frame"));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(SavedText(), WithEntries("Frame", {6, 0, 1, 2, 3, 4, 5}));
}

// The list the reference checks walk (GetElementList) is the list of elements the sheet edits,
// in its order, through a load, the sheet's working copy and its Assign back, an element added,
// one taken out and a new order; what is stored from it is what the file's content model takes.
template <class Data>
bool ListIsElements(const Data& data) {
  const auto& list = data.GetElementList();
  const auto elements = data.Elements();
  if (list.size() != elements.size()) return false;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].Get() != elements[i]) return false;
  return true;
}

TEST_F(ConstantElementIdentityTest, TheReferenceChecksWalkTheElementsTheSheetEdits) {
  const auto issuesBefore = ContentModelIssues(QDir(dir.path()), {QString::fromLatin1(kFile)});
  Arr targets(ConfigOf("/Bench/Targets"));
  ASSERT_TRUE(targets.Load());
  ASSERT_EQ(targets.GetElementList().size(), 2u);
  EXPECT_TRUE(ListIsElements(targets));
  EXPECT_TRUE(targets.Elements()[0]->ConstantReferencesValid());
  // The second refers to a constant no file holds.
  EXPECT_FALSE(targets.Elements()[1]->ConstantReferencesValid());
  EXPECT_FALSE(ValidateConstantReferences(&targets));
  // The sheet's working copy holds elements of its own, of the copy.
  const VSmartPtr<VDialogData> copyData = targets.Clone();
  auto* copy = dynamic_cast<Arr*>(copyData.Get());
  ASSERT_TRUE(copy);
  EXPECT_TRUE(ListIsElements(*copy));
  EXPECT_NE(copy->GetElementList()[0].Get(), targets.GetElementList()[0].Get());
  EXPECT_EQ(copy->Elements()[0]->GetArray(), copy);
  ASSERT_TRUE(copy->ReorderElements({copy->Elements()[1], copy->Elements()[0]}));
  EXPECT_TRUE(ListIsElements(*copy));
  copy->SetNumberOfValues("1");  // the reference to nothing is left
  EXPECT_TRUE(ListIsElements(*copy));
  EXPECT_FALSE(ValidateConstantReferences(copy));
  ASSERT_EQ(targets.Elements().size(), 2u);
  targets.SetNumberOfValues("1");
  EXPECT_TRUE(ListIsElements(targets));
  EXPECT_TRUE(ValidateConstantReferences(&targets));
  targets.Assign(*copy);
  EXPECT_TRUE(ListIsElements(targets));
  ASSERT_EQ(targets.Elements().size(), 1u);
  EXPECT_NE(targets.GetElementList()[0].Get(), copy->GetElementList()[0].Get());
  EXPECT_EQ(targets.Elements()[0]->GetArray(), &targets);
  EXPECT_FALSE(ValidateConstantReferences(&targets));
  ASSERT_TRUE(StoreInSet(&targets));

  Rec frame(ConfigOf("/Bench/Frame"));
  ASSERT_TRUE(frame.Load());
  ASSERT_EQ(frame.GetElementList().size(), 7u);
  EXPECT_TRUE(ListIsElements(frame));
  EXPECT_TRUE(ValidateConstantReferences(&frame));
  // A new element that refers to nothing, then a new order; then the element taken out again.
  VSmartPtr<RecElem> added(new RecElem(&frame, 7));
  ASSERT_TRUE(added->Load(false));
  added->SetName("Gear");
  added->SetValueKind(ConstantKind::kReference, true);
  ASSERT_TRUE(frame.AddElement(added));
  EXPECT_TRUE(ListIsElements(frame));
  EXPECT_FALSE(ValidateConstantReferences(&frame));
  auto elements = frame.Elements();
  ASSERT_TRUE(frame.ReorderElements({elements[6], elements[7], elements[0], elements[1], elements[2], elements[3],
                                     elements[4], elements[5]}));
  EXPECT_TRUE(ListIsElements(frame));
  EXPECT_EQ(frame.GetElementList()[1].Get(), added.Get());
  const VSmartPtr<VDialogData> frameCopy = frame.Clone();
  auto* workingCopy = dynamic_cast<Rec*>(frameCopy.Get());
  ASSERT_TRUE(workingCopy);
  EXPECT_TRUE(ListIsElements(*workingCopy));
  EXPECT_FALSE(ValidateConstantReferences(workingCopy));
  workingCopy->RemoveElement(workingCopy->Elements()[1]);
  EXPECT_TRUE(ListIsElements(*workingCopy));
  EXPECT_TRUE(ValidateConstantReferences(workingCopy));
  EXPECT_FALSE(ValidateConstantReferences(&frame));
  frame.Assign(*workingCopy);
  EXPECT_TRUE(ListIsElements(frame));
  EXPECT_TRUE(ValidateConstantReferences(&frame));
  for (RecElem* e : frame.Elements()) EXPECT_EQ(e->GetRecord(), &frame);
  ASSERT_TRUE(StoreInSet(&frame));

  original = WithEntries("Frame", {6, 0, 1, 2, 3, 4, 5});
  original = WithEntries("Targets", {1});
  EXPECT_EQ(SavedText(), original);
  EXPECT_TRUE(NewContentModelIssues(issuesBefore, ContentModelIssues(QDir(dir.path()), {QString::fromLatin1(kFile)})).isEmpty());
}

}  // namespace
