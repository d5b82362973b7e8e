#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "platform/imex/arxml_count.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/arxml_writer.h"
#include "platform/imex/workspace_io.h"
#include "platform/xml/doctree.h"
#include "tests/util/cpu_affinity_scope.h"

using namespace mr::imex;
using mr::xml::DocTree;

namespace {

// Writes the file anew with these bytes; false where it cannot.
bool WriteLargeFile(const QString& path, const QByteArray& b) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size();
}

constexpr qint64 S = kCountSlice;

// Bytes for the look at tags: elements opened and closed across a cut, markup holding tags, lines
// between tags, a ">" in a value.
const char* const kLookCases[] = {
    "<A><B><C/><D x=\"1\">t</D></B><E><F>",
    "</F></E><G><!-- <H> --><![CDATA[<I>]]><?pi <J>?><K a='v'/></G></A>",
    "<A>\n\t<B>\r\n  <C>text<D/>more</C>\n</B>\n<E/></A>",
    "</B></A><X><Y><Z>",
    "<A k=\"x>y\"><B/></A><C>",
};

// What the quick count before a parse finds, case by case, for the bytes given at once, in two
// pieces cut at every byte and byte by byte: the nodes (with the document node), the text bytes
// (texts, and the tags that carry attributes) and the attributes (the "=" in start tags).
TEST(ArxmlCount, TheTreeSizeCountIsTheSameHoweverTheBytesAreGiven) {
  struct Row {
    const char* name;
    std::string bytes;
    std::size_t nodes, textBytes, attributes;
  };
  const std::string longValue(100, 'v'), longText(70, 't');
  const std::string manyAttributes = "<a b=\"1\" c=\"2\" d=\"3\" e=\"4\" f=\"5\" g=\"6\" h=\"7\" i=\"8\" j=\"9\"/>";
  const Row rows[] = {
      {"an empty element", "<a/>", 2, 0, 0},
      {"a text alone in its element", "<a>x</a>", 2, 1, 0},
      {"a text before a child", "<a>x<b/></a>", 4, 1, 0},
      {"a text after a child", "<a><b>t</b>u</a>", 4, 2, 0},
      {"blank text", "<a>\n\t <b/> \r\n</a>", 3, 0, 0},
      {"an attribute", "<a k=\"v\">  </a>", 2, 7, 1},
      {"an end tag's bytes", "<a></a k=\"v\">", 2, 0, 0},
      {"a comment", "<!-- c --><a/>", 3, 0, 0},
      {"a declaration", "<?xml version=\"1.0\"?><a/>", 3, 19, 1},
      {"longer than a block", "<a k=\"" + longValue + "\">" + longText + "<b/></a>", 4, 176, 1},
      {"a namespace and a prefixed attribute", "<a xmlns=\"u\" xmlns:x=\"w\" x:k=\"v\"><b T=\"1\"/></a>", 3, 39, 4},
      {"more attributes than a block holds", manyAttributes, 2, manyAttributes.size() - 2, 9},
      {"an \"=\" in a value and in text", "<a k=\"x=y\">p=q</a>", 2, 12, 2},
      // Text looked at a block of bytes at a time: blank and not at a block's edges.
      {"blank text longer than a block", "<a>" + std::string(40, '\t') + "<b/>\r\n \t</a>", 3, 0, 0},
      {"a block of blanks, then a letter", "<a>" + std::string(16, ' ') + "x<b/></a>", 4, 17, 0},
      {"a letter as a block's last byte", "<a>" + std::string(12, '\n') + "x<b/></a>", 4, 13, 0},
      {"a letter after the last whole block", "<a>" + std::string(29, '\r') + "x<b/></a>", 4, 30, 0},
      {"a letter after a block's first tag", "<a><b/>" + std::string(9, ' ') + "x</a>", 4, 10, 0},
      {"bytes above the blanks", "<a>\xc3\xa4<b/>\x7f<c/>\x01<d/></a>", 8, 4, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto check = [&](const TreeSizeCount& c, std::size_t cut) {
      EXPECT_EQ(c.Nodes(), r.nodes) << cut;
      EXPECT_EQ(c.TextBytes(), r.textBytes) << cut;
      EXPECT_EQ(c.Attributes(), r.attributes) << cut;
    };
    for (std::size_t cut = 0; cut <= r.bytes.size(); ++cut) {
      TreeSizeCount c;
      c.Add(r.bytes.data(), cut);
      c.Add(r.bytes.data() + cut, r.bytes.size() - cut);
      check(c, cut);
    }
    TreeSizeCount bytewise;
    for (const char& b : r.bytes) bytewise.Add(&b, 1);
    check(bytewise, 1);
  }
}

// The count and the look over the same bytes in one go find what each finds alone, for bytes
// given at once, in two pieces cut at every byte and with the look ending at every byte: whole
// tags, markup, tags and markup cut apart, a ">" inside a comment and a value, names the look
// cannot follow.
TEST(ArxmlCount, TheCountAndTheLookInOneGoAreEachOnItsOwn) {
  const std::string longText(40, 't'), manyAttributes = "<a b=\"1\" c=\"2\" d=\"3\" e=\"4\" f=\"5\" g=\"6\" h=\"7\"/>";
  std::vector<std::string> cases(std::begin(kLookCases), std::end(kLookCases));
  cases.insert(cases.end(), {
      "<a><!-- x > y --><b/>t<![CDATA[ ] > ]]></a>",
      "<a>x<>y</a><b></ ></b>< c><d =e/><f\tk='v' /><g h=\"1\"\n/><i/ ></i>",
      "<?xml version=\"1.0\"?><!DOCTYPE a><a/>",
      "<a></b><c/>",
      "<a>" + longText + "<b/>\r\n\t" + longText + "</a>" + manyAttributes,
      "<a>\xc3\xa4<b/>\x7f<c/>\x01<d/></a><e>",
  });
  struct Seen {
    std::size_t nodes, textBytes, attributes;
    bool usable, first;
    std::vector<std::string> closed, open;
    std::uint64_t firstBegin, firstEnd;
    std::string firstName;
    bool operator==(const Seen&) const = default;
  };
  auto seen = [](const TreeSizeCount& c, const TagPathScan& t) {
    Seen s{c.Nodes(), c.TextBytes(), c.Attributes(), t.Usable(), false, t.Closed(), t.Open(), 0, 0, {}};
    s.first = t.FirstStart(&s.firstBegin, &s.firstEnd, &s.firstName);
    return s;
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    const std::size_t n = bytes.size();
    // The bytes in [0, cut) and [cut, n), the look's ending at `lookEnd`.
    auto run = [&](std::size_t cut, std::size_t lookEnd, bool together) {
      TreeSizeCount c;
      TagPathScan t;
      for (const auto& [from, to] : {std::pair{std::size_t{0}, cut}, std::pair{cut, n}}) {
        const std::size_t looked = std::clamp(lookEnd, from, to) - from;
        if (together) {
          CountAndLook(c, t, bytes.data() + from, to - from, looked, from);
        } else {
          c.Add(bytes.data() + from, to - from);
          if (looked > 0) t.Add(bytes.data() + from, looked, from);
        }
      }
      return seen(c, t);
    };
    for (std::size_t cut = 0; cut <= n; ++cut)
      for (std::size_t lookEnd = 0; lookEnd <= n; ++lookEnd)
        EXPECT_EQ(run(cut, lookEnd, true), run(cut, lookEnd, false)) << cut << " " << lookEnd;
    TreeSizeCount c, apartCount;
    TagPathScan t, apartLook;
    for (std::size_t i = 0; i < n; ++i) {
      CountAndLook(c, t, bytes.data() + i, 1, 1, i);
      apartCount.Add(bytes.data() + i, 1);
      apartLook.Add(bytes.data() + i, 1, i);
    }
    EXPECT_EQ(seen(c, t), seen(apartCount, apartLook));
  }
}

// How many slices a file is cut into, alone and beside others, at every edge: the smallest file
// that is cut, the most slices, a file at its share, a byte above it, and shares that leave
// fewer slices than the size would.
TEST(ArxmlSlices, AFileIsCutByItsShareOfTheCpus) {
  CpuAffinityScope one(1);
  ASSERT_TRUE(one.ok());
  ASSERT_EQ(MostCountSlices(), 8u);  // the least, also on one CPU
  struct Row {
    qint64 size, share;
    std::size_t slices;
  };
  const Row rows[] = {
      // Alone: slices of at least S, at most MostCountSlices().
      {0, 0, 1},
      {S, 0, 1},
      {2 * S - 1, 0, 1},
      {2 * S, 0, 2},
      {3 * S - 1, 0, 2},
      {8 * S, 0, 8},
      {8 * S + S - 1, 0, 8},
      {100 * S, 0, 8},
      // Beside others: cut only above the share, into as few slices as it needs.
      {20 * S, 20 * S, 1},
      {20 * S, 40 * S, 1},
      {20 * S, 20 * S - 1, 2},
      {20 * S, 10 * S, 2},
      {20 * S + 1, 10 * S, 3},
      {30 * S, 10 * S, 3},
      {30 * S, 7 * S, 5},
      // The size's own limits still hold.
      {3 * S, 1, 3},
      {2 * S - 1, 1, 1},
      {100 * S, 1, 8},
      {100 * S, 13 * S, 8},
      {100 * S, 20 * S, 5},
  };
  for (const Row& r : rows) EXPECT_EQ(SlicesFor(r.size, r.share), r.slices) << r.size << " " << r.share;
}

// The parts each slice is looked at in: one per CPU spread over the slices, rounded up, but none
// of less than kLeastLook bytes, and one at least, at each edge.
TEST(ArxmlSlices, ASliceIsLookedAtInAPartForEachCpuOfItsShare) {
  constexpr qint64 L = kLeastLook;
  const struct {
    std::size_t slices;
    qint64 size;
    unsigned cpus;
    std::size_t parts;
  } rows[] = {
      {9, 100 * L, 15, 2},   // the shared packages' file beside the component files
      {9, 100 * L, 9, 1},    // as many CPUs as slices
      {9, 100 * L, 10, 2},   // one CPU more
      {9, 100 * L, 8, 1},    // fewer CPUs than slices
      {2, 100 * L, 15, 8},   // few slices, many CPUs
      {2, 16 * L, 15, 8},    // parts of exactly the least
      {2, 16 * L - 1, 15, 7},
      {2, 4 * L, 15, 2},
      {2, 2 * L, 15, 1},     // a slice of the least: one part
      {2, 2 * L - 1, 15, 1},
      {1, 100 * L, 1, 1},
      {0, 100 * L, 15, 1},
  };
  for (const auto& r : rows)
    EXPECT_EQ(LooksPerSlice(r.slices, r.size, r.cpus), r.parts) << r.slices << " " << r.size << " " << r.cpus;
}

// A look at the tags put together from two looks at the bytes before and after a cut is the look
// at all of them, wherever the first ends between two pieces of markup; a first that ends inside
// markup leaves the whole unusable. Every cut of each case, and a second cut after each.
TEST(ArxmlSlices, ALookPutTogetherFromTwoIsTheLookAtTheWhole) {
  auto look = [](std::string_view bytes, std::uint64_t at) {
    TagPathScan t;
    t.Add(bytes.data(), bytes.size(), at);
    return t;
  };
  auto same = [](const TagPathScan& a, const TagPathScan& b) {
    std::uint64_t ab = 0, ae = 0, bb = 0, be = 0;
    std::string an, bn;
    const bool af = a.FirstStart(&ab, &ae, &an), bf = b.FirstStart(&bb, &be, &bn);
    return a.Usable() == b.Usable() && a.Closed() == b.Closed() && a.Open() == b.Open() && af == bf && ab == bb &&
           ae == be && an == bn;
  };
  for (const std::string c : kLookCases) {
    SCOPED_TRACE(c);
    const TagPathScan whole = look(c, 0);
    for (std::size_t cut = 0; cut <= c.size(); ++cut) {
      TagPathScan first = look(std::string_view(c).substr(0, cut), 0);
      const bool usable = first.Usable();
      first.Then(look(std::string_view(c).substr(cut), cut));
      if (!usable) {
        EXPECT_FALSE(first.Usable()) << cut;
        continue;
      }
      EXPECT_TRUE(same(first, whole)) << cut;
      for (std::size_t second = cut; second <= c.size(); ++second) {
        TagPathScan three = look(std::string_view(c).substr(0, cut), 0);
        TagPathScan middle = look(std::string_view(c).substr(cut, second - cut), cut);
        if (!middle.Usable()) continue;
        three.Then(middle);
        three.Then(look(std::string_view(c).substr(second), second));
        EXPECT_TRUE(same(three, whole)) << cut << " " << second;
      }
    }
  }
}

// A large file looked at in several parts a slice finds the slices one part each finds: where
// they begin, what is open there, and its tree read in those stretches is the file's.
TEST(ArxmlSlices, AFileLookedAtInPartsFindsTheSlicesOfOneLook) {
  QByteArray b =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- written by hand -->\r\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\">"
      "<AR-PACKAGES>";
  for (int p = 0; b.size() < 3 * kCountSlice + (1 << 20); ++p) {
    b += "<AR-PACKAGE><SHORT-NAME>P" + QByteArray::number(p) + "</SHORT-NAME><ELEMENTS>\r\n";
    for (int i = 0; i < 120; ++i)
      b += "\t<APPLICATION-PRIMITIVE-DATA-TYPE UUID=\"" + QByteArray::number(p * 1000 + i) + "\"><SHORT-NAME>T" +
           QByteArray::number(i) + "</SHORT-NAME><!-- <not a tag> --><CATEGORY>VALUE</CATEGORY></APPLICATION-PRIMITIVE-DATA-TYPE>\r\n";
    b += "</ELEMENTS></AR-PACKAGE>";
  }
  b += "</AR-PACKAGES></AUTOSAR>\r\n";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("large.arxml"));
  ASSERT_TRUE(dir.isValid() && WriteLargeFile(path, b));
  const qint64 size = b.size(), share = size / 3 + 1;
  ASSERT_EQ(SlicesFor(size, share), 3u);
  auto count = [&](std::size_t perSlice, FileSlices* sliced) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    std::vector<char> buf(64 << 10);
    return CountFile(f, size, share, buf, sliced, perSlice);
  };
  FileSlices one;
  const TreeSizeCount c1 = count(1, &one);
  ASSERT_EQ(one.begin.size(), 4u);
  for (std::size_t parts : {2u, 3u, 5u}) {
    SCOPED_TRACE(parts);
    FileSlices many;
    const TreeSizeCount c = count(parts, &many);
    EXPECT_EQ(many.begin, one.begin);
    ASSERT_EQ(many.tags.size(), one.tags.size());
    for (std::size_t i = 0; i + 1 < one.tags.size(); ++i) {
      EXPECT_TRUE(many.tags[i].Usable()) << i;
      EXPECT_EQ(many.tags[i].Open(), one.tags[i].Open()) << i;
      EXPECT_EQ(many.tags[i].Closed(), one.tags[i].Closed()) << i;
    }
    // Within a node or two a part, and the room made a few nodes larger.
    EXPECT_GE(c.Nodes(), c1.Nodes());
    EXPECT_LE(c.Nodes(), c1.Nodes() + 4 * 3 * parts);
    EXPECT_EQ(c.Attributes(), c1.Attributes());
  }
  DocTree whole, stretched;
  ASSERT_TRUE(ReadArxmlMemory(b.constData(), static_cast<std::size_t>(size), path, whole).ok);
  ReadOptions options;
  options.cpuShare = share;
  const ReadResult r = ReadArxmlFile(path, stretched, options);
  ASSERT_TRUE(r.ok) << r.error.Text().toStdString();
  EXPECT_EQ(r.stretches, 3u);
  EXPECT_EQ(WriteArxml(stretched), WriteArxml(whole));
}

