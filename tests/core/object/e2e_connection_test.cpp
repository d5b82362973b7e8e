// End-to-end protections read from a workspace as other tools write it: the data item's name
// shows the profile's data length, profile and data IDs; changed values survive save and reopen.
#include <gtest/gtest.h>

#include "core/bo/model_access.h"
#include "core/object/data_item_kinds.h"
#include "core/object/data_manager.h"
#include "persisted_workspace.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"
#include "tests/schema_check.h"

namespace {

using mr::com::ComPtr;
namespace os = mr::objsrv;

const QString kSet = QStringLiteral("/Vehicle/Body/E2E/BodyProtections/");

class E2EConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override { Use(ws.Open()); }
  void TearDown() override { GetDataManager()->ClearModel(); }

  void Use(const ComPtr<os::Model>& opened) {
    ASSERT_TRUE(opened);
    model = opened;
    GetDataManager()->SetModel(ComPtr<VModel>(model.Get()));
  }
  ComPtr<os::IElement> Find(const QString& name) {
    ComPtr<os::IElement> e;
    model->FindByPath(kSet + name, &e);
    return e;
  }
  QString Name(const QString& protection) {
    auto e = Find(protection);
    if (!e) return QStringLiteral("<missing>");
    VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(e.Get());
    EXPECT_TRUE(dynamic_cast<VE2EConnectionDataItem*>(item.Get())) << protection.toStdString();
    return item ? item->GetName(true) : QString();
  }

  PersistedWorkspace ws{{QStringLiteral("e2e/protections.arxml")}};
  ComPtr<os::Model> model;
};

TEST_F(E2EConnectionTest, NameShowsDataLengthProfileAndDataIds) {
  const struct {
    const char* protection;
    const char* name;
  } cases[] = {
      {"DoorState", "Data Length : 8, Profile : Profile01, ID Elements : [7,9]"},
      {"WindowLift", "Data Length : 64, Profile : Profile02, ID Elements : [16,17,18]"},
      // a category AUTOSAR does not name is a generic profile; an empty DATA-IDS lists nothing
      {"Mirror", "Data Length : 16, Profile : Generic, ID Elements : []"},
      {"Unprofiled", "Data Length : 0, Profile : None, ID Elements : []"},
  };
  for (const auto& c : cases) EXPECT_EQ(Name(QLatin1String(c.protection)), QLatin1String(c.name)) << c.protection;
}

TEST_F(E2EConnectionTest, DataIdsKnowTheirPositions) {
  auto ids = vmodel::Children(Find(QStringLiteral("WindowLift")).Get(), os::kind::kEndToEndDataId);
  ASSERT_EQ(ids.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(ids[static_cast<std::size_t>(i)].As<os::IIdentifierRole>());
    QVariant position;
    ASSERT_EQ(ids[static_cast<std::size_t>(i)]->GetProperty(os::Prop::ElementKey, &position), S_OK);
    EXPECT_EQ(position.toInt(), i);
  }
}

TEST_F(E2EConnectionTest, ChangedProfileSurvivesSaveAndReopen) {
  auto door = Find(QStringLiteral("DoorState"));
  ASSERT_EQ(door->SetProperty(os::Prop::DataLength, 24), S_OK);
  ASSERT_EQ(door->SetProperty(os::Prop::E2EProfile, 2), S_OK);
  auto ids = vmodel::Children(door.Get(), os::kind::kEndToEndDataId);
  ASSERT_EQ(ids.size(), 2u);
  ASSERT_EQ(ids[1]->SetProperty(os::Prop::Value, 11), S_OK);
  // A generic profile has no category of its own to write; no profile removes the category.
  auto lift = Find(QStringLiteral("WindowLift"));
  EXPECT_EQ(lift->SetProperty(os::Prop::E2EProfile, os::kE2EProfileGeneric), E_INVALIDARG);
  ASSERT_EQ(lift->SetProperty(os::Prop::E2EProfile, os::kE2EProfileNone), S_OK);
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();

  const QByteArray text = ws.FileText(QStringLiteral("protections.arxml"));
  EXPECT_TRUE(text.contains("<CATEGORY>PROFILE_02</CATEGORY>"));
  EXPECT_TRUE(text.contains("<DATA-LENGTH>24</DATA-LENGTH>"));
  EXPECT_TRUE(text.contains("<DATA-ID>11</DATA-ID>"));
  // What the model does not read stays as the file had it.
  EXPECT_TRUE(text.contains("<SENDER-IREF>"));
  EXPECT_TRUE(text.contains("<DATA-ID-MODE>0</DATA-ID-MODE>"));

  GetDataManager()->ClearModel();
  model->Close(0);
  Use(ws.Open());
  EXPECT_EQ(Name(QStringLiteral("DoorState")), "Data Length : 24, Profile : Profile02, ID Elements : [7,11]");
  EXPECT_EQ(Name(QStringLiteral("WindowLift")), "Data Length : 64, Profile : None, ID Elements : [16,17,18]");
}

