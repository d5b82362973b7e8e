// A reference written as another element's reference names it: a copy keeps a reference to a port
// and data in no file of the workspace (as a workspace opened in part holds them) with its path and
// DEST, through the same write as any reference: events, a reverted change set, the index of
// references to nothing, an in-place save that writes only that reference, a reopen, and a later
// file that brings the target.
#include <QFile>

#include <vector>

#include "arxml_workspace.h"
#include "platform/com/comerror.h"
#include "platform/imex/workspace_io.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

const QString kFile = QStringLiteral("mapped_store.arxml");
const QString kTripPort = QStringLiteral("/Elsewhere/Storage/TripStore/NvTrips");
const QString kTripData = QStringLiteral("/Elsewhere/NvTypes/TripData/Trips");

class ChangedRecorder : public mr::com::ComObject<IModelEvents> {
 public:
  QStringList lines;
  void OnItemCreated(IElement*) override {}
  void OnItemPreDelete(IElement*) override {}
  void OnItemDeleted(const QString&, int, const QString&) override {}
  void OnItemChanged(IElement* e, Prop p) override { lines << QStringLiteral("%1 %2").arg(KindOf(e)).arg(PropertyName(p)); }
  void OnItemRenamed(IElement*, const QString&) override {}
  void OnSaved(const QString&) override {}
  void OnAccessStateChanged(int, int) override {}
  static QString KindOf(IElement* e) {
    QString k;
    e->GetKindName(&k);
    return k;
  }
};

class ReferenceAs : public ArxmlWorkspace {
 protected:
  ReferenceAs() : ArxmlWorkspace("nv_blocks", {"types.arxml", "mapped_store.arxml"}) {}
  void SetUp() override {
    ArxmlWorkspace::SetUp();
    if (HasFatalFailure()) return;
    original = FileBytes(kFile);
    issuesBefore = SchemaIssues(kFile);
    descriptor = Find("/Vehicle/Storage/OdometerStore/Odometer");
    ASSERT_TRUE(descriptor);
    mappings = Mappings(descriptor.Get());
    ASSERT_EQ(mappings.size(), 3u);
  }
  static std::vector<ComPtr<IElement>> Mappings(IElement* d) {
    ComPtr<ICollection> c;
    EXPECT_EQ(d->GetChildrenOfKind(kind::kNvDataMapping, &c), S_OK);
    int n = 0;
    c->GetCount(&n);
    std::vector<ComPtr<IElement>> out;
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> m;
      c->GetItem(i, &m);
      out.push_back(m);
    }
    return out;
  }
  static QString PathAt(IElement* e, Prop p) {
    QString s;
    e->GetReferencePath(p, &s);
    return s;
  }
  int UnresolvedOwnedBy(IModel* root, IElement* owner) {
    QList<UnresolvedReference> list;
    EXPECT_EQ(root->GetUnresolvedReferences(&list), S_OK);
    int n = 0;
    for (const UnresolvedReference& u : list) n += u.owner && KeyOf(u.owner.Get()) == KeyOf(owner);
    return n;
  }
  // A new mapping of the descriptor that writes what the trips mapping writes (the port and data
  // in no file of the workspace) and reads what it reads (resolved).
  ComPtr<IElement> CopyTripsSides() {
    ComPtr<IElement> made;
    EXPECT_EQ(descriptor->CreateChild(kind::kNvDataMapping, QString(), -1, &made), S_OK);
    if (!made) return made;
    EXPECT_EQ(made->SetReference(Prop::NvRootElement, Find("/Vehicle/Storage/OdometerStore/Odometer/OdometerRam").Get()), S_OK);
    IElement* trips = mappings[2].Get();
    for (Prop p : {Prop::ReadPort, Prop::ReadElement, Prop::WrittenPort, Prop::WrittenElement})
      EXPECT_EQ(made->SetReferenceAs(p, trips, p), S_OK) << PropertyName(p) << " "
                                                          << mr::com::TakeErrorInfo().description.toStdString();
    return made;
  }

  QByteArray original;
  QStringList issuesBefore;  // the content model's findings in the file as the other tool wrote it
  ComPtr<IElement> descriptor;
  std::vector<ComPtr<IElement>> mappings;
};

