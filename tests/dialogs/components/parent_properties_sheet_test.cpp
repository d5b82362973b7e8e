// "Edit parent properties" opens the sheet that the one sheet registry has for the containing
// element's kind and sub-kind, on the plain elements of the sheet table test.
#include <QDir>

#include "core/object/command_item.h"
#include "dialog_fixture.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/registry/element_sheets.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;

namespace {

class ParentCommandOfSheetTest : public VCommandItem {
 public:
  using VCommandItem::VCommandItem;
  bool BuildContextMenu(VMenu*) override { return true; }
};

class ParentPropertiesSheetTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("sheets");
    fixtureFiles = QDir(QStringLiteral(MR_TEST_DATA "/arxml/sheets"))
                       .entryList({QStringLiteral("*.arxml")}, QDir::Files, QDir::Name);
    DialogTest::SetUp();
    InitPropertySheets();
  }
  VSmartPtr<VDataItem> TypedItem(const QString& path) { return GetDataManager()->CreateTypedDataItem(Find(path).Get()); }
};

TEST_F(ParentPropertiesSheetTest, TheContainingElementOpensInTheSheetOfItsKind) {
  const struct {
    const char* child;
    const char* sheet;  // the class of the sheet that opens; null: none
  } cases[] = {
      {"/Plain/Pair/First", "VRecordAppPropSheet"},  // record element of an application record
      {"/Plain/Values/Value", "VPortInterfacePropSheet"},  // data element of a sender-receiver interface
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.child);
    QStringList opened;
    QString shows;
    Script([&](QDialog* d) {
      opened << QString::fromLatin1(d->metaObject()->className());
      if (auto* sheet = dynamic_cast<VMerovanDataPropSheet*>(d); sheet && sheet->GetDlgData())
        shows = sheet->GetDlgData()->GetName();
      Click(d, kIdCancel);
    });
    VSmartPtr<VDataItem> child = TypedItem(QString::fromLatin1(c.child));
    ASSERT_TRUE(child);
    VSmartPtr<ParentCommandOfSheetTest> item(new ParentCommandOfSheetTest(child, nullptr, nullptr));
    item->EditParentProperties(nullptr);
    EXPECT_EQ(opened, c.sheet ? QStringList{QString::fromLatin1(c.sheet)} : QStringList());
    // The sheet is the containing element's.
    if (c.sheet) { EXPECT_EQ(shows, QString::fromLatin1(c.child).section(u'/', -2, -2)); }
    EXPECT_EQ(events->batches, 0);
  }
}

}  // namespace