// A number written over an element that holds none (a new data ID is an empty element) is
// written, 0 too, though such an element reads as 0.
TEST_F(E2EConnectionTest, ZeroIsWrittenOverAnEmptyElement) {
  auto mirror = Find(QStringLiteral("Mirror"));
  ASSERT_TRUE(mirror);
  for (const int value : {0, 5, 0}) {
    ComPtr<os::IElement> id;
    ASSERT_EQ(mirror->CreateChild(os::kind::kEndToEndDataId, QString(), -1, &id), S_OK);
    ASSERT_EQ(id->SetProperty(os::Prop::Value, value), S_OK);
  }
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  const QByteArray text = ws.FileText(QStringLiteral("protections.arxml"));
  const qsizetype at = text.indexOf("<SHORT-NAME>Mirror</SHORT-NAME>");
  ASSERT_GE(at, 0);
  const QByteArray mirrorText = text.mid(at, text.indexOf("</END-TO-END-PROTECTION>", at) - at);
  EXPECT_EQ(mirrorText.count("<DATA-ID>0</DATA-ID>"), 2) << mirrorText.toStdString();
  EXPECT_EQ(mirrorText.count("<DATA-ID>5</DATA-ID>"), 1) << mirrorText.toStdString();
  EXPECT_FALSE(mirrorText.contains("<DATA-ID/>")) << mirrorText.toStdString();
  EXPECT_FALSE(mirrorText.contains("<DATA-ID></DATA-ID>")) << mirrorText.toStdString();
  EXPECT_EQ(Name(QStringLiteral("Mirror")), "Data Length : 16, Profile : Generic, ID Elements : [0,5,0]");
}

// An element that holds no number (left empty, or a word) reads as 0, and takes a 0 written
// over it; a 0 over a 0 writes nothing.
TEST_F(E2EConnectionTest, ZeroIsWrittenOverAnElementThatHoldsNoNumber) {
  GetDataManager()->ClearModel();
  model->Close(0);
  const QString file = ws.dir.filePath(QStringLiteral("protections.arxml"));
  QByteArray text = ws.FileText(QStringLiteral("protections.arxml"));
  // the mirror's profile, the offsets in their places after its data length
  const QByteArray mirror = "<DATA-LENGTH>16</DATA-LENGTH>";
  ASSERT_TRUE(text.contains(mirror));
  text.replace(mirror, mirror + "\n                        <CRC-OFFSET></CRC-OFFSET>"
                                "\n                        <COUNTER-OFFSET>none</COUNTER-OFFSET>");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  Use(ws.Open());
  auto mirrorProtection = Find(QStringLiteral("Mirror"));
  ASSERT_TRUE(mirrorProtection);
  for (const os::Prop p : {os::Prop::CounterOffset, os::Prop::CrcOffset}) {
    QVariant v;
    ASSERT_EQ(mirrorProtection->GetProperty(p, &v), S_OK);
    EXPECT_EQ(v.toInt(), 0);
    ASSERT_EQ(mirrorProtection->SetProperty(p, 0), S_OK);
  }
  ASSERT_EQ(Find(QStringLiteral("DoorState"))->SetProperty(os::Prop::CrcOffset, 0), S_OK);
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  QByteArray expected = text;
  expected.replace("<COUNTER-OFFSET>none</COUNTER-OFFSET>", "<COUNTER-OFFSET>0</COUNTER-OFFSET>");
  expected.replace("<CRC-OFFSET></CRC-OFFSET>", "<CRC-OFFSET>0</CRC-OFFSET>");
  EXPECT_EQ(ws.FileText(QStringLiteral("protections.arxml")), expected);
}

}  // namespace
