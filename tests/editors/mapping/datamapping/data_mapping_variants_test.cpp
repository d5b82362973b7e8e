// The ECU data mapping editor on a workspace with variants: the variants a mapping exists in, the
// project's evaluated variant set in the signal choice, and inconsistent variant sets.
#include "data_mapping_view_fixture.h"

namespace data_mapping_view_test {
namespace {

// The speed value's mapping exists only where the lighting is on and the trim plain.
class DataMappingVariantTest : public DataMappingViewTest {
 protected:
  // The criteria that the inserted conditions refer to are under /LightsVariants, so
  // variants.arxml has to be loaded along with the base files.
  std::vector<const char*> Files() const override {
    std::vector<const char*> files = DataMappingViewTest::Files();
    files.push_back("variants.arxml");
    return files;
  }
  // Edits the text of system.arxml only. The variation point goes directly behind the opening tag
  // of the first sender-receiver mapping, so every other mapping stays without one. Both
  // conditions sit in the same variation point: Lighting must be 1 and Trim must be 0. A text
  // without that tag comes back unchanged.
  QByteArray Prepare(const char* file, QByteArray text) const override {
    if (QByteArray(file) != "system.arxml") return text;
    const QByteArray tag = "<SENDER-RECEIVER-TO-SIGNAL-MAPPING>\n";
    const qsizetype at = text.indexOf(tag);
    if (at < 0) return text;
    return text.insert(at + tag.size(), "                      <VARIATION-POINT>\n"
                                         "                        <POST-BUILD-VARIANT-CONDITIONS>\n"
                                         "                          <POST-BUILD-VARIANT-CONDITION>\n"
                                         "                            <MATCHING-CRITERION-REF DEST=\"POST-BUILD-VARIANT-CRITERION\">/LightsVariants/Lighting</MATCHING-CRITERION-REF>\n"
                                         "                            <VALUE>1</VALUE>\n"
                                         "                          </POST-BUILD-VARIANT-CONDITION>\n"
                                         "                          <POST-BUILD-VARIANT-CONDITION>\n"
                                         "                            <MATCHING-CRITERION-REF DEST=\"POST-BUILD-VARIANT-CRITERION\">/LightsVariants/Trim</MATCHING-CRITERION-REF>\n"
                                         "                            <VALUE>0</VALUE>\n"
                                         "                          </POST-BUILD-VARIANT-CONDITION>\n"
                                         "                        </POST-BUILD-VARIANT-CONDITIONS>\n"
                                         "                      </VARIATION-POINT>\n");
  }
};

TEST_F(DataMappingVariantTest, ThePredefinedVariantsColumnNamesTheVariantsAMappingExistsIn) {
  const QStringList rows = view_->RowTexts();
  // Finds the row by its first two cells and cuts field 6, counted from 0, out of the
  // tab-separated row text.
  const auto cell = [&](const char* element, const char* port) {
    return rows.value(RowOf(QString::fromLatin1(element), QString::fromLatin1(port))).section(u'\t', 6, 6);
  };
  // Three cases are told apart: a mapping with conditions lists the variants that meet them, a
  // mapping without conditions shows a dash, and a row without a mapping stays empty.
  EXPECT_EQ(cell("Value", "MiddleP.SpeedOut"), u"Comfort,Eco"_qs) << rows.join(u'\n').toStdString();
  EXPECT_EQ(cell("SetLevel", "Server.DimOut"), u"-"_qs);  // no variation point
  EXPECT_EQ(cell("Value", "Lamp2.SpeedIn"), QString());  // unmapped: no mapping to vary
  KeepPicture(app_.MainWindow(), u"data_mapping_variants"_qs);
}

// The signal choice's "Predefined Variants" column names the variants of the evaluated variant set
// the project file gives (its ARPath), for signals and groups alike; "-" without such a set.
TEST_F(DataMappingVariantTest, TheSignalChoiceNamesTheVariantsOfTheProjectsEvaluatedVariantSet) {
  ComPtr<IObjectList> ports, signalEntries;
  Entries(&ports, &signalEntries);
  // Two kinds of entry are needed, because the choice dialog has a different column layout for
  // each: value is a single data element taken from a known row, and whole is the first composite
  // entry found below.
  ComPtr<IPortElementEntry> value = view_->GetRowRecordAt(RowOf(u"Value"_qs, u"Lamp2.SpeedIn"_qs)).portElementEntry, whole;
  ASSERT_TRUE(value);
  int n = 0;
  ports->GetCount(&n);
  // The list counts from 1, so the loop runs from 1 up to and including n. It stops at the first
  // composite entry.
  for (int i = 1; i <= n && !whole; ++i) {
    ComPtr<IUnknown> item;
    ports->GetItem(i, &item);
    ComPtr<IPortElementEntry> p = item ? item.As<IPortElementEntry>() : ComPtr<IPortElementEntry>();
    // The flag starts as false and counts only when the call succeeds, so an entry that cannot
    // answer is passed over.
    VARIANT_BOOL composite = VARIANT_FALSE;
    if (p && SUCCEEDED(p->GetComposite(&composite)) && composite == VARIANT_TRUE) whole = p;
  }
  ASSERT_TRUE(whole);
  // The distinct texts of the column in the choice for the entry.
  const auto column = [&](const ComPtr<IPortElementEntry>& entry) {
    // The dialog is built directly, not through an editor command, so each call gets a new one
    // that is filled while the current project file is in force. The runner must be set before
    // DoModal and cleared after it, because its lambda refers to locals of this call.
    VSelectECUSignalDlg dialog(view_->GetProject(), entry, view_);
    QStringList texts;
    SetModalDialogRunner([&](QDialog* d) {
      // The variants are in column 3 when the dialog lists signals and in column 1 otherwise.
      const int c = dialog.GetMode() == VSelectECUSignalDlg::kSignals ? 3 : 1;
      // Each text is kept once. A result such as "Sport,Base" therefore proves that all rows show
      // the same, whereas two different cells would give "a|b" and an empty list an empty string,
      // which no case expects.
      for (int r = 0; r < dialog.List()->GetItemCount(); ++r)
        if (!texts.contains(dialog.List()->GetItemText(r, c))) texts << dialog.List()->GetItemText(r, c);
      // The picture is taken for the signal list only, and only when the variants are really
      // shown.
      if (c == 3 && texts.contains(u"Sport,Base"_qs)) KeepPicture(d, u"signal_choice_variants"_qs);
      d->reject();
      return d->result();
    });
    dialog.DoModal();
    SetModalDialogRunner({});
    return texts.join(u'|');
  };
  // Only the first path leads to an evaluated variant set. Sport exists but is a predefined
  // variant, Gone is not in the workspace, and the last case has no Variance element at all; these
  // three must give a dash. The second case also spreads the element over several lines, as a
  // project file may.
  const struct {
    const char* variance;
    const char* shown;
  } cases[] = {
      {"<Variance><EvaluatedVariantSet ARPath=\"/LightsVariants/Vehicle\" File=\"variants.arxml\" /></Variance>", "Sport,Base"},
      {"<Variance>\r\n\t\t<EvaluatedVariantSet ARPath=\"/LightsVariants/Sport\" File=\"variants.arxml\"/>\r\n\t</Variance>", "-"},
      {"<Variance><EvaluatedVariantSet ARPath=\"/LightsVariants/Gone\" File=\"variants.arxml\" /></Variance>", "-"},
      {"<!-- no variance -->", "-"},
  };
  for (const auto& c : cases) {
    // The file is written first and then made the project file, so that the dialogs opened next
    // work with this case's content.
    demo_.Write(u"Lights.mpa"_qs, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ProjectAssistant>\r\n"
                                            "\t<General><Name>Lights</Name></General>\r\n"
                                            "\t<References><MRWorkspace>Demo.mcf</MRWorkspace></References>\r\n\t") +
                                     c.variance + "\r\n</ProjectAssistant>\r\n");
    GetProjectAssistant().SetProjectFile(demo_.Path(u"Lights.mpa"_qs));
    EXPECT_EQ(column(value), QString::fromLatin1(c.shown)) << c.variance;
    EXPECT_EQ(column(whole), QString::fromLatin1(c.shown)) << c.variance;
  }
}

// Two more evaluated variant sets: Mixed names a variant whose lighting value is no integer (an
// error of the variant-set rules), Lost names a variant that is not there (the catalogue's error).
class DataMappingVariantSetCheckTest : public DataMappingVariantTest {
 protected:
  // Adds the sets in front of the last closing ELEMENTS tag of variants.arxml and leaves other
  // files to the base class, so the variation point in system.arxml is still inserted. The error
  // in Mixed is reached through references: Mixed names Odd, Odd names OddValues, and OddValues
  // gives Lighting the value "on". Sport comes first in both sets, so each also has a variant that
  // can be resolved.
  QByteArray Prepare(const char* file, QByteArray text) const override {
    if (QByteArray(file) != "variants.arxml") return DataMappingVariantTest::Prepare(file, text);
    const qsizetype at = text.lastIndexOf("\t\t\t</ELEMENTS>");
    return text.insert(at, "\t\t\t\t<POST-BUILD-VARIANT-CRITERION-VALUE-SET UUID=\"2c4e6a8b-0d1f-4a30-8b5d-7f9a1c3e5b70\">\r\n"
                           "\t\t\t\t\t<SHORT-NAME>OddValues</SHORT-NAME>\r\n"
                           "\t\t\t\t\t<POST-BUILD-VARIANT-CRITERION-VALUES>\r\n"
                           "\t\t\t\t\t\t<POST-BUILD-VARIANT-CRITERION-VALUE>\r\n"
                           "\t\t\t\t\t\t\t<VARIANT-CRITERION-REF DEST=\"POST-BUILD-VARIANT-CRITERION\">/LightsVariants/Lighting</VARIANT-CRITERION-REF>\r\n"
                           "\t\t\t\t\t\t\t<VALUE>on</VALUE>\r\n"
                           "\t\t\t\t\t\t</POST-BUILD-VARIANT-CRITERION-VALUE>\r\n"
                           "\t\t\t\t\t\t<POST-BUILD-VARIANT-CRITERION-VALUE>\r\n"
                           "\t\t\t\t\t\t\t<VARIANT-CRITERION-REF DEST=\"POST-BUILD-VARIANT-CRITERION\">/LightsVariants/Trim</VARIANT-CRITERION-REF>\r\n"
                           "\t\t\t\t\t\t\t<VALUE>1</VALUE>\r\n"
                           "\t\t\t\t\t\t</POST-BUILD-VARIANT-CRITERION-VALUE>\r\n"
                           "\t\t\t\t\t</POST-BUILD-VARIANT-CRITERION-VALUES>\r\n"
                           "\t\t\t\t</POST-BUILD-VARIANT-CRITERION-VALUE-SET>\r\n"
                           "\t\t\t\t<PREDEFINED-VARIANT><SHORT-NAME>Odd</SHORT-NAME>\r\n"
                           "\t\t\t\t\t<POST-BUILD-VARIANT-CRITERION-VALUE-SET-REFS><POST-BUILD-VARIANT-CRITERION-VALUE-SET-REF DEST=\"POST-BUILD-VARIANT-CRITERION-VALUE-SET\">/LightsVariants/OddValues</POST-BUILD-VARIANT-CRITERION-VALUE-SET-REF></POST-BUILD-VARIANT-CRITERION-VALUE-SET-REFS>\r\n"
                           "\t\t\t\t</PREDEFINED-VARIANT>\r\n"
                           "\t\t\t\t<EVALUATED-VARIANT-SET UUID=\"4e6a8c0d-2f3b-4c50-9d7f-1b3d5f7a9c92\"><SHORT-NAME>Mixed</SHORT-NAME>\r\n"
                           "\t\t\t\t\t<EVALUATED-VARIANT-REFS><EVALUATED-VARIANT-REF DEST=\"PREDEFINED-VARIANT\">/LightsVariants/Sport</EVALUATED-VARIANT-REF>"
                           "<EVALUATED-VARIANT-REF DEST=\"PREDEFINED-VARIANT\">/LightsVariants/Odd</EVALUATED-VARIANT-REF></EVALUATED-VARIANT-REFS>\r\n"
                           "\t\t\t\t</EVALUATED-VARIANT-SET>\r\n"
                           "\t\t\t\t<EVALUATED-VARIANT-SET><SHORT-NAME>Lost</SHORT-NAME><EVALUATED-VARIANT-REFS>"
                           "<EVALUATED-VARIANT-REF DEST=\"PREDEFINED-VARIANT\">/LightsVariants/Sport</EVALUATED-VARIANT-REF>"
                           "<EVALUATED-VARIANT-REF DEST=\"PREDEFINED-VARIANT\">/LightsVariants/Gone</EVALUATED-VARIANT-REF>"
                           "</EVALUATED-VARIANT-REFS></EVALUATED-VARIANT-SET>\r\n");
  }
  // The project file naming the set (none: no Variance), made the program's project.
  void NameSet(const char* set) {
    // A null set leaves only an XML comment in place of the Variance element. A name is appended
    // to the package path, so "Mixed" becomes /LightsVariants/Mixed, whether or not such an
    // element exists.
    QByteArray variance = "<!-- no variance -->";
    if (set) variance = QByteArray("<Variance><EvaluatedVariantSet ARPath=\"/LightsVariants/") + set + "\" File=\"variants.arxml\" /></Variance>";
    demo_.Write(u"Lights.mpa"_qs, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ProjectAssistant>\r\n"
                                            "\t<General><Name>Lights</Name></General>\r\n"
                                            "\t<References><MRWorkspace>Demo.mcf</MRWorkspace></References>\r\n\t") +
                                     variance + "\r\n</ProjectAssistant>\r\n");
    GetProjectAssistant().SetProjectFile(demo_.Path(u"Lights.mpa"_qs));
  }
  // The set has to be named before the editor opens, because the test expects the message and the
  // read-only state to be there from the start.
  void BeforeOpen() override { NameSet("Mixed"); }
};

