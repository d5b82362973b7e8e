// Variation points on the real object server: the conditions a sheet loads for its elements,
// the condition dialog, validation against the criteria's values, and the store.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTreeView>
#include <set>

#include "dialog_fixture.h"
#include "dialogs/framework/description_page.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/variants/variant_element_sheet.h"
#include "dialogs/variants/variant_strings.h"
#include "dialogs/variants/variation_point_page.h"
#include "tests/schema_check.h"

namespace {

using mr::com::ComPtr;
using mr::objsrv::IElement;
namespace vctl = variant_ctl;

class VariantTest : public DialogTest {
 protected:
  VariantTest() {
    fixtureFolder = QStringLiteral("variants");
    fixtureFiles = {QStringLiteral("variants.arxml")};
  }
  // A sheet over the elements with the variation point page; the work plays on the sheet.
  int RunSheet(const QStringList& paths, const std::function<void(VMerovanDataPropSheet*, VVariationPointPropPage*)>& work,
               bool editable = true) {
    VSmartPtr<VDataElementDlgConfig> config(new VDataElementDlgConfig);
    for (const QString& p : paths) config->AddObject(Item(p));
    config->SetEditable(editable);
    VSmartPtr<VDialogData> host(new VDialogData(VSmartPtr<VDialogConfig>(config)));
    VSmartPtr<VVariationPointDlgData> point(new VVariationPointDlgData(VSmartPtr<VDialogConfig>(config)));
    host->SetVariationPointData(point);
    VMerovanDataPropSheet sheet(host);
    auto* page = new VVariationPointPropPage(point);
    sheet.AddDataPage(page);
    return RunScripted<VMerovanDataPropSheet, VMerovanDataPropSheet>(sheet, [&](VMerovanDataPropSheet* s) {
      work(s, page);
    });
  }
  static QStringList Column(const VResultListModel& m, int column) {
    QStringList out;
    for (const VResultRow& r : m.Rows()) out << r.texts.value(column);
    return out;
  }
  static void SelectRow(QTreeView* list, int row) {
    list->selectionModel()->select(list->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // The conditions of an element as "criterion=value", sorted.
  std::set<QString> Conditions(const QString& path) { return ConditionsOf(Find(path).Get()); }
  std::set<QString> ConditionsOf(IElement* element) {
    std::set<QString> out;
    ComPtr<IElement> point = GetVariationPoint(element, false);
    if (!point) return out;
    ComPtr<mr::objsrv::ICollection> c;
    point->GetChildrenOfKind(mr::objsrv::kind::kPostBuildVariantCondition, &c);
    int n = 0;
    c->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> e, criterion;
      c->GetItem(i, &e);
      e->GetReference(mr::objsrv::Prop::VariantCriterion, &criterion);
      out.insert(mr::objsrv::NameOf(criterion.Get()) + u'=' + QString::number(NumberOf(e.Get(), mr::objsrv::Prop::Value)));
    }
    return out;
  }
  // Plays the work on the next condition dialog.
  void OnConditionDialog(const std::function<void(VVariantConditionDlg*)>& work) {
    Script([work](QDialog* d) {
      if (auto* c = dynamic_cast<VVariantConditionDlg*>(d)) work(c);
    });
  }
  static QComboBox* Combo(QWidget* d) { return d->findChild<QComboBox*>(QString::number(vctl::kIdentifier)); }
  // Chooses an entry as a user does (also the one shown already).
  static void Choose(QWidget* d, const QString& text) {
    QComboBox* c = Combo(d);
    const int i = c->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    c->setCurrentIndex(i);
    emit c->activated(i);
  }
  static QString Text(QWidget* d, int id) { return d->findChild<QLineEdit*>(QString::number(id))->text(); }
};

const QString kInterface = QStringLiteral("/Interfaces/SpeedIf/");

TEST_F(VariantTest, EveryCriterionGetsARow) {
  struct Case {
    const char* element;
    QStringList values, variants;
    const char* enabled;
  } cases[] = {
      {"Plain", {"<None>", "<None>", "<None>"}, {"-", "-", "-"}, "-"},
      // Market 0 is Europe's; Trim 7 is no value of the criterion.
      {"Conditioned", {"<None>", "EU", "<None> (7)"}, {"-", "Europe", "-"}, "-"},
  };
  for (const Case& c : cases)
    RunSheet({kInterface + c.element}, [&](VMerovanDataPropSheet* sheet, VVariationPointPropPage* page) {
      // The list takes the room of the page (MR_SCREENSHOT_DIR keeps a picture).
      sheet->resize(560, 360);
      QApplication::processEvents();
      EXPECT_GT(page->List()->height(), page->height() / 2);
      if (qEnvironmentVariableIsSet("MR_SCREENSHOT_DIR"))
        sheet->grab().save(QDir(qEnvironmentVariable("MR_SCREENSHOT_DIR")).filePath("variation_point.png"));
      EXPECT_EQ(Column(page->Rows(), 0), (QStringList{"Bare", "Market", "Trim"}));
      EXPECT_EQ(Column(page->Rows(), 1), c.values) << c.element;
      EXPECT_EQ(Column(page->Rows(), 2), c.variants) << c.element;
      EXPECT_EQ(page->Edit(vctl::kEnabledIn)->text(), c.enabled);
    });
}

TEST_F(VariantTest, TheDialogOffersTheCriterionsIdentifiersAndShowsTheVariants) {
  RunSheet({kInterface + "Conditioned"}, [&](VMerovanDataPropSheet* sheet, VVariationPointPropPage* page) {
    OnConditionDialog([&](VVariantConditionDlg* d) {
      EXPECT_EQ(d->windowTitle(), "Variant Condition");
      if (qEnvironmentVariableIsSet("MR_SCREENSHOT_DIR"))
        d->grab().save(QDir(qEnvironmentVariable("MR_SCREENSHOT_DIR")).filePath("variant_condition.png"));
      EXPECT_EQ(Text(d, vctl::kCriterion), "Market");
      EXPECT_EQ(Text(d, vctl::kValue), "0");
      QStringList items;
      for (int i = 0; i < Combo(d)->count(); ++i) items << Combo(d)->itemText(i);
      // The later of two scales with the number 1 names it; "2.0" names 2, "INF" nothing.
      EXPECT_EQ(items, (QStringList{"EU", "NA", "ASIA", "<None>"}));
      EXPECT_EQ(Combo(d)->currentText(), "EU");
      EXPECT_EQ(Column(d->Variants(), 0), QStringList{"Europe"});
      EXPECT_EQ(Column(d->Variants(), 1), QStringList{"Trim=1,Market=0"});
      Choose(d, "NA");
      EXPECT_EQ(Text(d, vctl::kValue), "1");
      EXPECT_EQ(Column(d->Variants(), 0), QStringList{"America"});
      Choose(d, "<None>");
      EXPECT_EQ(Text(d, vctl::kValue), "-1");
      EXPECT_TRUE(d->Variants().Rows().empty());
      Choose(d, "NA");
      EXPECT_EQ(d->findChild<QPushButton*>(QString::number(kIdOk))->text(), "Ok");
      Click(d, kIdOk);
    });
    SelectRow(page->List(), 1);
    page->EditCondition();
    EXPECT_EQ(Column(page->Rows(), 1), (QStringList{"<None>", "NA", "<None> (7)"}));
    EXPECT_EQ(Column(page->Rows(), 2), (QStringList{"-", "America", "-"}));
    EXPECT_TRUE(page->IsModified());
  });
  // Nothing reached the model: the sheet was cancelled.
  EXPECT_EQ(Conditions(kInterface + "Conditioned"), (std::set<QString>{"Market=0", "Trim=7"}));
}

TEST_F(VariantTest, CancelInTheDialogLeavesTheRow) {
  RunSheet({kInterface + "Conditioned"}, [&](VMerovanDataPropSheet*, VVariationPointPropPage* page) {
    OnConditionDialog([&](VVariantConditionDlg* d) {
      Choose(d, "NA");
      Click(d, kIdCancel);
    });
    SelectRow(page->List(), 1);
    page->EditCondition();
    EXPECT_EQ(Column(page->Rows(), 1), (QStringList{"<None>", "EU", "<None> (7)"}));
    EXPECT_FALSE(page->IsModified());
  });
}

TEST_F(VariantTest, AnUndefinedValueBlocksTheDialogAndTheSheet) {
  RunSheet({kInterface + "Conditioned"}, [&](VMerovanDataPropSheet* sheet, VVariationPointPropPage* page) {
    int opened = 0;
    OnConditionDialog([&](VVariantConditionDlg* d) {
      ++opened;
      // The stored number is shown while "<None>" is preselected; OK refuses it.
      EXPECT_EQ(Combo(d)->currentText(), "<None>");
      EXPECT_EQ(Text(d, vctl::kValue), "7");
      Click(d, kIdOk);
      EXPECT_EQ(d->result(), 0);
      EXPECT_EQ(boxes.texts.size(), 1);
      Click(d, kIdCancel);
    });
    SelectRow(page->List(), 2);
    page->EditCondition();
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].contains("criterion Trim"));
    // The sheet refuses it too and names the condition.
    Click(sheet, kIdOk);
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_TRUE(boxes.texts[1].endsWith("incorrectly defined : \n1, Trim\n")) << boxes.texts[1].toStdString();
    EXPECT_EQ(sheet->result(), 0);
  });
}