// On more CPUs a file read alone is cut into two slices for each of them.
TEST(ArxmlSlices, AFileReadAloneTakesTwoSlicesACpu) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  const int available = CPU_COUNT(&all);
  for (int cpus : {4, 5, available}) {
    if (cpus > available) continue;
    CpuAffinityScope scope(cpus);
    ASSERT_TRUE(scope.ok());
    const std::size_t most = std::max<std::size_t>(8, 2 * static_cast<std::size_t>(cpus));
    EXPECT_EQ(MostCountSlices(), most) << cpus;
    EXPECT_EQ(SlicesFor(1000 * S, 0), most) << cpus;
    EXPECT_EQ(SlicesFor(1000 * S, 500 * S), 2u) << cpus;
  }
}

// Files read together share the threads by their bytes, but a thread's share is never less than
// kLeastCpuShare: three files of 49 MB on 15 CPUs are parsed one stretch each.
TEST(ArxmlSlices, AThreadsShareOfFilesReadTogetherHasAFloor) {
  constexpr std::int64_t L = kLeastCpuShare;
  struct Row {
    std::int64_t total;
    unsigned threads;
    std::int64_t share;
  };
  const Row rows[] = {
      {0, 4, L},
      {1, 1, L},
      {L - 1, 1, L},
      {L, 1, L},
      {L + 1, 1, L + 1},
      {4 * L - 1, 4, L},
      {4 * L, 4, L},
      {4 * L + 4, 4, L + 1},
      {10 * L, 2, 5 * L},
      {3 * L, 15, L},
      {5 * L, 0, 5 * L},  // no thread counted: one
  };
  for (const Row& r : rows) EXPECT_EQ(CpuShareOf(r.total, r.threads), r.share) << r.total << " " << r.threads;
  const qint64 file = 49 << 20;
  EXPECT_EQ(SlicesFor(file, CpuShareOf(3 * file, 15)), 1u);
  EXPECT_EQ(SlicesFor(3 * L, CpuShareOf(3 * L, 15)), 3u);
}

