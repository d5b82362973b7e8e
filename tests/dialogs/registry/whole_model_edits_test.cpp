// Edits that would leave a model the files cannot carry: texts XML cannot hold, deletes and
// changes that would leave references dangling. Each is refused, or carried to what refers to
// the element in the same change set; the saved files then have no unresolved reference, pass
// the content-model check, and what the user did not change stays byte for byte.
#include <QPlainTextEdit>

#include "dialog_fixture.h"
#include "core/constants/workspace_option_keys.h"
#include "dialogs/components/component_type_sheet.h"
#include "dialogs/framework/description_page.h"
#include "dialogs/framework/dialog_data.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/ports/port_list_pages.h"
#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_reader.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/check.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace {

class WholeModelEditsTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("ports");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("car.arxml")};
    DialogTest::SetUp();
    InitPropertySheets();
  }
  QByteArray Bytes(const QString& file) const {
    QFile f(dir.filePath(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static QByteArray FixtureBytes(const QString& file) {
    QFile f(QStringLiteral(MR_TEST_DATA "/arxml/ports/") + file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Saves, then reads the saved files again: every file passes the content-model check, and a
  // fresh server over them finds no unresolved reference.
  void ExpectSavedFilesWhole() {
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    for (const QString& file : fixtureFiles) {
      mr::xml::DocTree tree;
      const mr::imex::ReadResult r = mr::imex::ReadArxmlFile(dir.filePath(file), tree);
      ASSERT_TRUE(r.ok) << file.toStdString() << ": " << r.error.Text().toStdString();
      for (const QString& i : mr::test::SchemaFindings(tree, mr::imex::SchemaByCode(32)->Mask()))
        ADD_FAILURE() << file.toStdString() << ": " << i.toStdString();
    }
    mr::objsrv::TestingModel fresh;
    ASSERT_EQ(fresh.Root()->Open(dir.filePath(QStringLiteral("W.mcf")), QString(), 0), S_OK);
    ComPtr<mr::objsrv::ICheckMessageList> findings;
    ASSERT_EQ(fresh.Service()->RunCheck(nullptr, &findings), S_OK);
    int n = 0;
    findings->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<mr::objsrv::ICheckMessage> m;
      findings->GetItem(i, &m);
      int number = 0;
      QString text;
      m->GetNumber(&number);
      m->GetText(&text);
      EXPECT_NE(number, mr::objsrv::kCheckUnresolvedReference) << text.toStdString();
    }
  }
  QStringList Names(const char* path, int childKind) {
    QStringList names;
    ComPtr<mr::objsrv::ICollection> children;
    Find(QString::fromLatin1(path))->GetChildrenOfKind(childKind, &children);
    int n = 0;
    if (children) children->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> c;
      children->GetItem(i, &c);
      QString name;
      c->GetShortName(&name);
      names << name;
    }
    return names;
  }
  QString RefPath(const char* element, Prop p) {
    ComPtr<IElement> target;
    QString path;
    ComPtr<IElement> e = Find(QString::fromLatin1(element));
    if (e && e->GetReference(p, &target) == S_OK && target) target->GetPath(&path);
    return path;
  }
  static void ShowPageOf(QDialog* d, QWidget* page) {
    QTabWidget* tabs = TabsOf(d);
    for (int i = 0; i < tabs->count() && !page->isVisible(); ++i) {
      tabs->setCurrentIndex(i);
      QApplication::processEvents();
    }
  }
};

// Texts XML cannot carry: the server refuses to write them, a sheet refuses them on OK with
// the description's message, and nothing of them reaches the files.
TEST_F(WholeModelEditsTest, TextsXmlCannotCarryAreRefusedAndNeverWritten) {
  struct Case {
    const char* what;
    QString text;
    bool carried;
  };
  const Case cases[] = {
      {"control character", QStringLiteral("Lamp\u0001state"), false},
      {"U+FFFE", QString(QChar(0xFFFE)), false},
      {"lone surrogate", QString(QChar(0xD800)) + QStringLiteral("x"), false},
      {"escape", QStringLiteral("\x1b[0m"), false},
  };
  ComPtr<IElement> sender = Find(QStringLiteral("/Cars/Sender"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QVariant before;
    sender->GetProperty(Prop::Description, &before);
    EXPECT_EQ(SUCCEEDED(sender->SetProperty(Prop::Description, c.text)), c.carried);
    if (!c.carried) {
      EXPECT_TRUE(mr::com::TakeErrorInfo().description.contains(QStringLiteral("XML cannot carry")));
      QVariant after;
      sender->GetProperty(Prop::Description, &after);
      EXPECT_EQ(after.toString(), before.toString());
      int refused = 0;
      EXPECT_EQ(t.Root()->WriteSetting(QStringLiteral("MISC"), QStringLiteral("Note"), c.text, &refused), E_INVALIDARG);
    }
  }

  // The sheet: OK with a control character in the description shows why and stays open.
  QString shown;
  bool stayed = false;
  ScriptFirst([&](QDialog* d) {
    auto* edit = d->findChild<QPlainTextEdit*>(QString::number(description_page::kDescriptionEdit));
    ASSERT_TRUE(edit);
    ShowPageOf(d, edit);
    edit->setPlainText(QStringLiteral("On\u0001Off"));
    Click(d, kIdOk);
    stayed = d->isVisible();
    shown = boxes.texts.isEmpty() ? QString() : boxes.texts.front();
    Click(d, kIdCancel);
  });
  EXPECT_EQ(RunPropertySheet(sender.Get(), -1, nullptr), kModalCancel);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Cannot save"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("position 3"))) << shown.toStdString();
  ExpectSavedFilesWhole();
  EXPECT_EQ(Bytes(QStringLiteral("car.arxml")), FixtureBytes(QStringLiteral("car.arxml")));
  EXPECT_EQ(Bytes(QStringLiteral("interfaces.arxml")), FixtureBytes(QStringLiteral("interfaces.arxml")));
  // What XML carries is written as it stands.
  const QString fine = QStringLiteral("a\tb\nc ") + QString::fromUcs4(U"\U0001F600");
  ASSERT_EQ(sender->SetProperty(Prop::Description, fine), S_OK);
  ExpectSavedFilesWhole();
  mr::objsrv::TestingModel fresh;
  ASSERT_EQ(fresh.Root()->Open(dir.filePath(QStringLiteral("W.mcf")), QString(), 0), S_OK);
  QVariant read;
  fresh.Find(QStringLiteral("/Cars/Sender"))->GetProperty(Prop::Description, &read);
  EXPECT_EQ(read.toString(), fine);
}

// Deletes and changes that would leave a reference behind: asked and carried to the uses, or
// refused naming what refers; the files stay whole either way.
TEST_F(WholeModelEditsTest, DeletesAndChangesCarryToTheirUsesOrAreRefused) {
  struct Case {
    const char* what;
    std::function<void()> edit;
    QStringList connectors;  // the car's connectors after the edit
    const char* box;         // a text the first box holds ("" for none)
  };
  const QStringList all{"toReceiver", "toClient", "toBox"};
  const Case cases[] = {
      {"a prototype takes a type without the connected port: refused naming the connector",
       [this] {
         mr::com::ClearErrorInfo();
         EXPECT_EQ(Find(QStringLiteral("/Cars/Car/r"))->SetReference(Prop::ComponentType, Find(QStringLiteral("/Cars/Bulb")).Get()),
                   E_FAIL);
         EXPECT_TRUE(mr::com::TakeErrorInfo().description.contains(QStringLiteral("/Cars/Car/toReceiver")));
         EXPECT_EQ(RefPath("/Cars/Car/r", Prop::ComponentType), QStringLiteral("/Cars/Receiver"));
       },
       all, ""},
      {"a connected port does not change its direction",
       [this] {
         mr::com::ClearErrorInfo();
         EXPECT_EQ(Find(QStringLiteral("/Cars/Sender/Out"))->SetProperty(Prop::Direction, 1), E_FAIL);
         const QString why = mr::com::TakeErrorInfo().description;
         for (const char* c : {"toReceiver", "toClient", "toBox"})
           EXPECT_TRUE(why.contains(QLatin1String(c))) << why.toStdString();
       },
       all, ""},
      {"a prototype takes a type with a port of the same name: its connector follows",
       [this] {
         ASSERT_EQ(Find(QStringLiteral("/Cars/Car/r"))->SetReference(Prop::ComponentType, Find(QStringLiteral("/Cars/Client")).Get()),
                   S_OK);
         EXPECT_EQ(RefPath("/Cars/Car/toReceiver", Prop::SecondPort), QStringLiteral("/Cars/Client/In"));
       },
       all, ""},
      {"a port with connectors, the user says no",
       [this] {
         boxes.questionDefault = IDNO;
         EXPECT_FALSE(VDialogData::ClearReferrersForDelete(Find(QStringLiteral("/Cars/Client/In")).Get()));
       },
       all, "/Cars/Car/toReceiver"},
      {"a port with connectors, the user says yes",
       [this] {
         boxes.questionDefault = IDYES;
         ComPtr<IElement> port = Find(QStringLiteral("/Cars/Client/In"));
         ASSERT_TRUE(VDialogData::ClearReferrersForDelete(port.Get()));
         ASSERT_EQ(port->Delete(), S_OK);
       },
       {"toBox"}, "/Cars/Car/toClient"},
      {"the last connector goes, and the composition's list of connectors with it",
       [this] { ASSERT_EQ(Find(QStringLiteral("/Cars/Car/toBox"))->Delete(), S_OK); },
       {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.texts.clear();
    {
      mr::objsrv::ChangeSetScope set(t.Root());
      c.edit();
      if (HasFatalFailure()) return;
      set.Commit();
    }
    EXPECT_EQ(Names("/Cars/Car", kind::kConnector), c.connectors);
    if (*c.box) {
      ASSERT_FALSE(boxes.texts.isEmpty());
      EXPECT_TRUE(boxes.texts.front().contains(QLatin1String(c.box))) << boxes.texts.front().toStdString();
    } else {
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
    }
    ExpectSavedFilesWhole();
    if (HasFatalFailure()) return;
  }
  const QString car = QString::fromUtf8(Bytes(QStringLiteral("car.arxml")));
  const int carAt = car.indexOf(QStringLiteral("<SHORT-NAME>Car</SHORT-NAME>"));
  ASSERT_GE(carAt, 0);
  EXPECT_FALSE(car.mid(carAt, car.indexOf(QStringLiteral("</COMPOSITION-SW-COMPONENT-TYPE>"), carAt) - carAt)
                   .contains(QStringLiteral("CONNECTORS")));
  // Only the car changed; the interfaces stay as they were.
  EXPECT_EQ(Bytes(QStringLiteral("interfaces.arxml")), FixtureBytes(QStringLiteral("interfaces.arxml")));
}

// The options that name packages and elements by path follow a rename or move of what they
// name, in the same change set, in the form they were stored in; a reverted change set takes
// them back with the rest, and the saved workspace reads them as they now stand.
TEST_F(WholeModelEditsTest, PathOptionsFollowRenamesAndMovesInTheSameChangeSet) {
  RegisterPathOptions();
  const std::unique_ptr<void, void (*)(void*)> unregister(this, [](void*) { mr::objsrv::SetPathSettings({}); });
  struct Option {
    const QString& section;
    const QString& key;
    QString value;
  };
  std::vector<Option> options = {
      {kSectionDefaultPackages, kOptDefaultPackageDataTypes, "Shared"},  // a package path without "/"
      {kSectionDefaultPackages, kOptDefaultPackagePortInterfaces, "/Interfaces"},
      {kSectionDefaultPackages, kOptDefaultPackageConstants, "/Shared/Deeper"},  // below a package
      {kSectionDefaultMappingSets, kOptDefaultDataTypeMappingSet, "/Shared/UInt8"},
      {kSectionDefaultItems, kOptDefaultDataTypeMappingSet, "/Shared/UInt8"},
      {kSectionDefaultBlueprints, kOptDefaultBlueprintMappingSet, "UInt8"},  // a short name stays
      {kSectionDefaultPackages, kOptDefaultPackageUnits, "/SharedUnits"},    // another package
  };
  int refused = 0;
  for (const Option& o : options) ASSERT_EQ(t.Root()->WriteSetting(o.section, o.key, o.value, &refused), S_OK);
  const auto values = [&] {
    QStringList out;
    for (const Option& o : options) {
      QString v;
      t.Root()->ReadSetting(o.section, o.key, &v);
      out << v;
    }
    return out;
  };
  const QStringList before = values();
  const auto edit = [&] {
    ASSERT_EQ(Find(QStringLiteral("/Shared"))->SetShortName(QStringLiteral("Common")), S_OK);
    ComPtr<mr::objsrv::IModelService> service;
    ASSERT_EQ(Find(QStringLiteral("/Interfaces"))->GetOwnerModel(&service), S_OK);
    ASSERT_EQ(service->MoveInto(Find(QStringLiteral("/Interfaces")).Get(), Find(QStringLiteral("/Common")).Get()), S_OK);
    ASSERT_EQ(Find(QStringLiteral("/Common/UInt8"))->SetShortName(QStringLiteral("Byte")), S_OK);
  };
  {
    mr::objsrv::ChangeSetScope set(t.Root());  // reverted
    edit();
  }
  EXPECT_EQ(values(), before);
  {
    mr::objsrv::ChangeSetScope set(t.Root());
    edit();
    ASSERT_EQ(set.Commit(), S_OK);
  }
  const QStringList after{"Common", "/Common/Interfaces", "/Common/Deeper", "/Common/Byte", "/Common/Byte", "UInt8",
                          "/SharedUnits"};
  EXPECT_EQ(values(), after);
  ExpectSavedFilesWhole();
  mr::objsrv::TestingModel fresh;
  ASSERT_EQ(fresh.Root()->Open(dir.filePath(QStringLiteral("W.mcf")), QString(), 0), S_OK);
  for (std::size_t i = 0; i < options.size(); ++i) {
    QString v;
    fresh.Root()->ReadSetting(options[i].section, options[i].key, &v);
    EXPECT_EQ(v, after[qsizetype(i)]) << options[i].key.toStdString();
  }
}

// The port list of a component type's sheet: Delete of a connected port asks, naming the
// connector; Yes takes both, and Cancel of the sheet brings both back.
TEST_F(WholeModelEditsTest, TheSheetsPortDeleteAsksAndCancelKeepsEverything) {
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    boxes.texts.clear();
    boxes.questionDefault = IDYES;
    ScriptFirst([&](QDialog* d) {
      VPortPrototypeListPropPage_AR4* page = nullptr;
      QTabWidget* tabs = TabsOf(d);
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QLatin1String("Application Ports")) {
          tabs->setCurrentIndex(i);
          QApplication::processEvents();
          page = dynamic_cast<VPortPrototypeListPropPage_AR4*>(tabs->widget(i));
        }
      QStringList captions;
      for (int i = 0; tabs && i < tabs->count(); ++i) captions << tabs->tabText(i);
      ASSERT_TRUE(page && page->List()) << d->metaObject()->className() << " " << captions.join(u'|').toStdString();
      ASSERT_GT(page->List()->GetItemCount(), 0);
      VSelectionNotifyListCtrl* list = page->List();
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
      Click(page, port_list_ctl::kDelete);
      Click(d, ok ? kIdOk : kIdCancel);
    });
    auto* config = new VComponentTypeDlgConfig;
    config->SetObject(Item(QStringLiteral("/Cars/Receiver")));
    config->SetPortsOnly(true);
    VComponentTypePropSheet sheet{VSmartPtr<VDialogConfig>(config)};
    sheet.DoModal();
    ASSERT_FALSE(boxes.texts.isEmpty());
    EXPECT_TRUE(boxes.texts.front().contains(QStringLiteral("/Cars/Car/toReceiver"))) << boxes.texts.front().toStdString();
    EXPECT_EQ(Names("/Cars/Receiver", kind::kPortPrototype).isEmpty(), ok);
    EXPECT_EQ(Names("/Cars/Car", kind::kConnector).contains(QStringLiteral("toReceiver")), !ok);
  }
  ExpectSavedFilesWhole();
}

}  // namespace