TEST_F(VariantTest, StoreCreatesUpdatesAndDeletesConditions) {
  const int r = RunSheet({kInterface + "Conditioned"}, [&](VMerovanDataPropSheet* sheet, VVariationPointPropPage* page) {
    OnConditionDialog([&](VVariantConditionDlg* d) {
      const QString criterion = Text(d, vctl::kCriterion);
      Choose(d, criterion == "Market" ? "NA" : "<None>");
      Click(d, kIdOk);
    });
    for (int row : {1, 2}) {
      SelectRow(page->List(), row);
      page->EditCondition();
    }
    EXPECT_EQ(page->Edit(vctl::kEnabledIn)->text(), "America");
    Click(sheet, kIdOk);
  });
  EXPECT_EQ(r, kModalOk);
  EXPECT_EQ(Conditions(kInterface + "Conditioned"), std::set<QString>{"Market=1"});
  EXPECT_TRUE(boxes.texts.isEmpty());
}

TEST_F(VariantTest, AValueForSeveralElementsReachesEachOfThem) {
  RunSheet({kInterface + "Plain", kInterface + "Conditioned"}, [&](VMerovanDataPropSheet* sheet, VVariationPointPropPage* page) {
    // With several elements every criterion starts at "<None>".
    EXPECT_EQ(Column(page->Rows(), 1), (QStringList{"<None>", "<None>", "<None>"}));
    OnConditionDialog([&](VVariantConditionDlg* d) {
      Choose(d, "EU");
      Click(d, kIdOk);
    });
    SelectRow(page->List(), 1);
    page->EditCondition();
    Click(sheet, kIdOk);
  });
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(Conditions(kInterface + "Plain"), std::set<QString>{"Market=0"});
  // The criterion the user did not set keeps its condition.
  EXPECT_EQ(Conditions(kInterface + "Conditioned"), (std::set<QString>{"Market=0", "Trim=7"}));
}