// One file far larger than the others read with it (the shared packages beside a file per
// component) gets a thread's even share, so that it is not still parsed on one thread when the
// others are done; files of like sizes, or too many for the threads, keep the floor.
TEST(ArxmlSlices, OneFileFarLargerThanTheOthersGetsTheEvenShare) {
  constexpr std::int64_t M = std::int64_t{1} << 20, L = kLeastCpuShare;
  const std::vector<std::int64_t> shared(20, 5 * M);
  std::vector<std::int64_t> workspace{43 * M};
  workspace.insert(workspace.end(), shared.begin(), shared.end());
  const std::int64_t total = 143 * M;
  struct Row {
    const char* what;
    std::vector<std::int64_t> bytes;
    unsigned threads;
    std::vector<std::int64_t> shares;
  };
  std::vector<std::int64_t> sharedOn13(21, L);
  sharedOn13[0] = total / 13;
  std::vector<std::int64_t> last = workspace;
  std::rotate(last.begin(), last.begin() + 1, last.end());  // the large file named last
  std::vector<std::int64_t> lastOn13(21, L);
  lastOn13[20] = total / 13;
  const Row rows[] = {
      {"the shape integrators keep, 13 threads", workspace, 13, sharedOn13},
      {"the large file named last", last, 13, lastOn13},
      {"two threads: the other files keep the second busy", workspace, 2, std::vector<std::int64_t>(21, total / 2)},
      {"one thread", workspace, 1, std::vector<std::int64_t>(21, total)},
      {"three files of 49 MB", {49 * M, 49 * M, 49 * M}, 15, {L, L, L}},
      {"a large file below the least", {15 * M, 1 * M, 1 * M}, 15, {L, L, L}},
      {"a file above the floor is cut by it already", {100 * M, 1 * M}, 15, {L, L}},
      {"one file alone", {43 * M}, 13, {L}},
  };
  for (const Row& r : rows) EXPECT_EQ(CpuSharesOf(r.bytes, r.threads), r.shares) << r.what;
  EXPECT_EQ(SlicesFor(43 * M, total / 13), 4u);
}

