// The character data of the older releases (4.0.1 to 4.1.3) is judged by each release's own
// facets, as the data file of the project lists them: every type of every release, at the first
// value its pattern accepts and the first it refuses.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <map>
#include <set>
#include <string>

#include "platform/xml/arschema.h"
#include "platform/xml/identifier_rule.h"

namespace {

namespace ars = mr::xml::arschema;

QJsonObject ReleaseFacetsData() {
  QFile f(QStringLiteral(MR_SOURCE_DIR "/platform/xml/arschema/data/simple-type-patterns-4.0-4.1.json"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return QJsonDocument::fromJson(f.readAll()).object();
}

// One type's edge in the releases that have it (release empty) or in one release: the first value
// its pattern accepts and the first it refuses there, and whether the newest release takes that
// refused value (where the older release is the stricter one).
struct Edge {
  const char* type;
  const char* release;
  std::string accepted, refused;
  bool newestTakesRefused;
};

const std::string kName128(128, 'a'), kName129(129, 'a');

const Edge kEdges[] = {
    {"ADDRESS--SIMPLE", "", "0x", "0X1F", true},
    {"ALIGNMENT-TYPE--SIMPLE", "", "0x10", "0X10", true},
    {"ALIGNMENT-TYPE--SIMPLE", "4.0.2", " ", "PTR", true},
    {"ALIGNMENT-TYPE--SIMPLE", "4.0.3", "BOOLEAN", " ", false},
    {"AXIS-INDEX-TYPE--SIMPLE", "", "0", "string", false},
    {"BOOLEAN--SIMPLE", "", "true", "TRUE", false},
    {"C-IDENTIFIER--SIMPLE", "", "_a", "1a", false},
    {"C-IDENTIFIER-WITH-INDEX--SIMPLE", "", "a[0]", "a", true},
    {"CATEGORY-STRING--SIMPLE", "", "A", "TextTable", true},
    {"CATEGORY-STRING--SIMPLE", "", "VALUE_", "VALUE2", true},
    {"CATEGORY-STRING--SIMPLE", "", "SERVICE_COMPONENT", "ServiceComponent", true},
    {"DATE--SIMPLE", "", "2026-12-31", "2026-12-31T10:00:00", false},
    {"DIAG-REQUIREMENT-ID-STRING--SIMPLE", "", "-", "", false},
    {"DISPLAY-FORMAT-STRING--SIMPLE", "", "%.1f", "%.12f", true},
    {"IDENTIFIER--SIMPLE", "", kName128, kName129, false},
    {"IDENTIFIER--SIMPLE", "", "a_", "a__b", true},
    {"INTEGER--SIMPLE", "", "0x1f", "0x1F", true},
    {"INTEGER--SIMPLE", "4.0.3", "0x", "0X1", true},
    {"INTEGER--SIMPLE", "4.1.3", "0x1", "0x", false},
    {"IP4-ADDRESS-STRING--SIMPLE", "", "255.255.255.255", "ANY", true},
    {"IP6-ADDRESS-STRING--SIMPLE", "", "0:0:0:0:0:0:0:0", "ANY", true},
    {"LIMIT-VALUE--SIMPLE", "", "1E3", "1e3", true},
    {"MAC-ADDRESS-STRING--SIMPLE", "", "00:1A:2B:3C:4D:5E", "00:1a:2b:3c:4d:5e", true},
    {"NUMERICAL-VALUE--SIMPLE", "", "0x1f", "0x1F", true},
    {"NUMERICAL-VALUE--SIMPLE", "4.0.3", "1.", "INF", true},
    {"NUMERICAL-VALUE--SIMPLE", "4.1.3", "INF", "1e3", true},
    {"POSITIVE-INTEGER--SIMPLE", "", "0x1f", "0xFF", true},
    {"POSITIVE-UNLIMITED-INTEGER--SIMPLE", "", "0x1f", "0xFF", true},
    {"PRIMITIVE-IDENTIFIER--SIMPLE", "", kName128, kName129, false},
    {"RECORD-LAYOUT-ITERATOR-POINT--SIMPLE", "", "-ARRAY-SIZE", "+1", false},
    {"REF--SIMPLE", "", "/A", "/A/", false},
    {"REVISION-LABEL-STRING--SIMPLE", "", "1.2.3", "1.2", false},
    {"TABLE-SEPARATOR-STRING--SIMPLE", "", "0", "2", false},
    {"UNLIMITED-INTEGER--SIMPLE", "", "0x1f", "0x1F", true},
    {"VIEW-TOKENS--SIMPLE", "", "a -b", "a ", false},
};

// What the data file's facets say of a value.
bool FacetsTake(const QJsonObject& facets, const std::string& value) {
  const QString v = QString::fromStdString(value);
  if (facets.contains(QLatin1String("maxLength")) && v.size() > facets[QLatin1String("maxLength")].toInt()) return false;
  const QRegularExpression re(QRegularExpression::anchoredPattern(facets[QLatin1String("pattern")].toString()));
  EXPECT_TRUE(re.isValid());
  return re.match(v).hasMatch();
}

// The character data whose facets in `bit` are those of the data file.
std::set<std::uint32_t> CharDataWith(const QJsonObject& facets, ars::VersionMask bit) {
  // The character data of the pattern kind that the older releases restrict otherwise.
  static const std::set<std::uint32_t> restricted = [] {
    std::set<std::uint32_t> all;
    for (ars::TypeDef t = 0; t < ars::TypeCount(); ++t) {
      all.insert(ars::TypeCharData(t));
      for (std::size_t i = 0; i < ars::TypeAttributeCount(t); ++i) all.insert(ars::TypeAttribute(t, i).chardata);
    }
    std::set<std::uint32_t> out;
    for (std::uint32_t cd : all)
      if (cd != ars::kNoCharData && ars::CharDataKind(cd) == ars::CharKind::Pattern && !ars::CharDataReleases(cd).empty())
        out.insert(cd);
    return out;
  }();
  std::set<std::uint32_t> out;
  const std::string pattern = facets[QLatin1String("pattern")].toString().toStdString();
  const std::uint32_t max = facets.contains(QLatin1String("maxLength")) ? std::uint32_t(facets[QLatin1String("maxLength")].toInt()) : 0;
  for (std::uint32_t cd : restricted)
    if (ars::CharDataPattern(cd, bit) == pattern && ars::CharDataMaxLength(cd, bit) == max) out.insert(cd);
  return out;
}

// The content model's judgement of a value in a release: its length limit, then its pattern.
bool ModelTakes(std::uint32_t cd, const std::string& value, ars::VersionMask bit) {
  const std::uint32_t max = ars::CharDataMaxLength(cd, bit);
  if (max != 0 && value.size() > max) return false;
  return ars::CharDataPatternMatches(cd, value, bit);
}

TEST(ReleaseFacets, EveryTypeOfEveryOlderReleaseAtItsEdges) {
  const QJsonObject data = ReleaseFacetsData();
  ASSERT_EQ(data.keys(), (QStringList{"4.0.2", "4.0.3", "4.1.1", "4.1.2", "4.1.3"}));
  const ars::VersionMask newest = ars::Versions().back().bit;
  int checked = 0;
  for (const QString& release : data.keys()) {
    const ars::Version* v = ars::VersionByRelease(release.toStdString());
    ASSERT_TRUE(v) << release.toStdString();
    // 4.0.1 has no facets of its own in the data: it is judged as 4.0.2.
    std::vector<ars::VersionMask> bits{v->bit};
    if (release == QLatin1String("4.0.2")) bits.push_back(ars::VersionByRelease("4.0.1")->bit);
    const QJsonObject types = data[release].toObject();
    for (const QString& type : types.keys()) {
      SCOPED_TRACE(release.toStdString() + " " + type.toStdString());
      const QJsonObject facets = types[type].toObject();
      int edges = 0;
      for (const Edge& e : kEdges) {
        if (type != QLatin1String(e.type) || (*e.release && release != QLatin1String(e.release))) continue;
        ++edges;
        SCOPED_TRACE("\"" + e.accepted + "\" / \"" + e.refused + "\"");
        // The table is the data file's.
        ASSERT_TRUE(FacetsTake(facets, e.accepted));
        ASSERT_FALSE(FacetsTake(facets, e.refused));
        for (ars::VersionMask bit : bits) {
          const std::set<std::uint32_t> cds = CharDataWith(facets, bit);
          ASSERT_FALSE(cds.empty()) << "no character data has these facets";
          for (std::uint32_t cd : cds) {
            EXPECT_TRUE(ModelTakes(cd, e.accepted, bit));
            EXPECT_FALSE(ModelTakes(cd, e.refused, bit));
            // Several releases at once: what one of them takes.
            EXPECT_EQ(ModelTakes(cd, e.refused, bit | newest), e.newestTakesRefused || ModelTakes(cd, e.refused, newest));
            ++checked;
          }
        }
        if (e.newestTakesRefused) {
          bool some = false;
          for (std::uint32_t cd : CharDataWith(facets, v->bit)) some = some || ModelTakes(cd, e.refused, newest);
          EXPECT_TRUE(some) << "the newest release takes it";
        }
      }
      EXPECT_GT(edges, 0) << "the table has no edge of this type";
    }
  }
  EXPECT_GT(checked, 60);
}

// What the content model has as the older releases' facets comes from the data file, and nothing
// else: each row is one type's facets in each of its releases.
TEST(ReleaseFacets, TheTablesHoldTheDataFileAndNothingElse) {
  const QJsonObject data = ReleaseFacetsData();
  std::map<std::pair<ars::VersionMask, std::string>, std::uint32_t> listed;  // (release, pattern) -> max length
  for (const QString& release : data.keys()) {
    const QJsonObject types = data[release].toObject();
    for (const QString& type : types.keys()) {
      const QJsonObject f = types[type].toObject();
      const std::uint32_t max = f.contains(QLatin1String("maxLength")) ? std::uint32_t(f[QLatin1String("maxLength")].toInt()) : 0;
      listed[{ars::VersionByRelease(release.toStdString())->bit, f[QLatin1String("pattern")].toString().toStdString()}] = max;
    }
  }
  const ars::VersionMask older = ars::VersionByRelease("4.1.3")->bit * 2 - 1;
  int rows = 0;
  std::set<std::uint32_t> cds;
  for (ars::TypeDef t = 0; t < ars::TypeCount(); ++t) {
    cds.insert(ars::TypeCharData(t));
    for (std::size_t i = 0; i < ars::TypeAttributeCount(t); ++i) cds.insert(ars::TypeAttribute(t, i).chardata);
  }
  cds.erase(ars::kNoCharData);
  for (std::uint32_t cd : cds) {
    for (const ars::CharDataReleaseFacets& r : ars::CharDataReleases(cd)) {
      ++rows;
      EXPECT_EQ(r.versions & ~older, 0u) << "only the older releases have rows";
      for (const ars::Version& v : ars::Versions()) {
        if (!(r.versions & v.bit)) continue;
        const ars::VersionMask asListed = v.release == "4.0.1" ? ars::VersionByRelease("4.0.2")->bit : v.bit;
        const auto it = listed.find({asListed, std::string(r.pattern)});
        ASSERT_NE(it, listed.end()) << r.pattern << " in " << v.release;
        EXPECT_EQ(it->second, r.maxLength) << r.pattern;
      }
    }
  }
  EXPECT_GT(rows, 20);
}

// The identifier rule, which judges short names and every other identifier, is the data file's
// IDENTIFIER in each older release.
TEST(ReleaseFacets, TheIdentifierRuleIsTheReleasesOwn) {
  const QJsonObject data = ReleaseFacetsData();
  for (const QString& release : data.keys()) {
    const QJsonObject f = data[release].toObject()[QLatin1String("IDENTIFIER--SIMPLE")].toObject();
    const mr::xml::IdentifierRule& r = mr::xml::IdentifierRuleFor(ars::VersionByRelease(release.toStdString())->bit);
    EXPECT_EQ(QString::fromUtf8(r.pattern.data(), qsizetype(r.pattern.size())), f[QLatin1String("pattern")].toString()) << release.toStdString();
    EXPECT_EQ(int(r.maxLength), f[QLatin1String("maxLength")].toInt()) << release.toStdString();
  }
}

}  // namespace
