#include <QMimeData>

#include "core/object/dnd_text.h"
#include "core/object/library_items.h"
#include "object_fixture.h"

namespace {

class ClipboardTest : public ObjectLayerTest {
 protected:
  void Put(const QByteArray& text) {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kDragDropMimeType), text);
    clipboard.SetMimeData(data);
  }
};

TEST_F(ClipboardTest, SelectionRoundTripsThroughTheClipboard) {
  auto pkg = t.Package("A");
  auto ct = Item(t.ComponentType(pkg, "Swc", 73));
  auto pi = Item(t.Interface(pkg, "If", 1));
  auto pkgItem = Item(pkg);
  VSelection selection{{ct, nullptr, pkgItem}, {nullptr}, {pi, ct, nullptr}};
  ASSERT_TRUE(GetDataManager()->WriteDragDropText(kDndCopy, selection));
  const QByteArray text = clipboard.GetMimeData()->data(QString::fromLatin1(kDragDropMimeType));
  EXPECT_EQ(text, "Pentaro Drag and Drop=3,-1_72_" + Key(ct).toUtf8() + "_-1_-1_{}_-1_243_" + Key(pkgItem).toUtf8() +
                      ",-1_70_" + Key(pi).toUtf8() + "_-1_72_" + Key(ct).toUtf8() + "_-1_-1_{}");
  int flag = 0;
  VSelection read;
  ASSERT_TRUE(GetDataManager()->ReadSelectionFromClipboard(flag, read));
  EXPECT_EQ(flag, 1);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_TRUE(DataItemsEqual(read[0].object, ct));
  EXPECT_TRUE(DataItemsEqual(read[0].parent, pkgItem));
  EXPECT_FALSE(read[0].context);
  EXPECT_TRUE(DataItemsEqual(read[1].context, ct));
  EXPECT_FALSE(GetDataManager()->IsClipboardForeign());
}

TEST_F(ClipboardTest, DeletedElementsAreLeftOutWithoutError) {
  auto pkg = t.Package("A");
  auto gone = t.Interface(pkg, "Gone", 1);
  auto kept = Item(t.Interface(pkg, "Kept", 1));
  VSelection selection{{Item(gone)}, {kept}};
  GetDataManager()->WriteDragDropText(kDndCopy, selection);
  ASSERT_TRUE(SUCCEEDED(gone->Delete()));
  int flag = 0;
  VSelection read;
  EXPECT_TRUE(GetDataManager()->ReadSelectionFromClipboard(flag, read));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_TRUE(DataItemsEqual(read[0].object, kept));
}

TEST_F(ClipboardTest, ForeignAndMalformedTextsAreRefused) {
  int flag = 0;
  VSelection read;
  EXPECT_TRUE(GetDataManager()->IsClipboardForeign());  // empty clipboard
  EXPECT_FALSE(GetDataManager()->ReadSelectionFromClipboard(flag, read));
  EXPECT_EQ(flag, 0);
  auto* plain = new QMimeData;
  plain->setText("Pentaro Drag and Drop=1,-1_72_K_-1_-1_{}_-1_-1_{}");
  clipboard.SetMimeData(plain);
  EXPECT_TRUE(GetDataManager()->IsClipboardForeign());  // right text, other format
  Put("something else");
  EXPECT_TRUE(GetDataManager()->IsClipboardForeign());
  EXPECT_FALSE(GetDataManager()->ReadSelectionFromClipboard(flag, read));
  EXPECT_EQ(flag, 1);  // the format was offered
  Put("Pentaro Drag and Drop=1,-1_72_{00000000-0000-0000-0000-000000000009}_-1_-1_{}_-1_-1_{}");
  EXPECT_TRUE(GetDataManager()->ReadSelectionFromClipboard(flag, read));
  EXPECT_TRUE(read.empty());  // none of the named elements exists
  Put("Pentaro Drag and Drop=1,-1_72_x_y,_,");
  EXPECT_FALSE(GetDataManager()->ReadSelectionFromClipboard(flag, read));
  QMimeData drop;
  EXPECT_FALSE(GetDataManager()->ReadSelectionFromDataObject(flag, read, &drop));
  EXPECT_FALSE(GetDataManager()->ReadSelectionFromDataObject(flag, read, nullptr));
}

