// A workspace large enough that its reads, plans, sorts, look-ups and fills are split over
// threads makes the model of one thread, on one CPU, two and all.
#include "batch_load_fixture.h"

namespace batch_load_test {
namespace {

// A workspace as tools write it, large enough that its reads, plans, sorts, look-ups and fills
// are split over threads: one compact file of 9 MB with a UUID on every element (read in
// stretches), one with CRLF, tabs, comments and "<ELEMENTS />", one in two-space lines without
// UUIDs, and one that the others refer forward to; each repeats the shared packages. References
// go backwards, forwards, to names given twice and to nothing.
std::vector<std::pair<QString, QByteArray>> WorkspaceOfManyReferences() {
  const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const QByteArray root =
      "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd\">";
  struct Shape {
    const char* name;
    QByteArray nl, indent;  // indent empty: one compact line
    bool uuids, extras;
    int interfaces;
  };
  const Shape shapes[] = {{"Compact.arxml", "", "", true, false, 4600},
                          {"Crlf.arxml", "\r\n", "\t", true, true, 900},
                          {"Plain.arxml", "\n", "  ", false, false, 900},
                          {"Later.arxml", "\n", "  ", true, false, 60}};
  std::vector<std::pair<QString, QByteArray>> files;
  int id = 0;
  for (std::size_t f = 0; f < std::size(shapes); ++f) {
    const Shape& sh = shapes[f];
    auto at = [&](int depth) {
      QByteArray r = sh.nl;
      for (int i = 0; i < depth; ++i) r += sh.indent;
      return r;
    };
    auto uuid = [&](bool shared, int n) {
      if (!sh.uuids) return QByteArray();
      return " UUID=\"" + QByteArray::number(shared ? 0x5a000000 : 0x5b000000 + int(f), 16) + "-0000-4000-8000-" +
             QByteArray::number(n, 16).rightJustified(12, '0') + "\"";
    };
    auto type = [&](int depth, int n, bool shared) {
      return at(depth) + "<IMPLEMENTATION-DATA-TYPE" + uuid(shared, n) + "><SHORT-NAME>T" + QByteArray::number(n) +
             "</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>";
    };
    QByteArray b = decl + (sh.indent.isEmpty() ? QByteArray() : sh.nl) + root + at(1) + "<AR-PACKAGES>";
    // The shared types, repeated in every file (the later file brings its own ones too).
    b += at(2) + "<AR-PACKAGE" + uuid(true, 0) + "><SHORT-NAME>Shared</SHORT-NAME>" + at(3) + "<AR-PACKAGES>" + at(4) +
         "<AR-PACKAGE" + uuid(true, 1) + "><SHORT-NAME>Types</SHORT-NAME>" + at(5) + "<ELEMENTS>";
    for (int t = 0; t < 40; ++t) b += type(6, t, true);
    b += at(5) + "</ELEMENTS>" + at(4) + "</AR-PACKAGE>";
    if (sh.extras) b += at(4) + "<!-- filled later -->" + at(4) + "<AR-PACKAGE><SHORT-NAME>Empty</SHORT-NAME><ELEMENTS />" + "</AR-PACKAGE>";
    if (f + 1 == std::size(shapes)) {
      b += at(4) + "<AR-PACKAGE" + uuid(false, 2) + "><SHORT-NAME>Later</SHORT-NAME>" + at(5) + "<ELEMENTS>";
      for (int t = 0; t < 30; ++t) b += type(6, t, false);
      b += type(6, 7, false);  // a name given twice
      b += at(5) + "</ELEMENTS>" + at(4) + "</AR-PACKAGE>";
    }
    b += at(3) + "</AR-PACKAGES>" + at(2) + "</AR-PACKAGE>";
    b += at(2) + "<AR-PACKAGE" + uuid(false, 3) + "><SHORT-NAME>Own" + QByteArray::number(int(f)) + "</SHORT-NAME>" + at(3) +
         "<ELEMENTS>";
    for (int i = 0; i < sh.interfaces; ++i) {
      if (sh.extras && i % 100 == 0) b += at(4) + "<!-- <interfaces> " + QByteArray::number(i) + " -->";
      b += at(4) + "<SENDER-RECEIVER-INTERFACE" + uuid(false, ++id) + "><SHORT-NAME>If" + QByteArray::number(i % 500) +
           (i >= 500 ? "_" + QByteArray::number(i / 500) : QByteArray()) + "</SHORT-NAME>" + at(5) + "<DATA-ELEMENTS>";
      for (int d = 0; d < 10; ++d) {
        const int n = (i * 10 + d) % 97;
        QByteArray target = n < 40 ? "/Shared/Types/T" + QByteArray::number(n)
                            : n < 70 ? "/Shared/Later/T" + QByteArray::number(n - 40)
                            : n < 80 ? " /Shared/Types/T" + QByteArray::number(n - 70) + " "
                            : n < 90 ? "/Shared/Types/Missing" + QByteArray::number(n)
                                     : "/Own" + QByteArray::number(int(f)) + "/If" + QByteArray::number(n);
        b += at(6) + "<VARIABLE-DATA-PROTOTYPE" + uuid(false, ++id) + "><SHORT-NAME>D" + QByteArray::number(d) +
             "</SHORT-NAME><TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">" + target + "</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>";
      }
      b += at(5) + "</DATA-ELEMENTS>" + at(4) + "</SENDER-RECEIVER-INTERFACE>";
    }
    b += at(3) + "</ELEMENTS>" + at(2) + "</AR-PACKAGE>" + at(1) + "</AR-PACKAGES>" + sh.nl + "</AUTOSAR>" + sh.nl;
    files.emplace_back(QString::fromLatin1(sh.name), b);
  }
  return files;
}

// The files written into dir, their paths in order (fewer when one could not be written).
QStringList WriteFiles(const QTemporaryDir& dir, const std::vector<std::pair<QString, QByteArray>>& files) {
  QStringList paths;
  for (const auto& [name, bytes] : files) {
    QFile out(dir.filePath(name));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) break;
    paths << out.fileName();
  }
  return paths;
}

// Read and indexed on one CPU, on two and on all the process may use, the workspace above makes
// the same records, the same view of the model, and writes every file back as it stands: the work
// split into pieces taken as threads free up ends as the work of one thread. Opened as a
// workspace, where each document is indexed as soon as its file is parsed (the large first file
// arriving last), it is the model of the files read beforehand.
TEST(ObjsrvBatchLoad, AWorkspaceReadOnOneTwoOrAllCpusIsTheSame) {
  mr::imex::InitImex();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto files = WorkspaceOfManyReferences();
  const QStringList paths = WriteFiles(dir, files);
  ASSERT_EQ(paths.size(), qsizetype(files.size()));
  ASSERT_GT(files[0].second.size(), 9 << 20);
  const QString mcf = WriteWorkspaceFile(dir, paths);
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  const int available = CPU_COUNT(&all);
  QStringList firstRecords, firstSnapshot;
  for (int cpus : {1, 2, available}) {
    if (cpus > available || (cpus == available && cpus == 2)) continue;
    SCOPED_TRACE(cpus);
    CpuAffinityScope scope(cpus);
    ASSERT_TRUE(scope.ok());
    {
      mr::xml::DocTree alone;
      const mr::imex::ReadResult r = mr::imex::ReadArxmlFile(paths[0], alone);
      ASSERT_TRUE(r.ok) << r.error.Text().toStdString();
      EXPECT_GT(r.stretches, 1u);
    }
    ComPtr<Model> m = Model::Create();
    ASSERT_TRUE(AddFilesReadBeforehand(*m, paths));
    ASSERT_GT(m->impl().s.elems.size(), std::size_t{65536});
    ASSERT_GT(m->impl().s.refs.size(), std::size_t{60000});
    for (int d = 0; d < m->DocumentCount(); ++d)
      ASSERT_EQ(QByteArray::fromStdString(mr::imex::WriteArxmlInItsForm(m->Document(d), paths[d])), files[std::size_t(d)].second)
          << qPrintable(paths[d]);
    const QStringList records = Records(*m), snapshot = Snapshot(*m);
    {
      ComPtr<Model> opened = Model::Create();
      ASSERT_EQ(opened->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
      ASSERT_EQ(opened->DocumentCount(), m->DocumentCount());
      const QStringList openedRecords = Records(*opened);
      ASSERT_EQ(openedRecords.size(), records.size());
      for (qsizetype i = 0; i < records.size(); ++i) ASSERT_EQ(openedRecords[i].toStdString(), records[i].toStdString()) << i;
      ASSERT_EQ(Snapshot(*opened), snapshot);
      // The room made for the records and tables is that of the files read beforehand (foretold
      // alike: a table made too small for the load would have been doubled by a later document).
      const ModelState &a = opened->impl().s, &b = m->impl().s;
      EXPECT_LE(a.elems.capacity(), b.elems.capacity() * 5 / 4);
      EXPECT_LE(a.refs.capacity(), b.refs.capacity() * 5 / 4);
      EXPECT_LE(a.byKey.bucket_count(), b.byKey.bucket_count() * 3 / 2);
      EXPECT_LE(a.byName.bucket_count(), b.byName.bucket_count() * 3 / 2);
    }
    if (firstRecords.isEmpty()) {
      firstRecords = records;
      firstSnapshot = snapshot;
      // Every kind of target was met.
      EXPECT_TRUE(snapshot.filter(u" -> /Shared/Later/T7"_qs).size() > 0);
      EXPECT_TRUE(snapshot.filter(u" ?? /Shared/Types/Missing"_qs).size() > 0);
      continue;
    }
    ASSERT_EQ(records.size(), firstRecords.size());
    for (qsizetype i = 0; i < records.size(); ++i) ASSERT_EQ(records[i].toStdString(), firstRecords[i].toStdString()) << i;
    ASSERT_EQ(snapshot, firstSnapshot);
  }
}

// A program whose window starts while files are read leaves it a CPU: the files parse on one
// thread fewer (never none), and read as on all threads.
TEST(ObjsrvBatchLoad, FilesParsedWithACpuLeftToTheWindowReadTheSame) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto files = WorkspaceOfManyReferences();
  const QStringList paths = WriteFiles(dir, files);
  ASSERT_EQ(paths.size(), qsizetype(files.size()));
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  const unsigned available = unsigned(CPU_COUNT(&all));
  struct LeftAlone {
    ~LeftAlone() { mr::imex::LeaveCpusToOtherWork(0); }
  } reset;
  for (unsigned cpus : {1u, 2u, available}) {
    if (cpus > available) continue;
    CpuAffinityScope scope{int(cpus)};
    ASSERT_TRUE(scope.ok());
    const struct {
      unsigned left, threads;
    } cases[] = {{0, cpus}, {1, cpus > 1 ? cpus - 1 : 1}, {cpus + 3, 1}};
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << cpus << " CPUs, " << c.left << " left");
      mr::imex::LeaveCpusToOtherWork(c.left);
      EXPECT_EQ(mr::imex::ParseThreadCount(), c.threads);
      if (c.left != 1) continue;
      std::vector<mr::imex::LoadedDocument> docs;
      mr::imex::ReadError error;
      ASSERT_TRUE(mr::imex::LoadArxmlFiles(paths, &docs, &error)) << error.Text().toStdString();
      ASSERT_EQ(docs.size(), files.size());
      for (std::size_t d = 0; d < docs.size(); ++d)
        EXPECT_EQ(QByteArray::fromStdString(mr::imex::WriteArxmlInItsForm(*docs[d].tree, paths[int(d)])), files[d].second)
            << qPrintable(paths[int(d)]);
    }
  }
}

