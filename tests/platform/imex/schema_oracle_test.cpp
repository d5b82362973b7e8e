// The project's schema validator beside an independent one: libxml2's XSD validation with the
// consortium's official schemas of 4.0.3 and 4.1.3, read from ../shared/autosar/xsd (they are not
// the project's to ship; where that folder is absent the test says that it did not run). Every
// AUTOSAR 4 file the tests hold, and one-change variants of files (a value at and past the facets
// of its type, an element out of order, one too many, a foreign element), validated by both in
// both releases: they agree on valid or not, and on the line of the first finding where both
// give one. Where they differ the official schema is right, unless the project's schema data
// says otherwise; each such case is listed below with why.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_reader.h"
#include "tests/official_schema.h"

namespace {

namespace arschema = mr::xml::arschema;
using mr::test::ByOfficial;
using mr::test::kOracleReleases;
using mr::test::OfficialSchema;
using mr::test::Verdict;

Verdict ByProject(const char* release, const std::string& bytes) {
  Verdict v;
  mr::xml::DocTree tree;
  if (!mr::imex::ReadArxmlMemory(bytes.data(), bytes.size(), QStringLiteral("variant.arxml"), tree).ok) return v;
  v.read = true;
  std::vector<mr::imex::SchemaIssue> issues = mr::imex::CheckAgainstSchema(tree, arschema::VersionByRelease(release)->bit);
  v.valid = issues.empty();
  mr::xml::FindIssueLines(tree, bytes, issues);
  for (const mr::imex::SchemaIssue& i : issues)
    if (i.line > 0 && (v.line == 0 || i.line < v.line)) {
      v.line = i.line;
      v.first = i.text.toStdString();
    }
  if (v.first.empty() && !issues.empty()) v.first = issues.front().text.toStdString();
  return v;
}

// Where the two are known to differ, and why the project's answer stands: a text of the variant
// (or file) and the release.
struct KnownDifference {
  const char* where;    // a piece of the variant's name or the file's path
  const char* release;  // nullptr: both
  const char* why;
};
const KnownDifference kKnownDifferences[] = {
    // The official 4.0.3 and 4.1.3 schemas give an interface's IS-SERVICE the type BOOLEAN
    // ("0|1|true|false"). The project's schema data gives that element (one definition for every
    // release, the form of the releases after them) mixed content of any text, and does not say
    // which simple type the element had in 4.0 and 4.1: the project's validator takes any text
    // there, by its data. (A write of "TRUE" into 4.1.3 is therefore not refused; see the notes.)
    {"IS-SERVICE \"TRUE\"", nullptr, "IS-SERVICE is mixed content in the project's schema data"},
    {"IS-SERVICE \"yes\"", nullptr, "IS-SERVICE is mixed content in the project's schema data"},
    {"IS-SERVICE \"\"", nullptr, "IS-SERVICE is mixed content in the project's schema data"},
    {"", nullptr, nullptr},  // the list ends here
};

// The known differences met so far (a note that no case meets any more is stale).
std::set<const KnownDifference*>& KnownMet() {
  static std::set<const KnownDifference*> met;
  return met;
}

const KnownDifference* Known(const std::string& name, const char* release) {
  for (const KnownDifference& k : kKnownDifferences) {
    if (!k.why) break;
    if (name.find(k.where) != std::string::npos && (!k.release || std::string(k.release) == release)) {
      KnownMet().insert(&k);
      return &k;
    }
  }
  return nullptr;
}

// How many comparisons found the bytes invalid (both agreeing), so that a table that stopped
// making faults shows.
int& RefusedByBoth() {
  static int n = 0;
  return n;
}

// Both validators over the bytes in both releases; a disagreement fails unless it is known.
void Compare(const std::string& name, const std::string& bytes, int* compared) {
  for (const char* release : kOracleReleases) {
    const Verdict official = ByOfficial(release, bytes);
    const Verdict own = ByProject(release, bytes);
    if (!official.read || !own.read) continue;  // not XML, or not an AUTOSAR 4 file the reader takes
    ++*compared;
    const bool lines = official.line > 0 && own.line > 0;
    if (!official.valid && !own.valid) ++RefusedByBoth();
    if (official.valid == own.valid && (!lines || official.line == own.line)) continue;
    if (Known(name, release)) continue;
    ADD_FAILURE() << name << " in " << release << ": official " << (official.valid ? "valid" : "invalid") << " (line "
                  << official.line << ": " << official.first << "), project " << (own.valid ? "valid" : "invalid")
                  << " (line " << own.line << ": " << own.first << ")";
  }
}

std::string OracleRead(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray b = f.readAll();
  return std::string(b.constData(), std::size_t(b.size()));
}

// Every AUTOSAR 4 file under the folders the tests read, by name.
std::vector<QString> RealFiles() {
  std::vector<QString> out;
  for (const QString& root : {QStringLiteral(MR_TEST_DATA), QStringLiteral(MR_SOURCE_DIR "/samples")}) {
    QDirIterator it(root, {QStringLiteral("*.arxml"), QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString p = it.next();
      if (!p.contains(QLatin1String("/fuzz/"))) out.push_back(p);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The first "<tag>text</tag>" of the bytes with its text replaced; empty when there is none.
std::string WithValue(const std::string& bytes, const std::string& tag, const std::string& value) {
  const std::string open = "<" + tag + ">", close = "</" + tag + ">";
  const std::size_t at = bytes.find(open);
  if (at == std::string::npos) return {};
  const std::size_t end = bytes.find(close, at);
  if (end == std::string::npos || bytes.find('<', at + open.size()) != end) return {};
  return bytes.substr(0, at + open.size()) + value + bytes.substr(end);
}

// The first attribute `name` of the bytes with its value replaced; empty when there is none.
std::string WithAttribute(const std::string& bytes, const std::string& name, const std::string& value) {
  const std::string open = " " + name + "=\"";
  const std::size_t at = bytes.find(open);
  if (at == std::string::npos) return {};
  const std::size_t end = bytes.find('"', at + open.size());
  return bytes.substr(0, at + open.size()) + value + bytes.substr(end);
}

// The first "<tag>...</tag>" of the bytes (a leaf), whole.
std::string FirstLeaf(const std::string& bytes, const std::string& tag, std::size_t* at) {
  const std::string open = "<" + tag + ">", close = "</" + tag + ">";
  *at = bytes.find(open);
  if (*at == std::string::npos) return {};
  const std::size_t end = bytes.find(close, *at);
  if (end == std::string::npos) return {};
  return bytes.substr(*at, end + close.size() - *at);
}

// The structural variants of a file: the first SHORT-NAME after what follows it (out of order),
// the first CATEGORY twice (one too many), a foreign element after the first SHORT-NAME.
std::vector<std::pair<std::string, std::string>> StructuralVariants(const std::string& bytes) {
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t at = 0;
  const std::string name = FirstLeaf(bytes, "SHORT-NAME", &at);
  if (!name.empty()) {
    const std::size_t after = at + name.size();
    // The sibling after the name, when it is a leaf on the same line or the next.
    const std::size_t lt = bytes.find('<', after);
    if (lt != std::string::npos && bytes[lt + 1] != '/') {
      const std::size_t gt = bytes.find('>', lt);
      const std::string tag = bytes.substr(lt + 1, bytes.find_first_of(" >/", lt + 1) - lt - 1);
      const std::string close = "</" + tag + ">";
      const std::size_t end = bytes.find(close, gt);
      if (gt != std::string::npos && end != std::string::npos && bytes.find('<', gt + 1) == end &&
          std::count(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(end), '\n') == 0) {
        const std::string sibling = bytes.substr(lt, end + close.size() - lt);
        out.push_back({"SHORT-NAME after " + tag, bytes.substr(0, at) + sibling + bytes.substr(after, lt - after) + name +
                                                      bytes.substr(end + close.size())});
      }
    }
    out.push_back({"foreign element", bytes.substr(0, after) + "<NO-SUCH-ELEMENT>x</NO-SUCH-ELEMENT>" + bytes.substr(after)});
    out.push_back({"SHORT-NAME twice", bytes.substr(0, after) + name + bytes.substr(after)});
  }
  const std::string category = FirstLeaf(bytes, "CATEGORY", &at);
  if (!category.empty())
    out.push_back({"CATEGORY twice", bytes.substr(0, at + category.size()) + category + bytes.substr(at + category.size())});
  return out;
}

// The first of the files that `holds` and that both validators take as it is in 4.1.3 (the
// variants then differ from a valid file by their one change); `file` its name.
template <typename Holds>
std::string FirstValidHolding(const std::vector<QString>& files, Holds holds, std::string* file) {
  for (const QString& path : files) {
    std::string bytes = OracleRead(path);
    if (!holds(bytes) || !ByOfficial("4.1.3", bytes).valid || !ByProject("4.1.3", bytes).valid) continue;
    *file = QDir(QStringLiteral(MR_SOURCE_DIR)).relativeFilePath(path).toStdString();
    return bytes;
  }
  return {};
}

}  // namespace

TEST(SchemaOracle, TheOfficialSchemasAreReadOnce) {
  ORACLE_OR_SKIP();
  for (const char* r : kOracleReleases) {
    ASSERT_NE(OfficialSchema(r), nullptr) << r;
    EXPECT_EQ(OfficialSchema(r), OfficialSchema(r));
  }
}

// Every real file the tests hold, as it is.
TEST(SchemaOracle, EveryRealFileIsJudgedAlike) {
  ORACLE_OR_SKIP();
  int compared = 0;
  for (const QString& path : RealFiles()) Compare(QDir(QStringLiteral(MR_SOURCE_DIR)).relativeFilePath(path).toStdString(), OracleRead(path), &compared);
  EXPECT_GT(compared, 200);
}

// One change in each real file: an order, a repeat, a foreign element.
TEST(SchemaOracle, EveryStructuralChangeIsJudgedAlike) {
  ORACLE_OR_SKIP();
  int compared = 0;
  RefusedByBoth() = 0;
  for (const QString& path : RealFiles()) {
    const std::string bytes = OracleRead(path);
    const std::string file = QDir(QStringLiteral(MR_SOURCE_DIR)).relativeFilePath(path).toStdString();
    for (const auto& [what, variant] : StructuralVariants(bytes)) Compare(file + ": " + what, variant, &compared);
  }
  EXPECT_GT(compared, 600);
  EXPECT_GT(RefusedByBoth(), 500) << "the variants are faults";
  std::cout << compared << " variants compared in both releases, " << RefusedByBoth() << " refused by both\n";
}

// A value at and past each facet of its type, per release: the first accepted and the first
// refused of a length, a pattern, a number, an enumeration, in a file that holds the element.
TEST(SchemaOracle, EveryValueAtAndPastItsFacetsIsJudgedAlike) {
  ORACLE_OR_SKIP();
  const std::string name128(128, 'N'), name129(129, 'N');
  const struct {
    const char* tag;
    std::vector<std::string> values;
  } rows[] = {
      {"SHORT-NAME", {name128, name129, "a", "A1", "a_b", "a__b", "a_", "_a", "9a", "a-b", "a b", ""}},
      {"CATEGORY", {"VALUE", "V", "V_", "VALUE_2", "VALUE2", "9VALUE", "VAL UE", "TEXT-TABLE", "", "TextTable", "_VALUE", "value"}},
      {"BASE-TYPE-SIZE", {"8", "0", "08", "07", "0x", "0b", "1x", "0xg", "0b2", "0x1f", "0x1F", "0X1f", "0b1", "-1", "+8", " 8"}},
      {"BASE-TYPE-ENCODING", {"NONE", "2C", "", "x y"}},
      {"IS-SERVICE", {"true", "false", "1", "0", "TRUE", "yes", ""}},
      {"SW-CALIBRATION-ACCESS", {"READ-ONLY", "READ-WRITE", "NOT-ACCESSIBLE", "read-only", "READONLY", ""}},
      {"PERIOD", {"0.01", "1e-3", "1E3", "-0.5", "INF", "-INF", "NaN", "abc", "0.01s", ""}},
      {"ARRAY-SIZE", {"4", "0", "04", "0x4", "-4", "4.0", ""}},
      {"LOWER-LIMIT", {"0", "-128", "1.5", "INF", "-INF", "abc", ""}},
      {"SYMBOL", {"Run", "_Run", "Run1", "1Run", "Run-1", ""}},
  };
  const std::vector<QString> files = RealFiles();
  int compared = 0;
  for (const auto& row : rows) {
    std::string file;
    const std::string base =
        FirstValidHolding(files, [&](const std::string& bytes) { return !WithValue(bytes, row.tag, "x").empty(); }, &file);
    if (base.empty()) {
      ADD_FAILURE() << "no real file valid in 4.1.3 holds " << row.tag;
      continue;
    }
    for (const std::string& value : row.values)
      Compare(file + ": " + row.tag + " \"" + value.substr(0, 12) + (value.size() > 12 ? "...\" (" + std::to_string(value.size()) + ")" : "\""),
              WithValue(base, row.tag, value), &compared);
  }
  // Attributes: an enumeration's values, a DEST of the kinds the reference may and may not name.
  const struct {
    const char* attribute;
    const char* holder;  // a piece of the start tag that holds it, to pick the file
    std::vector<std::string> values;
  } attributes[] = {
      {"INTERVAL-TYPE", "<LOWER-LIMIT INTERVAL-TYPE=", {"CLOSED", "OPEN", "INFINITE", "closed", "OPENED", ""}},
      {"DEST", "<TYPE-TREF DEST=", {"IMPLEMENTATION-DATA-TYPE", "APPLICATION-PRIMITIVE-DATA-TYPE", "SW-BASE-TYPE", "NOT-A-KIND", ""}},
  };
  for (const auto& row : attributes) {
    std::string file;
    const std::string base = FirstValidHolding(files, [&](const std::string& bytes) {
      // The first such attribute of the file is the one the holder has.
      const std::size_t at = bytes.find(row.holder);
      return at != std::string::npos && bytes.find(std::string(" ") + row.attribute + "=\"") >= at;
    }, &file);
    if (base.empty()) {
      ADD_FAILURE() << "no real file valid in 4.1.3 holds " << row.holder;
      continue;
    }
    for (const std::string& value : row.values)
      Compare(file + ": " + row.attribute + "=\"" + value + "\"", WithAttribute(base, row.attribute, value), &compared);
  }
  EXPECT_GT(compared, 150);
  for (const KnownDifference& k : kKnownDifferences) {
    if (!k.why) break;
    EXPECT_TRUE(KnownMet().count(&k)) << "a note no case needs any more: " << k.where;
  }
}