TEST_F(ReferenceAs, KeepsAReferenceToNothingAsTheSourceWritesIt) {
  ComPtr<ChangedRecorder> events(new ChangedRecorder);
  mr::com::Cookie cookie = 0;
  ASSERT_EQ(t.Root()->AdviseModelEvents(events.Get(), &cookie), S_OK);
  ComPtr<IElement> made = CopyTripsSides();
  ASSERT_TRUE(made);
  EXPECT_EQ(events->lines, (QStringList{"NvBlockDataMapping NvRootElement", "NvBlockDataMapping ReadPort", "NvBlockDataMapping ReadElement",
                                        "NvBlockDataMapping WrittenPort", "NvBlockDataMapping WrittenElement"}));
  // The read side resolves to the source's targets; the written side names the same paths and
  // resolves to nothing.
  ComPtr<IElement> target;
  EXPECT_EQ(made->GetReference(Prop::ReadPort, &target), S_OK);
  EXPECT_EQ(PathOf(target.Get()), QStringLiteral("/Vehicle/Storage/OdometerStore/NvIn"));
  EXPECT_EQ(made->GetReference(Prop::WrittenPort, &target), MR_E_NOT_FOUND);
  mr::com::TakeErrorInfo();
  EXPECT_EQ(PathAt(made.Get(), Prop::WrittenPort), kTripPort);
  EXPECT_EQ(PathAt(made.Get(), Prop::WrittenElement), kTripData);
  EXPECT_EQ(UnresolvedOwnedBy(t.Root(), made.Get()), 2);
  // The same again changes nothing; a source with no such reference clears it.
  events->lines.clear();
  EXPECT_EQ(made->SetReferenceAs(Prop::WrittenPort, mappings[2].Get(), Prop::WrittenPort), S_OK);
  EXPECT_EQ(events->lines, QStringList{});
  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  EXPECT_EQ(made->SetReferenceAs(Prop::WrittenPort, mappings[0].Get(), Prop::WrittenPort), S_OK);
  EXPECT_EQ(PathAt(made.Get(), Prop::WrittenPort), QString());
  EXPECT_EQ(UnresolvedOwnedBy(t.Root(), made.Get()), 1);
  ASSERT_EQ(t.Root()->RevertChangeSet(), S_OK);
  EXPECT_EQ(PathAt(made.Get(), Prop::WrittenPort), kTripPort);
  EXPECT_EQ(UnresolvedOwnedBy(t.Root(), made.Get()), 2);
  // A reference whose write does more than name its target refuses a path to nothing.
  EXPECT_EQ(made->SetReferenceAs(Prop::NvBlockElement, mappings[2].Get(), Prop::WrittenPort), E_INVALIDARG);
  EXPECT_FALSE(mr::com::TakeErrorInfo().description.isEmpty());
  t.Root()->Unadvise(cookie);

  // The in-place save writes the new mapping in the file's form and nothing else.
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues(kFile), issuesBefore);
  const QByteArray saved = FileBytes(kFile);
  const QByteArray end = "</NV-BLOCK-DATA-MAPPINGS>";
  const qsizetype cut = original.indexOf(end);
  const qsizetype lineStart = original.lastIndexOf('\n', cut) + 1;
  EXPECT_TRUE(saved.startsWith(original.left(lineStart)));
  EXPECT_TRUE(saved.endsWith(original.mid(lineStart)));
  const QByteArray added = saved.mid(lineStart, saved.size() - original.size());
  EXPECT_TRUE(added.contains("\t\t\t\t\t\t\t\t\t\t\t<WRITTEN-NV-DATA>\r\n"
                             "\t\t\t\t\t\t\t\t\t\t\t\t<AUTOSAR-VARIABLE-IREF>\r\n"
                             "\t\t\t\t\t\t\t\t\t\t\t\t\t<PORT-PROTOTYPE-REF DEST=\"P-PORT-PROTOTYPE\">/Elsewhere/Storage/TripStore/"
                             "NvTrips</PORT-PROTOTYPE-REF>\r\n"
                             "\t\t\t\t\t\t\t\t\t\t\t\t\t<TARGET-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Elsewhere/"
                             "NvTypes/TripData/Trips</TARGET-DATA-PROTOTYPE-REF>\r\n"))
      << added.toStdString();

  // Reopened, the copy names the same paths; a file that brings the port and data resolves them.
  TestingModel again;
  ASSERT_TRUE(LoadSaved(&again));
  ComPtr<IElement> reopened = again.Find(QStringLiteral("/Vehicle/Storage/OdometerStore/Odometer"));
  ASSERT_TRUE(reopened);
  const auto reread = Mappings(reopened.Get());
  ASSERT_EQ(reread.size(), 4u);
  EXPECT_EQ(PathAt(reread[3].Get(), Prop::WrittenPort), kTripPort);
  EXPECT_EQ(reread[3]->GetReference(Prop::WrittenPort, &target), MR_E_NOT_FOUND);
  mr::com::TakeErrorInfo();
  std::vector<mr::imex::LoadedDocument> documents;
  mr::imex::ReadError error;
  ASSERT_TRUE(mr::imex::LoadArxmlFiles({QStringLiteral(MR_TEST_DATA "/arxml/nv_blocks/trip_store.arxml")}, &documents, &error))
      << error.Text().toStdString();
  for (mr::imex::LoadedDocument& d : documents) again.model().AddDocument(d.path, std::move(d.tree), true);
  for (Prop p : {Prop::WrittenPort, Prop::WrittenElement}) {
    EXPECT_EQ(reread[3]->GetReference(p, &target), S_OK) << PropertyName(p);
    EXPECT_EQ(PathOf(target.Get()), p == Prop::WrittenPort ? kTripPort : kTripData);
  }
  EXPECT_EQ(UnresolvedOwnedBy(again.Root(), reread[3].Get()), 0);
}

TEST_F(ReferenceAs, ARevertedCopyLeavesTheFileByteForByte) {
  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  ComPtr<IElement> made = CopyTripsSides();
  ASSERT_TRUE(made);
  ASSERT_EQ(t.Root()->RevertChangeSet(), S_OK);
  EXPECT_EQ(Mappings(descriptor.Get()).size(), 3u);
  QList<UnresolvedReference> list;
  ASSERT_EQ(t.Root()->GetUnresolvedReferences(&list), S_OK);
  int trips = 0;
  for (const UnresolvedReference& u : list) trips += u.path == kTripPort;
  EXPECT_EQ(trips, 1);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(FileBytes(kFile), original);
}

}  // namespace