TEST_F(DataMappingVariantSetCheckTest, AnInconsistentVariantSetOpensTheEditorReadOnly) {
  const QString said = LoadResourceString(dm::kInconsistentVariantSet);
  ASSERT_TRUE(said.startsWith(u"Inconsistent Evaluated Variant Set definition was detected."_qs));
  // Comparing the whole list also proves that opening the editor showed this message once and no
  // other.
  EXPECT_EQ(runner_.texts, QStringList{said});
  EXPECT_TRUE(view_->IsEditorReadOnly());
  // This row is unmapped, so a mapping could be created for it in a writable editor. The disabled
  // commands thus come from the read-only state, while the report, which changes nothing, stays
  // available.
  Select(RowOf(u"Value"_qs, u"Lamp2.SpeedIn"_qs));
  EXPECT_FALSE(view_->IsCommandEnabled(dm::kCreateMapping));
  EXPECT_FALSE(view_->IsCommandEnabled(dm::kAutomap));
  EXPECT_TRUE(view_->IsCommandEnabled(dm::kReportToClipboard));
  // What the check answers for the other sets the project file may name; only Mixed says so.
  const struct {
    const char* set;
    // True means that the check lets the editor write and shows no message; false means one
    // message. Lost and Gone are true although their references lead nowhere, since this check
    // objects only to the value that is no integer.
    bool writable;
  } cases[] = {{"Mixed", false}, {"Lost", true}, {"Vehicle", true}, {"Gone", true}, {nullptr, true}};
  for (const auto& c : cases) {
    NameSet(c.set);
    // The message from opening the editor, or from the case before, would otherwise be counted
    // again.
    runner_.texts.clear();
    EXPECT_EQ(view_->CheckEvaluatedVariantSet(), c.writable) << (c.set ? c.set : "no set");
    EXPECT_EQ(runner_.texts.size(), c.writable ? 0 : 1) << (c.set ? c.set : "no set");
  }
}