// A file read in stretches keeps one thread busy for each and begins at once; a file read in one
// piece begins only while a thread is left beside those busy, or once the reads are ending.
TEST(ArxmlSlices, AFileInOnePieceBeginsOnlyWhileAThreadIsLeft) {
  constexpr std::int64_t M = std::int64_t{1} << 20;
  std::vector<std::int64_t> workspace{43 * M};
  workspace.insert(workspace.end(), 20, 5 * M);
  std::vector<unsigned> threads(21, 1);
  threads[0] = 4;  // see OneFileFarLargerThanTheOthersGetsTheEvenShare
  EXPECT_EQ(ParseGate::ThreadsOfReads(workspace, CpuSharesOf(workspace, 13)), threads);
  EXPECT_EQ(ParseGate::ThreadsOfReads(workspace, CpuSharesOf(workspace, 2)), std::vector<unsigned>(21, 1));
  // At once: every read's threads, at most the gate's capacity (three files read whole on eight
  // threads keep three busy; the shared packages' four stretches beside 20 files keep all).
  const struct {
    std::vector<unsigned> threads;
    unsigned capacity, atOnce;
  } gates[] = {{{1, 1, 1}, 8, 3}, {{1}, 8, 1}, {{4, 1, 1}, 8, 6}, {{4, 1, 1, 1, 1}, 8, 8}, {threads, 13, 13}, {threads, 2, 2}, {{}, 8, 0}};
  for (const auto& g : gates) EXPECT_EQ(ParseGate(g.threads, g.capacity).AtOnce(), g.atOnce) << g.capacity;

  // Whether file i begins at once, or waits until `release` lets it. The waits are bounded, far
  // beyond any run, only so that a wrong expectation (a file that waits with nothing to let it
  // in) fails with a message instead of hanging; the gate is then opened to end the thread.
  const auto waitUntil = [](const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::yield();
    }
    return true;
  };
  const auto beginsAtOnce = [&](ParseGate& gate, std::size_t i, const std::function<void()>& release) {
    std::atomic<bool> entered{false};
    std::thread t([&] {
      gate.Enter(i);
      entered = true;
    });
    const bool settled = waitUntil([&] { return entered || gate.Waiting() > 0; });
    EXPECT_TRUE(settled) << "file " << i << " neither began nor waited at the gate";
    const bool atOnce = entered;
    if (!atOnce) release();
    if (!waitUntil([&] { return entered.load(); })) {
      ADD_FAILURE() << "file " << i << " still waits at the gate after its release; the gate is opened to end the wait";
      gate.Open();
    }
    t.join();
    return atOnce;
  };
  const auto none = [] {};
  // A large file read in eight stretches beside files read in one piece, on 13 threads.
  std::vector<unsigned> eight = threads;
  eight[0] = 8;
  ParseGate gate(eight, 13);
  EXPECT_TRUE(beginsAtOnce(gate, 0, none));  // 8 threads busy
  for (std::size_t i = 1; i <= 5; ++i) EXPECT_TRUE(beginsAtOnce(gate, i, none)) << i;  // 13
  EXPECT_FALSE(beginsAtOnce(gate, 6, [&] { gate.Leave(1); }));  // a file in one piece read: 13 again
  EXPECT_FALSE(beginsAtOnce(gate, 7, [&] { gate.Leave(0); }));  // the stretches read: 6
  for (std::size_t i = 8; i <= 14; ++i) EXPECT_TRUE(beginsAtOnce(gate, i, none)) << i;  // 13
  EXPECT_FALSE(beginsAtOnce(gate, 15, [&] { gate.Open(); }));  // the reads end
  EXPECT_TRUE(beginsAtOnce(gate, 16, none));
  // A file in stretches begins at once however many threads are busy.
  ParseGate two({1, 1, 3}, 2);
  EXPECT_TRUE(beginsAtOnce(two, 0, none));
  EXPECT_TRUE(beginsAtOnce(two, 1, none));
  EXPECT_TRUE(beginsAtOnce(two, 2, none));
  EXPECT_FALSE(beginsAtOnce(two, 0, [&] {  // 5 busy, then 1
    two.Leave(2);
    two.Leave(1);
  }));
}

