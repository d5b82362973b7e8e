// An element split over files (one interface and one mapping set written in three component
// files, each with the children its component needs) is one element of the model: the union of
// its parts, each part kept in its file.
#include <QFile>

#include "arxml_workspace.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/check.h"
#include "platform/objsrv/roles.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

class SplitElements : public ArxmlWorkspace {
 protected:
  SplitElements() : ArxmlWorkspace("../console/split", {"SpeedSender.arxml", "YawSender.arxml", "Consumer.arxml"}) {}

  QStringList ChildNames(IElement* e, int kind) {
    ComPtr<ICollection> c;
    EXPECT_EQ(e->GetChildrenOfKind(kind, &c), S_OK);
    int n = 0;
    c->GetCount(&n);
    QStringList names;
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> x;
      c->GetItem(i, &x);
      QString name;
      x->GetShortName(&name);
      names << name;
    }
    return names;
  }

  // number -> texts of the check of the element
  QMultiMap<int, QString> Check(IElement* e) {
    ComPtr<ICheckMessageList> list;
    EXPECT_EQ(t.Service()->CheckElement(e, &list), S_OK);
    QMultiMap<int, QString> out;
    int n = 0;
    list->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<ICheckMessage> m;
      list->GetItem(i, &m);
      int number = 0;
      QString text;
      m->GetNumber(&number);
      m->GetText(&text);
      out.insert(number, text);
    }
    return out;
  }
};

TEST_F(SplitElements, ASplitElementIsOneElementWithTheChildrenOfEveryPart) {
  auto iface = Find("/Shared/PortInterfaces/iVehicleData");
  ASSERT_TRUE(iface);
  EXPECT_EQ(ChildNames(iface.Get(), kind::kDataElement), (QStringList{"Speed", "Yaw", "Roll"}));
  auto pkg = Find("/Shared/PortInterfaces");
  EXPECT_EQ(ChildNames(pkg.Get(), kind::kPortInterface), QStringList{"iVehicleData"});  // listed once

  // The data elements split as the release allows; the maps are not splittable: one warning
  // naming the files; the UUID two data elements share is a warning too; nothing is an error.
  const auto consumer = Check(Find("/Components/Consumer").Get());
  for (auto it = consumer.begin(); it != consumer.end(); ++it) {
    const CheckRule* rule = FindCheckRule(it.key());
    ASSERT_TRUE(rule);
    EXPECT_NE(rule->severity, kSeverityError) << it.key() << " " << it.value().toStdString();
  }
  // One warning per split element, naming the first part's file and the first that adds to it
  // (the content model marks neither the maps nor the interface's data elements splittable).
  QStringList split = consumer.values(kCheckSplitNotSplittable);
  split.sort();
  EXPECT_EQ(split, (QStringList{u"/Shared/DataTypeMappingSets/VehicleMapping: the element is split over files where its "
                                "content model does not allow it ('SpeedSender.arxml' and 'YawSender.arxml')."_qs,
                                u"/Shared/PortInterfaces/iVehicleData: the element is split over files where its content "
                                "model does not allow it ('SpeedSender.arxml' and 'YawSender.arxml')."_qs}))
      << consumer.values().join(u'\n').toStdString();
  EXPECT_FALSE(consumer.contains(kCheckDuplicateShortName));
  EXPECT_TRUE(consumer.contains(kCheckDuplicateUuid));
}