// A set that names a variant the workspace does not hold (Lost names Gone) lists the variants that
// are there, in the set's order; the reference to nothing is left out of the text, not shown as "-".
TEST_F(DataMappingVariantSetCheckTest, TheSignalChoiceLeavesOutAVariantTheSetNamesButTheWorkspaceLacks) {
  // The entry belongs to the open view and does not depend on the project file, so one is enough
  // for both cases.
  const ComPtr<IPortElementEntry> value = view_->GetRowRecordAt(RowOf(u"Value"_qs, u"Lamp2.SpeedIn"_qs)).portElementEntry;
  ASSERT_TRUE(value);
  const struct {
    const char* set;
    // Lost names Sport and Gone, and only Sport is shown. Mixed names Sport and Odd, and both are
    // shown: a value that fails the consistency check does not remove the variant's name from the
    // column.
    const char* shown;
  } cases[] = {{"Lost", "Sport"}, {"Mixed", "Sport,Odd"}};
  for (const auto& c : cases) {
    NameSet(c.set);
    // A new dialog for each case fills its list after the project file has changed.
    VSelectECUSignalDlg dialog(view_->GetProject(), value, view_);
    QStringList texts;
    SetModalDialogRunner([&](QDialog* d) {
      // Column 3 can be fixed here because the entry is a single data element, for which the
      // dialog lists signals.
      for (int r = 0; r < dialog.List()->GetItemCount(); ++r)
        if (!texts.contains(dialog.List()->GetItemText(r, 3))) texts << dialog.List()->GetItemText(r, 3);
      d->reject();
      return d->result();
    });
    dialog.DoModal();
    SetModalDialogRunner({});
    EXPECT_EQ(texts.join(u'|'), QString::fromLatin1(c.shown)) << c.set;
  }
}

}  // namespace
}  // namespace data_mapping_view_test