TEST_F(VariantTest, AReadOnlySheetOpensNoDialog) {
  RunSheet(
      {kInterface + "Conditioned"},
      [&](VMerovanDataPropSheet*, VVariationPointPropPage* page) {
        int opened = 0;
        OnConditionDialog([&](VVariantConditionDlg*) { ++opened; });
        SelectRow(page->List(), 1);
        page->EditCondition();
        EXPECT_EQ(opened, 0);
      },
      false);
}

// The elements with a variation point open a sheet of their own by kind: their conditions (after
// the connector's properties), then their description; OK writes both.
TEST_F(VariantTest, ConnectorsAndDataElementsOpenTheirConditionsAndDescription) {
  struct Case {
    const char* path;
    const char* title;
    QStringList values;
    const char* description;
    int conditionPage;
  } cases[] = {
      {"/Interfaces/SpeedIf/Conditioned", "Data Element", {"<None>", "EU", "<None> (7)"}, "", 0},
      {"/Compositions/Body/SpeedLink", "Assembly Connector Prototype", {"<None>", "NA", "<None>"}, "Speed to the display", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_TRUE(HasElementPropertySheet(Find(c.path).Get()));
    bool seen = false;
    Script([&](QDialog* d) {
      auto* sheet = dynamic_cast<VMerovanDataPropSheet*>(d);
      ASSERT_TRUE(sheet);
      seen = true;
      EXPECT_TRUE(sheet->windowTitle().contains(c.title)) << sheet->windowTitle().toStdString();
      // The configuration is of the element's own kind, not that of a data mapping.
      int kind = -1;
      Find(c.path)->GetModelTypeId(&kind);
      EXPECT_EQ(sheet->GetDlgData()->GetConfig()->GetElementType(), kind);
      EXPECT_FALSE(dynamic_cast<const VDataElementDlgConfig*>(sheet->GetDlgData()->GetConfig().Get()));
      ASSERT_EQ(TabsOf(sheet)->count(), c.conditionPage + 2);
      EXPECT_EQ(TabsOf(sheet)->tabText(c.conditionPage), "Variation Point");
      auto* page = dynamic_cast<VVariationPointPropPage*>(sheet->DataPage(c.conditionPage));
      ASSERT_TRUE(page);
      EXPECT_EQ(Column(page->Rows(), 1), c.values);
      if (qEnvironmentVariableIsSet("MR_SCREENSHOT_DIR"))
        sheet->grab().save(QDir(qEnvironmentVariable("MR_SCREENSHOT_DIR")).filePath("variant_element_sheet.png"));
      TabsOf(sheet)->setCurrentIndex(c.conditionPage + 1);
      auto* text = sheet->findChild<QPlainTextEdit*>(QString::number(description_page::kDescriptionEdit));
      ASSERT_TRUE(text);
      EXPECT_EQ(text->toPlainText(), c.description);
      Click(sheet, kIdCancel);
    });
    EXPECT_EQ(RunPropertySheet(Find(c.path).Get(), -1, nullptr), kModalCancel);
    EXPECT_TRUE(seen);
  }

  const QString link = QStringLiteral("/Compositions/Body/SpeedLink");
  const FaultsOnDisk faults = Faults(QStringLiteral("Body"));
  Script([&](QDialog* d) {
    auto* sheet = dynamic_cast<VMerovanDataPropSheet*>(d);
    ASSERT_TRUE(sheet);
    auto* page = dynamic_cast<VVariationPointPropPage*>(sheet->DataPage(1));
    ASSERT_TRUE(page);
    {
      ScopedDialogScript condition([&](QDialog* c) {
        if (auto* dialog = dynamic_cast<VVariantConditionDlg*>(c)) {
          Choose(dialog, "EU");
          Click(dialog, kIdOk);
        }
      });
      SelectRow(page->List(), 1);
      page->EditCondition();
    }
    TabsOf(sheet)->setCurrentIndex(2);
    sheet->findChild<QPlainTextEdit*>(QString::number(description_page::kDescriptionEdit))
        ->setPlainText("Speed to the cluster");
    Click(sheet, kIdOk);
  });
  EXPECT_EQ(RunPropertySheet(Find(link).Get(), -1, nullptr), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(Conditions(link), std::set<QString>{"Market=0"});
  EXPECT_EQ(TextOf(Find(link).Get(), mr::objsrv::Prop::Description), "Speed to the cluster");
  // The composition's file as saved: no fault for the content model nor for the checker.
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(NewFaultsSince(faults), QStringList());
  // Kinds without a variation point have no such sheet (a composition opens its own); a new
  // element opens none.
  bool variantSheet = true;
  Script([&](QDialog* d) {
    variantSheet = dynamic_cast<VVariantElementPropSheet*>(d) != nullptr;
    Click(d, kIdCancel);
  });
  EXPECT_EQ(RunPropertySheet(Find("/Compositions/Body").Get(), -1, nullptr), kModalCancel);
  EXPECT_FALSE(variantSheet);
  EXPECT_EQ(RunPropertySheet(nullptr, mr::objsrv::kind::kConnector, nullptr), -1);
}

}  // namespace

namespace {

// The ECU's data mappings open a sheet of their conditions alone, captioned by the mapping's
// kind; a sheet given a mapping of the other kind does not open.
TEST_F(VariantTest, DataMappingsOpenASheetOfTheirConditionsAlone) {
  const auto mapping = [&](int kind) {
    ComPtr<mr::objsrv::ICollection> all;
    ComPtr<IElement> e;
    if (SUCCEEDED(t.Root()->GetElementsOfKind(kind, &all)) && all) all->GetItem(1, &e);
    return e;
  };
  const ComPtr<IElement> data = mapping(mr::objsrv::kind::kDataElementInstance);
  const ComPtr<IElement> operation = mapping(mr::objsrv::kind::kOperationSignalMapping);
  ASSERT_TRUE(data && operation);
  struct Case {
    IElement* element;
    const char* sheet;
    const char* caption;
    QStringList values;
    std::set<QString> stored;
  } cases[] = {
      {data.Get(), "VDataElementPropSheet", "Data Mapping", {"<None>", "<None>", "<None>"}, {"Market=0"}},
      {operation.Get(), "VOperationElementPropSheet", "Operation Mapping", {"<None>", "NA", "<None>"}, {"Market=0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheet);
    Script([&](QDialog* d) {
      auto* sheet = dynamic_cast<VMerovanDataPropSheet*>(d);
      ASSERT_TRUE(sheet);
      EXPECT_EQ(QString::fromLatin1(sheet->metaObject()->className()), QLatin1String(c.sheet));
      EXPECT_TRUE(sheet->windowTitle().contains(QLatin1String(c.caption))) << sheet->windowTitle().toStdString();
      ASSERT_EQ(TabsOf(sheet)->count(), 1);
      EXPECT_EQ(TabsOf(sheet)->tabText(0), "Variation Point");
      auto* page = dynamic_cast<VVariationPointPropPage*>(sheet->DataPage(0));
      ASSERT_TRUE(page);
      EXPECT_EQ(Column(page->Rows(), 1), c.values);
      {
        ScopedDialogScript condition([&](QDialog* dialog) {
          if (auto* cd = dynamic_cast<VVariantConditionDlg*>(dialog)) {
            Choose(cd, "EU");
            Click(cd, kIdOk);
          }
        });
        SelectRow(page->List(), 1);
        page->EditCondition();
      }
      Click(sheet, kIdOk);
    });
    EXPECT_EQ(RunPropertySheet(c.element, -1, nullptr), kModalOk);
    EXPECT_EQ(ConditionsOf(c.element), c.stored);
  }
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  QFile saved(dir.filePath(QStringLiteral("variants.arxml")));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QString file = QString::fromUtf8(saved.readAll());
  EXPECT_TRUE(file.contains(u"<SENDER-RECEIVER-TO-SIGNAL-MAPPING>\n                  <VARIATION-POINT>"_qs)) << file.toStdString();

  bool opened = false;
  Script([&](QDialog* d) {
    opened = true;
    Click(d, kIdCancel);
  });
  VSmartPtr<VDataElementDlgConfig> config(new VDataElementDlgConfig);
  config->AddObject(VDataManager::WrapObject(operation.Get()));
  VDataElementPropSheet wrong{VSmartPtr<VDialogConfig>(config)};
  EXPECT_NE(wrong.DoModal(), kModalOk);
  EXPECT_FALSE(opened);
}

}  // namespace

namespace {

// Conditions on several data elements in a file as another tool writes it (tabs, CRLF, comments,
// UUIDs on every element, a condition on a criterion no file of the workspace holds, a criterion
// given twice, a value left out, an empty variation point): what the page shows, and that OK
// writes only what the user changed, in the file's own form.
class VariantConditionsFileTest : public VariantTest {
 protected:
  VariantConditionsFileTest() { fixtureFiles = {kFile}; }
  void SetUp() override {
    VariantTest::SetUp();
    QFile f(dir.filePath(kFile));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    original = QString::fromUtf8(f.readAll());
    issuesBefore = ContentModelIssues(QDir(dir.path()), {kFile});
  }
  static QStringList Paths(std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names) out << kLamp + QLatin1String(n);
    return out;
  }
  // Gives the row the identifier through the condition dialog, as a user does.
  void SetRow(VVariationPointPropPage* page, int row, const QString& identifier) {
    ScopedDialogScript condition([&](QDialog* d) {
      if (auto* c = dynamic_cast<VVariantConditionDlg*>(d)) {
        Choose(c, identifier);
        Click(c, kIdOk);
      }
    });
    SelectRow(page->List(), row);
    page->EditCondition();
  }
  // Sets the rows (criterion row -> identifier) on a sheet over the elements and ends it.
  int Edit(const QStringList& paths, const std::map<int, QString>& rows, int button) {
    return RunSheet(paths, [&](VMerovanDataPropSheet* sheet, VVariationPointPropPage* page) {
      for (const auto& [row, identifier] : rows) SetRow(page, row, identifier);
      Click(sheet, button);
    });
  }
  // The saved file has no content model issue the fixture did not have.
  void ExpectNoNewIssues() {
    EXPECT_EQ(NewContentModelIssues(issuesBefore, ContentModelIssues(QDir(dir.path()), {kFile})), QStringList{});
  }
  // A condition as the fixture writes it below an element's conditions.
  static QString Condition(const char* uuid, const char* criterion, const char* value) {
    QString b = QStringLiteral(
                    "\t\t\t\t\t\t\t\t\t<POST-BUILD-VARIANT-CONDITION UUID=\"%1\">\r\n"
                    "\t\t\t\t\t\t\t\t\t\t<MATCHING-CRITERION-REF DEST=\"POST-BUILD-VARIANT-CRITERION\">%2</MATCHING-CRITERION-REF>\r\n")
                    .arg(QLatin1String(uuid), QLatin1String(criterion));
    if (value) b += QStringLiteral("\t\t\t\t\t\t\t\t\t\t<VALUE>%1</VALUE>\r\n").arg(QLatin1String(value));
    return b + QStringLiteral("\t\t\t\t\t\t\t\t\t</POST-BUILD-VARIANT-CONDITION>\r\n");
  }
  // A new condition as the file's form makes it (its UUID the model's own).
  static QString NewCondition(const char* criterion, const char* value) {
    return QStringLiteral(
               "\t\t\t\t\t\t\t\t\t<POST-BUILD-VARIANT-CONDITION(?: UUID=\"[^\"]+\")?>\r\n"
               "\t\t\t\t\t\t\t\t\t\t<MATCHING-CRITERION-REF DEST=\"POST-BUILD-VARIANT-CRITERION\">%1</MATCHING-CRITERION-REF>\r\n"
               "\t\t\t\t\t\t\t\t\t\t<VALUE>%2</VALUE>\r\n"
               "\t\t\t\t\t\t\t\t\t</POST-BUILD-VARIANT-CONDITION>\r\n")
        .arg(QRegularExpression::escape(QLatin1String(criterion)), QLatin1String(value));
  }

  static inline const QString kFile = QStringLiteral("conditions.arxml");
  static inline const QString kLamp = QStringLiteral("/Interfaces/LampIf/");
  QString original;
  QMap<QString, QStringList> issuesBefore;
};

TEST_F(VariantConditionsFileTest, ThePageShowsOneRowPerCriterionOfTheWorkspace) {
  struct Case {
    std::initializer_list<const char*> elements;
    QStringList values;
  } cases[] = {
      // The condition on the criterion that is gone has no row.
      {{"Europe"}, {"EU", "<None>"}},
      // Of the two conditions on Market the first is shown.
      {{"Twice"}, {"NA", "CN"}},
      {{"Unvalued"}, {"<None>", "<None>"}},
      {{"Hollow"}, {"<None>", "<None>"}},
      {{"Bare"}, {"<None>", "<None>"}},
      // Several elements: every criterion starts at "<None>".
      {{"Europe", "Twice"}, {"<None>", "<None>"}},
  };
  for (const Case& c : cases)
    RunSheet(Paths(c.elements), [&](VMerovanDataPropSheet*, VVariationPointPropPage* page) {
      EXPECT_EQ(Column(page->Rows(), 0), (QStringList{"Market", "Trim"}));
      EXPECT_EQ(Column(page->Rows(), 1), c.values) << *c.elements.begin();
    });
  EXPECT_EQ(Saved(kFile), original);
}

TEST_F(VariantConditionsFileTest, OkWritesOnlyTheConditionsTheUserChangedInTheFilesForm) {
  // Europe: Market from EU to NA, and a new condition on Trim; the one on the criterion that is
  // gone stays as it is.
  ASSERT_EQ(Edit(Paths({"Europe"}), {{0, "NA"}, {1, "CN"}}, kIdOk), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  QString saved = Saved(kFile);
  const QRegularExpression added(NewCondition("/Criteria/Trim", "2") +
                                 QStringLiteral("(?=\t{8}</POST-BUILD-VARIANT-CONDITIONS>\r\n\t{7}</VARIATION-POINT>\r\n"
                                                "\t{6}</VARIABLE-DATA-PROTOTYPE>\r\n\t{6}<VARIABLE-DATA-PROTOTYPE UUID=\"d58b000b)"));
  ASSERT_TRUE(saved.contains(added)) << saved.toStdString();
  saved.remove(added);
  QString expected = original;
  expected.replace(Condition("d58b000a-7a1c-4e2f-8b3d-00000000000a", "/Criteria/Market", "0"),
                   Condition("d58b000a-7a1c-4e2f-8b3d-00000000000a", "/Criteria/Market", "1"));
  ASSERT_NE(expected, original);
  EXPECT_EQ(saved, expected);
  ExpectNoNewIssues();
}

TEST_F(VariantConditionsFileTest, OkWithoutAChangeWritesNothing) {
  for (const QStringList& paths : {Paths({"Europe"}), Paths({"Hollow"}), Paths({"Bare"}),
                                  // A condition without a value, a criterion given twice, several elements.
                                  Paths({"Unvalued"}), Paths({"Twice"}), Paths({"Europe", "Twice", "Unvalued"})}) {
    SCOPED_TRACE(paths.join(u' ').toStdString());
    ASSERT_EQ(Edit(paths, {}, kIdOk), kModalOk);
    EXPECT_EQ(Saved(kFile), original);
  }
}

TEST_F(VariantConditionsFileTest, ATwiceGivenCriterionChangesOnlyTheConditionShown) {
  struct Case {
    std::map<int, QString> rows;
    const char* uuid;
    const char* criterion;
    const char* from;
    const char* to;
  } cases[] = {
      // Another row: both conditions on Market stay as they are.
      {{{1, "EU"}}, "d58b000d-7a1c-4e2f-8b3d-00000000000d", "/Criteria/Trim", "2", "0"},
      // Market itself: the first condition, the one the page shows, takes the value.
      {{{0, "EU"}}, "d58b000c-7a1c-4e2f-8b3d-00000000000c", "/Criteria/Market", "1", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.criterion);
    ASSERT_EQ(Edit(Paths({"Twice"}), c.rows, kIdOk), kModalOk);
    QString expected = original;
    expected.replace(Condition(c.uuid, c.criterion, c.from), Condition(c.uuid, c.criterion, c.to));
    ASSERT_NE(expected, original);
    EXPECT_EQ(Saved(kFile), expected);
    ExpectNoNewIssues();
    // Back as the file had it for the next case.
    ASSERT_EQ(Edit(Paths({"Twice"}), {{c.rows.begin()->first, c.criterion == QLatin1String("/Criteria/Trim") ? "CN" : "NA"}}, kIdOk),
              kModalOk);
    ASSERT_EQ(Saved(kFile), original);
  }
}

TEST_F(VariantConditionsFileTest, SeveralElementsGetOnlyTheCriteriaTheUserSet) {
  // Trim set to CN, Market chosen "<None>" as a user does to take it off every element.
  ASSERT_EQ(Edit(Paths({"Europe", "Twice", "Unvalued", "Bare"}), {{0, "<None>"}, {1, "CN"}}, kIdOk), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(Conditions(kLamp + "Europe"), (std::set<QString>{"=3", "Trim=2"}));
  // Of the two conditions on Market the one shown goes; the other stays as the file has it.
  EXPECT_EQ(Conditions(kLamp + "Twice"), (std::set<QString>{"Market=2", "Trim=2"}));
  EXPECT_EQ(Conditions(kLamp + "Unvalued"), std::set<QString>{"Trim=2"});
  EXPECT_EQ(Conditions(kLamp + "Bare"), std::set<QString>{"Trim=2"});
  const QString saved = Saved(kFile);
  EXPECT_FALSE(saved.contains(QStringLiteral("d58b000a-")));
  EXPECT_FALSE(saved.contains(QStringLiteral("d58b000c-")));
  EXPECT_TRUE(saved.contains(Condition("d58b000e-7a1c-4e2f-8b3d-00000000000e", "/Criteria/Market", "2")));
  EXPECT_TRUE(saved.contains(Condition("d58b000d-7a1c-4e2f-8b3d-00000000000d", "/Criteria/Trim", "2")));
  // The condition without a value gains the one the user set, in place.
  EXPECT_TRUE(saved.contains(Condition("d58b0010-7a1c-4e2f-8b3d-000000000010", "/Criteria/Trim", "2"))) << saved.toStdString();
  EXPECT_TRUE(saved.contains(Condition("d58b0009-7a1c-4e2f-8b3d-000000000009", "/Elsewhere/Engine", "3")));
  ExpectNoNewIssues();
}

TEST_F(VariantConditionsFileTest, AValueForSeveralElementsReachesEachInItsOwnForm) {
  // Europe's condition changes in place, the empty variation point and the element without one
  // get a condition; the condition on the criterion that is gone stays.
  ASSERT_EQ(Edit(Paths({"Europe", "Hollow", "Bare"}), {{0, "CN"}}, kIdOk), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  // (A criterion that is gone shows without a name.)
  EXPECT_EQ(Conditions(kLamp + "Europe"), (std::set<QString>{"=3", "Market=2"}));
  for (const char* name : {"Hollow", "Bare"}) EXPECT_EQ(Conditions(kLamp + name), std::set<QString>{"Market=2"}) << name;
  const QString saved = Saved(kFile);
  EXPECT_TRUE(saved.contains(Condition("d58b0009-7a1c-4e2f-8b3d-000000000009", "/Elsewhere/Engine", "3")));
  EXPECT_TRUE(saved.contains(Condition("d58b000a-7a1c-4e2f-8b3d-00000000000a", "/Criteria/Market", "2")));
  for (const char* name : {"Hollow", "Bare"})
    EXPECT_TRUE(saved.contains(QRegularExpression(
        QStringLiteral("\t{7}<SHORT-NAME>%1</SHORT-NAME>\r\n\t{7}<VARIATION-POINT>\r\n\t{8}<POST-BUILD-VARIANT-CONDITIONS>\r\n")
            .arg(QLatin1String(name)) +
        NewCondition("/Criteria/Market", "2") +
        QStringLiteral("\t{8}</POST-BUILD-VARIANT-CONDITIONS>\r\n\t{7}</VARIATION-POINT>\r\n\t{6}</VARIABLE-DATA-PROTOTYPE>\r\n"))))
        << name << saved.toStdString();
  // The other elements are as the file had them.
  EXPECT_TRUE(saved.contains(Condition("d58b000e-7a1c-4e2f-8b3d-00000000000e", "/Criteria/Market", "2")));
  EXPECT_TRUE(saved.contains(Condition("d58b0010-7a1c-4e2f-8b3d-000000000010", "/Criteria/Trim", nullptr)));
  ExpectNoNewIssues();
}

TEST_F(VariantConditionsFileTest, ApplyNowThenOkWritesEachChangeOnce) {
  ASSERT_EQ(RunSheet(Paths({"Europe"}),
                     [&](VMerovanDataPropSheet* sheet, VVariationPointPropPage* page) {
                       SetRow(page, 0, "<None>");
                       SetRow(page, 1, "NA");
                       Click(sheet, kIdApplyNow);
                       EXPECT_EQ(Conditions(kLamp + "Europe"), (std::set<QString>{"=3", "Trim=1"}));
                       SetRow(page, 1, "<None>");
                       Click(sheet, kIdOk);
                     }),
            kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(Conditions(kLamp + "Europe"), std::set<QString>{"=3"});
  ExpectNoNewIssues();
}

TEST_F(VariantConditionsFileTest, TheFirstIdentifierIsWrittenAsItsNumberZero) {
  // EU is 0: a new condition and the one without a value both get it written out.
  ASSERT_EQ(Edit(Paths({"Bare"}), {{0, "EU"}}, kIdOk), kModalOk);
  ASSERT_EQ(Edit(Paths({"Unvalued"}), {{1, "EU"}}, kIdOk), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  const QString saved = Saved(kFile);
  EXPECT_TRUE(saved.contains(QRegularExpression(QStringLiteral("<SHORT-NAME>Bare</SHORT-NAME>\r\n\t{7}<VARIATION-POINT>\r\n"
                                                               "\t{8}<POST-BUILD-VARIANT-CONDITIONS>\r\n") +
                                                NewCondition("/Criteria/Market", "0"))))
      << saved.toStdString();
  EXPECT_TRUE(saved.contains(Condition("d58b0010-7a1c-4e2f-8b3d-000000000010", "/Criteria/Trim", "0"))) << saved.toStdString();
  // Read again, the rows show it.
  RunSheet(Paths({"Unvalued"}), [&](VMerovanDataPropSheet*, VVariationPointPropPage* page) {
    EXPECT_EQ(Column(page->Rows(), 1), (QStringList{"<None>", "EU"}));
  });
  ExpectNoNewIssues();
}

TEST_F(VariantConditionsFileTest, CancelLeavesTheModelAndTheFile) {
  for (const QStringList& paths : {Paths({"Europe"}), Paths({"Twice", "Hollow", "Bare"})}) {
    SCOPED_TRACE(paths.join(u' ').toStdString());
    EXPECT_EQ(Edit(paths, {{0, "<None>"}, {1, "NA"}}, kIdCancel), kModalCancel);
    EXPECT_EQ(Conditions(kLamp + "Europe"), (std::set<QString>{"=3", "Market=0"}));
    EXPECT_EQ(Saved(kFile), original);
  }
}

}  // namespace