TEST_F(SplitElements, EditsWriteEachPartInItsFile) {
  auto iface = Find("/Shared/PortInterfaces/iVehicleData");
  ASSERT_TRUE(iface);
  const QByteArray yawBefore = FileBytes(QStringLiteral("YawSender.arxml"));
  ComPtr<IElement> pitch;
  ASSERT_EQ(iface->CreateChild(kind::kDataElement, QStringLiteral("Pitch"), -1, &pitch), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_EQ(iface->SetShortName(QStringLiteral("iVehicleState")), S_OK);
  ASSERT_EQ(iface->SetProperty(Prop::IsService, true), S_OK);  // every part that says it
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  // A new child goes to the first part's file; a rename reaches every part (and the references).
  EXPECT_TRUE(FileBytes(QStringLiteral("SpeedSender.arxml")).contains("<SHORT-NAME>Pitch</SHORT-NAME>"));
  EXPECT_FALSE(FileBytes(QStringLiteral("Consumer.arxml")).contains("Pitch"));
  QByteArray yawExpected = yawBefore;
  yawExpected.replace("iVehicleData", "iVehicleState");
  yawExpected.replace("<IS-SERVICE>false</IS-SERVICE>", "<IS-SERVICE>true</IS-SERVICE>");
  EXPECT_EQ(FileBytes(QStringLiteral("YawSender.arxml")).toStdString(), yawExpected.toStdString());
  for (const char* f : {"SpeedSender.arxml", "YawSender.arxml", "Consumer.arxml"})
    EXPECT_FALSE(FileBytes(QString::fromLatin1(f)).contains("iVehicleData")) << f;

  TestingModel again;
  ASSERT_TRUE(LoadSaved(&again));
  ComPtr<IElement> reread = again.Find(QStringLiteral("/Shared/PortInterfaces/iVehicleState"));
  ASSERT_TRUE(reread);
  EXPECT_EQ(ChildNames(reread.Get(), kind::kDataElement), (QStringList{"Speed", "Pitch", "Yaw", "Roll"}));
}

TEST_F(SplitElements, AReferenceSetOnASplitElementIsWrittenInEveryPartThatHoldsIt) {
  // Speed stands in SpeedSender.arxml (its first part) and in Consumer.arxml, each with its type.
  auto speed = Find("/Shared/PortInterfaces/iVehicleData/Speed");
  auto roll = Find("/Shared/ApplicationTypes/tRoll");
  ASSERT_TRUE(speed && roll);
  const QByteArray yawBefore = FileBytes(QStringLiteral("YawSender.arxml"));
  ASSERT_EQ(speed->SetReference(Prop::DataType, roll.Get()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  // The type reference written in the data element Speed of a file ("" for none).
  auto speedType = [&](const char* file) {
    const QByteArray bytes = FileBytes(QString::fromLatin1(file));
    const qsizetype at = bytes.indexOf("<SHORT-NAME>Speed</SHORT-NAME>");
    const qsizetype end = bytes.indexOf("</VARIABLE-DATA-PROTOTYPE>", at);
    const qsizetype ref = bytes.indexOf("<TYPE-TREF", at);
    if (at < 0 || ref < 0 || ref > end) return QByteArray();
    return bytes.mid(ref, bytes.indexOf("</TYPE-TREF>", ref) - ref);
  };
  for (const char* f : {"SpeedSender.arxml", "Consumer.arxml"})
    EXPECT_EQ(speedType(f), "<TYPE-TREF DEST=\"APPLICATION-PRIMITIVE-DATA-TYPE\">/Shared/ApplicationTypes/tRoll") << f;
  EXPECT_EQ(FileBytes(QStringLiteral("YawSender.arxml")), yawBefore);  // holds no Speed

  // Read again, the parts agree: no conflict between them, and the type is the one set.
  TestingModel again;
  ASSERT_TRUE(LoadSaved(&again));
  ComPtr<IElement> reread = again.Find(QStringLiteral("/Shared/PortInterfaces/iVehicleData/Speed"));
  ASSERT_TRUE(reread);
  QString path;
  EXPECT_EQ(reread->GetReferencePath(Prop::DataType, &path), S_OK);
  EXPECT_EQ(path, u"/Shared/ApplicationTypes/tRoll"_qs);
  ComPtr<ICheckMessageList> list;
  ASSERT_EQ(again.Service()->CheckElement(again.Find(QStringLiteral("/Shared/PortInterfaces/iVehicleData")).Get(), &list), S_OK);
  int n = 0;
  list->GetCount(&n);
  for (int i = 1; i <= n; ++i) {
    ComPtr<ICheckMessage> m;
    list->GetItem(i, &m);
    int number = 0;
    m->GetNumber(&number);
    EXPECT_NE(number, kCheckSplitConflict);
  }

  // Cleared, it goes from every part.
  ASSERT_EQ(speed->SetReference(Prop::DataType, nullptr), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  for (const char* f : {"SpeedSender.arxml", "Consumer.arxml"}) EXPECT_EQ(speedType(f), QByteArray()) << f;
}

TEST_F(SplitElements, AChildWithoutANameHasItsCopiesInTheOtherParts) {
  auto set = Find("/Shared/DataTypeMappingSets/VehicleMapping");
  ASSERT_TRUE(set);
  auto raw8 = t.DataType(Find("/Shared/ImplementationTypes"), QStringLiteral("Raw8_T"), 12);
  // "file|application type" of each map, in the set's order.
  auto describe = [](IElement* map) {
    QString file, app;
    map->GetFileName(&file);
    map->GetReferencePath(Prop::MappedApplicationType, &app);
    return file.mid(file.lastIndexOf(u'/') + 1) + u'|' + app.mid(app.lastIndexOf(u'/') + 1);
  };
  ComPtr<ICollection> maps;
  ASSERT_EQ(set->GetChildrenOfKind(kind::kDataTypeMap, &maps), S_OK);
  std::map<QString, ComPtr<IElement>> byName;
  int n = 0;
  maps->GetCount(&n);
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> m;
    maps->GetItem(i, &m);
    byName[describe(m.Get())] = m;
  }
  ASSERT_EQ(byName.size(), 4u);
  auto copies = [&](IElement* e, HRESULT expected) {
    ComPtr<ICollection> c;
    EXPECT_EQ(t.Root()->GetPartCopies(e, &c), expected);
    QStringList out;
    int k = 0;
    if (c) c->GetCount(&k);
    for (int i = 1; i <= k; ++i) {
      ComPtr<IElement> m;
      c->GetItem(i, &m);
      out << describe(m.Get());
    }
    return out;
  };
  // The Speed map stands in the first part and, the same, in the consumer's; Yaw and Roll each
  // in one file only; named elements are one element over every part.
  const struct {
    const char* map;
    QStringList copies;
  } table[] = {{"SpeedSender.arxml|tSpeed", {"Consumer.arxml|tSpeed"}},
               {"Consumer.arxml|tSpeed", {"SpeedSender.arxml|tSpeed"}},
               {"YawSender.arxml|tYaw", {}},
               {"Consumer.arxml|tRoll", {}}};
  for (const auto& row : table)
    EXPECT_EQ(copies(byName[QString::fromLatin1(row.map)].Get(), row.copies.isEmpty() ? S_FALSE : S_OK), row.copies) << row.map;
  EXPECT_EQ(copies(set.Get(), S_FALSE), QStringList{});
  EXPECT_EQ(copies(Find("/Shared/PortInterfaces/iVehicleData/Speed").Get(), S_FALSE), QStringList{});

  // Once one copy says something else, it is still the same map (it begins alike): the copies
  // found then, given the same type, leave the parts agreeing.
  IElement* first = byName[u"SpeedSender.arxml|tSpeed"_qs].Get();
  ASSERT_EQ(first->SetReference(Prop::MappedImplementationType, raw8.Get()), S_OK);
  EXPECT_TRUE(Check(set.Get()).contains(kCheckSplitConflict));
  EXPECT_EQ(copies(first, S_OK), QStringList{u"Consumer.arxml|tSpeed"_qs});
  EXPECT_EQ(copies(byName[u"Consumer.arxml|tSpeed"_qs].Get(), S_OK), QStringList{u"SpeedSender.arxml|tSpeed"_qs});
  ASSERT_EQ(byName[u"Consumer.arxml|tSpeed"_qs]->SetReference(Prop::MappedImplementationType, raw8.Get()), S_OK);
  EXPECT_FALSE(Check(set.Get()).contains(kCheckSplitConflict));
}

}  // namespace