// A load of more than 65,536 named elements finds its references' targets among the paths sorted
// in runs by their hashes, made in place in two steps: it resolves and links them as adding the
// files one by one does (each file's references resolved while it is indexed), on one CPU and all.
TEST(ObjsrvBatchLoad, ALargeLoadResolvedAtTheEndIsTheFilesResolvedOneByOne) {
  mr::imex::InitImex();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto files = WorkspaceOfManyReferences();
  const QStringList paths = WriteFiles(dir, files);
  ASSERT_EQ(paths.size(), qsizetype(files.size()));
  ComPtr<Model> single = Model::Create();
  for (const QString& path : paths) {
    auto tree = std::make_unique<mr::xml::DocTree>();
    const mr::imex::ReadResult r = mr::imex::ReadArxmlFile(path, *tree);
    ASSERT_TRUE(r.ok) << r.error.Text().toStdString();
    single->AddDocument(path, std::move(tree));
  }
  const QStringList records = Records(*single), snapshot = Snapshot(*single);
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  // By the size, and in more parts than a byte numbers (the smaller loads above take fewer): the
  // referrer lists are linked in parts of their targets, the unresolved references beside them.
  const struct {
    int cpus;
    std::size_t parts;
  } runs[] = {{1, 0}, {CPU_COUNT(&all), 0}, {CPU_COUNT(&all), 300}};
  for (const auto& run : runs) {
    SCOPED_TRACE(testing::Message() << run.cpus << " CPUs, " << run.parts << " parts");
    CpuAffinityScope scope(run.cpus);
    ASSERT_TRUE(scope.ok());
    ComPtr<Model> batch = Model::Create();
    batch->impl().indexer.options.fillParts = run.parts;
    ASSERT_TRUE(AddFilesReadBeforehand(*batch, paths));
    std::size_t named = 0;
    for (const Elem& e : batch->impl().s.elems) named += e.nameNode != mr::xml::kNoNode;
    ASSERT_GT(named, std::size_t{65536});
    ASSERT_EQ(Records(*batch), records);
    ASSERT_EQ(Snapshot(*batch), snapshot);
  }
}