// A large file read beside others is parsed in as many stretches as its share needs, and in
// one pass where it holds no more than its share: the same tree, marks, hash and form either way.
TEST(ArxmlSlices, AFileReadBesideOthersIsTheSameTreeInFewerStretches) {
  const QByteArray head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd\"><AR-PACKAGES>";
  QByteArray b = head;
  for (int p = 0; b.size() < 9 * (1 << 20); ++p) {
    b += "<AR-PACKAGE UUID=\"p" + QByteArray::number(p) + "\"><SHORT-NAME>P" + QByteArray::number(p) + "</SHORT-NAME><ELEMENTS>";
    for (int i = 0; i < 100; ++i)
      b += "<APPLICATION-PRIMITIVE-DATA-TYPE UUID=\"t" + QByteArray::number(i) + "\"><SHORT-NAME>T" + QByteArray::number(i) +
           "</SHORT-NAME><CATEGORY>VALUE</CATEGORY></APPLICATION-PRIMITIVE-DATA-TYPE>";
    b += "</ELEMENTS></AR-PACKAGE>";
  }
  b += "</AR-PACKAGES></AUTOSAR>\n";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("large.arxml"));
  ASSERT_TRUE(dir.isValid() && WriteLargeFile(path, b));
  const qint64 size = b.size();
  DocTree whole;
  const ReadResult w = ReadArxmlMemory(b.constData(), static_cast<std::size_t>(size), path, whole);
  ASSERT_TRUE(w.ok) << w.error.Text().toStdString();
  const std::string written = WriteArxml(whole);
  auto marks = [](const DocTree& t) {
    std::vector<std::tuple<mr::xml::NodeId, std::uint32_t, std::uint32_t, std::uint32_t>> out;
    for (const mr::xml::SourceMark& m : t.Source().marks) out.emplace_back(m.node, m.begin, m.end, m.nodes);
    return out;
  };
  struct Row {
    qint64 share;
    std::size_t stretches;
  };
  for (const Row& r : {Row{size, 1}, Row{size - 1, 2}}) {
    SCOPED_TRACE(r.share);
    ReadOptions options;
    options.cpuShare = r.share;
    DocTree t;
    const ReadResult a = ReadArxmlFile(path, t, options);
    ASSERT_TRUE(a.ok) << a.error.Text().toStdString();
    EXPECT_EQ(a.stretches, r.stretches);
    EXPECT_EQ(t.NodeCount(), whole.NodeCount());
    EXPECT_EQ(WriteArxml(t), written);
    EXPECT_EQ(marks(t), marks(whole));
    EXPECT_EQ(t.Source().size, whole.Source().size);
    EXPECT_EQ(t.Source().hash, whole.Source().hash);
    EXPECT_EQ(t.Form().compact, whole.Form().compact);
  }
}

}  // namespace