TEST_F(ClipboardTest, SameSelectionNeedsTheSameElements) {
  auto pkg = t.Package("A");
  auto a = Item(t.Interface(pkg, "A1", 1));
  auto b = Item(t.Interface(pkg, "B1", 1));
  VSelection mine{{a, nullptr, Item(pkg)}};
  GetDataManager()->WriteDragDropText(kDndCopy, mine);
  EXPECT_TRUE(GetDataManager()->IsSameSelection({}, 1, mine));
  EXPECT_FALSE(GetDataManager()->IsSameSelection({}, 0, mine));
  EXPECT_FALSE(GetDataManager()->IsSameSelection({}, 1, VSelection{{b, nullptr, Item(pkg)}}));  // same kind, other element
  EXPECT_FALSE(GetDataManager()->IsSameSelection({}, 1, VSelection{{a, nullptr, nullptr}}));
  EXPECT_FALSE(GetDataManager()->IsSameSelection({}, 1, VSelection{}));
}

TEST_F(ClipboardTest, ACutSelectionSaysSoBesideTheSameText) {
  auto pkg = t.Package("A");
  auto a = Item(t.Interface(pkg, "A1", 1));
  VSelection mine{{a, nullptr, Item(pkg)}};
  ASSERT_TRUE(GetDataManager()->WriteDragDropText(kDndCopy, mine));
  const QByteArray copied = clipboard.GetMimeData()->data(QString::fromLatin1(kDragDropMimeType));
  ASSERT_TRUE(GetDataManager()->WriteDragDropText(kDndCut, mine));
  EXPECT_EQ(clipboard.GetMimeData()->data(QString::fromLatin1(kDragDropMimeType)), copied);
  int flag = -1;
  VSelection read;
  ASSERT_TRUE(GetDataManager()->ReadSelectionFromClipboard(flag, read));
  EXPECT_EQ(flag, int(kDndCut));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_TRUE(DataItemsEqual(read[0].object, a));
  // A cut selection is not pasted onto itself as duplicates.
  EXPECT_FALSE(GetDataManager()->IsSameSelection({}, 1, mine));
  // Once moved, the clipboard forgets it; a copied selection stays.
  GetDataManager()->ForgetCutSelection();
  EXPECT_TRUE(GetDataManager()->IsClipboardForeign());
  ASSERT_TRUE(GetDataManager()->WriteDragDropText(kDndCopy, mine));
  GetDataManager()->ForgetCutSelection();
  EXPECT_TRUE(GetDataManager()->IsSameSelection({}, 1, mine));
}

TEST_F(ClipboardTest, TheCheckResultsItemCopiesTheIdentifierOfItsFinding) {
  auto pkg = t.Package("A");
  auto pi = t.Interface(pkg, "If", 1);
  auto untyped = t.DataElement(pi, "D", nullptr);
  mr::com::ComPtr<mr::objsrv::ICheckMessageList> found;
  ASSERT_EQ(t.Service()->CheckElement(pi.Get(), &found), S_OK);
  mr::com::ComPtr<mr::objsrv::ICheckMessage> finding;
  ASSERT_EQ(found->GetItem(1, &finding), S_OK);
  mr::com::ComPtr<mr::objsrv::IElement> about;
  ASSERT_EQ(finding->GetElement(&about), S_OK);
  struct Pane : VICheckResultsPane {
    int toggled = 0;
    void ToggleDetails() override { ++toggled; }
  } pane;
  VSmartPtr<VCommandItemCheckInfo> bare(new VCommandItemCheckInfo());
  VSmartPtr<VCommandItemCheckInfo> item(new VCommandItemCheckInfo({}, &pane, finding));
  EXPECT_FALSE(bare->IsEnabled(VCommandItemCheckInfo::kCopySuid));
  EXPECT_FALSE(bare->IsEnabled(VCommandItemCheckInfo::kShowDetails));
  ASSERT_TRUE(item->IsEnabled(VCommandItemCheckInfo::kCopySuid));
  // Without a finding nothing is copied.
  ASSERT_TRUE(GetDataManager()->WriteDragDropText(kDndCopy, VSelection{{Item(pkg)}}));
  EXPECT_TRUE(bare->Execute(VCommandItemCheckInfo::kCopySuid, nullptr));
  EXPECT_FALSE(GetDataManager()->IsClipboardForeign());
  EXPECT_TRUE(item->Execute(VCommandItemCheckInfo::kCopySuid, nullptr));
  ASSERT_TRUE(clipboard.GetMimeData());
  EXPECT_EQ(clipboard.GetMimeData()->text(), Key(about));
  EXPECT_TRUE(GetDataManager()->IsClipboardForeign());
  EXPECT_TRUE(item->Execute(VCommandItemCheckInfo::kShowDetails, nullptr));
  EXPECT_EQ(pane.toggled, 1);
}

}  // namespace