// A large document's items are walked in parts on several threads and put together: the plan is
// the one a walk on one thread makes, item by item and key by key, on one CPU, two and all. The
// files are those above, and all of them as one file that repeats the shared packages (as a tool
// writes one file of a whole workspace), also with comments between the elements.
TEST(ObjsrvBatchLoad, AFileWalkedInPartsPlansAsOneWalk) {
  auto files = WorkspaceOfManyReferences();
  QByteArray one;
  for (const auto& [name, bytes] : files) {
    const qsizetype from = bytes.indexOf("<AR-PACKAGES>") + 13, to = bytes.lastIndexOf("</AR-PACKAGES>");
    if (one.isEmpty()) one = bytes.left(from);
    one += bytes.mid(from, to - from);
  }
  const QByteArray& first = files[0].second;
  one += first.mid(first.lastIndexOf("</AR-PACKAGES>"));
  files.emplace_back(QStringLiteral("Whole.arxml"), one);
  // The same with comments between the elements of the packages, which the runs of small
  // elements side by side walked as one part pass over.
  QByteArray commented = one;
  commented.replace("</SENDER-RECEIVER-INTERFACE>", "</SENDER-RECEIVER-INTERFACE><!-- next -->");
  commented.replace("</IMPLEMENTATION-DATA-TYPE>", "</IMPLEMENTATION-DATA-TYPE>\n<!-- next -->");
  files.emplace_back(QStringLiteral("Commented.arxml"), commented);
  // A short name that is more than one text leaves the keys of the whole file to the index step:
  // one of a small element late in the file (walked in a part) and one of the first package (in
  // the walk from the top).
  QByteArray lateName = one;
  const qsizetype late = lateName.lastIndexOf("<SHORT-NAME>T7</SHORT-NAME>");
  ASSERT_GT(late, lateName.size() / 2);
  lateName.replace(late, 27, "<SHORT-NAME>T<!-- x -->7</SHORT-NAME>");
  files.emplace_back(QStringLiteral("LateNameOfTwoTexts.arxml"), lateName);
  QByteArray firstName = one;
  firstName.replace(firstName.indexOf("<SHORT-NAME>Shared</SHORT-NAME>"), 31, "<SHORT-NAME>Sha<!-- x -->red</SHORT-NAME>");
  files.emplace_back(QStringLiteral("FirstNameOfTwoTexts.arxml"), firstName);
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  const int available = CPU_COUNT(&all);
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name.toStdString());
    mr::xml::DocTree t;
    const mr::imex::ReadResult r = mr::imex::ReadArxmlMemory(bytes.constData(), std::size_t(bytes.size()), name, t);
    ASSERT_TRUE(r.ok) << r.error.Text().toStdString();
    for (const QString* file : {&name, static_cast<const QString*>(nullptr)}) {
      const IndexPlan whole = PlanIndex(t, t.Root(), file, false);
      ASSERT_GT(whole.items.size(), 100u);
      EXPECT_EQ(whole.keys.empty(), !file || name.contains(u"TwoTexts"_qs));
      for (int cpus : {1, 2, available}) {
        if (cpus > available) continue;
        SCOPED_TRACE(cpus);
        CpuAffinityScope scope(cpus);
        ASSERT_TRUE(scope.ok());
        const IndexPlan parts = PlanIndex(t, t.Root(), file, true);
        EXPECT_EQ(std::tie(parts.elements, parts.facets, parts.refs), std::tie(whole.elements, whole.facets, whole.refs));
        ASSERT_EQ(parts.items.size(), whole.items.size());
        for (std::size_t i = 0; i < whole.items.size(); ++i) {
          const IndexItem &a = parts.items[i], &b = whole.items[i];
          ASSERT_EQ(std::make_tuple(a.node, a.nameNode, a.owner, int(a.kind), int(a.flags), a.subKind, a.hash),
                    std::make_tuple(b.node, b.nameNode, b.owner, int(b.kind), int(b.flags), b.subKind, b.hash))
              << "item " << i;
        }
        ASSERT_EQ(parts.keys.size(), whole.keys.size());
        for (std::size_t i = 0; i < whole.keys.size(); ++i) {
          const PlannedKey &a = parts.keys[i], &b = whole.keys[i];
          ASSERT_EQ(std::make_tuple(a.key.hi, a.key.lo, a.path, a.key1, a.key2, std::uint32_t(a.occurrence), std::uint32_t(a.derived), a.group),
                    std::make_tuple(b.key.hi, b.key.lo, b.path, b.key1, b.key2, std::uint32_t(b.occurrence), std::uint32_t(b.derived), b.group))
              << "key " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace batch_load_test