// Which files are counted before their parse: those cut into stretches and the very large ones,
// at the edges of each rule (a file of exactly the limit is foretold).
TEST(ArxmlSlices, AFileIsCountedBeforeItsParseWhereCutOrVeryLarge) {
  constexpr qint64 F = kMostForetoldBytes, M = qint64{1} << 20;
  const struct {
    const char* what;
    qint64 size, share;
    bool counted;
  } rows[] = {
      {"in one piece beside others", 5 * M, 64 * M, false},
      {"in one piece, its share exactly", 9 * M, 9 * M, false},
      {"in two stretches, a byte over its share", 9 * M + 1, 9 * M, true},
      {"alone, one slice", 2 * S - 1, 0, false},
      {"alone, two slices", 2 * S, 0, true},
      {"in one piece at the limit", F, F, false},
      {"in one piece a byte over the limit", F + 1, 2 * F, true},
      {"an empty file", 0, 0, false},
  };
  for (const auto& r : rows) EXPECT_EQ(CountedBeforeParse(r.size, r.share), r.counted) << r.what;
}

// A file parsed in one piece is not counted first: its room is foretold from its size. Files of
// far more nodes than that room (a compact file of tiny elements) and of about as many as usual
// read to the same tree, spans, marks and hash as the bytes counted first, with either reader.
TEST(ArxmlSlices, AFileReadInOnePieceIsTheSameTreeWithoutItsCount) {
  const QByteArray head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\">"
      "<AR-PACKAGES><AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ADMIN-DATA><SDGS>";
  struct Shape {
    const char* name;
    QByteArray (*item)(int);
  };
  const Shape shapes[] = {
      // An element per 10 bytes, the texts mostly the same: more nodes than the room foretold,
      // more shared texts than its table.
      {"tiny elements", [](int i) { return "<SD>" + QByteArray::number(i % 97) + "</SD>"; }},
      {"elements as tools write them", [](int i) {
         return "\r\n\t\t<SD GID=\"g" + QByteArray::number(i) + "\">value " + QByteArray::number(i) + " of the data</SD>";
       }},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    QByteArray b = head + "<SDG>";
    for (int i = 0; b.size() < 5 * (1 << 18); ++i) b += shape.item(i);
    b += "</SDG></SDGS></ADMIN-DATA></AR-PACKAGE></AR-PACKAGES></AUTOSAR>\r\n";
    const QString path = dir.filePath(QStringLiteral("one_piece.arxml"));
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(f.write(b), b.size());
    }
    const qint64 size = b.size();
    for (const bool libxml : {false, true}) {
      SCOPED_TRACE(libxml ? "libxml" : "own tokenizer");
      ReadOptions options;
      options.keepSpans = true;
      options.libxmlOnly = libxml;
      DocTree counted;
      const ReadResult c = ReadArxmlMemory(b.constData(), static_cast<std::size_t>(size), path, counted, options);
      ASSERT_TRUE(c.ok) << c.error.Text().toStdString();
      options.cpuShare = size;  // read beside others: one piece
      DocTree t;
      const ReadResult a = ReadArxmlFile(path, t, options);
      ASSERT_TRUE(a.ok) << a.error.Text().toStdString();
      EXPECT_EQ(a.stretches, 1u);
      EXPECT_EQ(t.NodeCount(), counted.NodeCount());
      if (std::string_view(shape.name) == "tiny elements") {
        EXPECT_GT(t.NodeCount(), TreeSizeCount::ForetoldFrom(static_cast<std::size_t>(size)).Nodes());
      }
      EXPECT_EQ(WriteArxml(t), WriteArxml(counted));
      const auto spans = [](const DocTree& x) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
        for (const mr::xml::SourceSpan& s : x.Source().spans) out.emplace_back(s.begin, s.end);
        return out;
      };
      EXPECT_EQ(spans(t), spans(counted));
      std::vector<std::tuple<mr::xml::NodeId, std::uint32_t, std::uint32_t>> marksT, marksC;
      for (const mr::xml::SourceMark& m : t.Source().marks) marksT.emplace_back(m.node, m.begin, m.end);
      for (const mr::xml::SourceMark& m : counted.Source().marks) marksC.emplace_back(m.node, m.begin, m.end);
      EXPECT_EQ(marksT, marksC);
      EXPECT_EQ(t.Source().hash, counted.Source().hash);
      EXPECT_EQ(t.Form().newline, counted.Form().newline);
    }
  }
}
