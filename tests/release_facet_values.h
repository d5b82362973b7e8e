#pragma once
// The table of values that every way of writing a workspace into a release is tested with: each
// facet's first accepted and first refused value per release (a CATEGORY's pattern, a
// BASE-TYPE-SIZE's pattern, a short name's length), in a 4.4.0 workspace of one base type per
// value. The releases that refuse each were read from the official XSDs of 4.0.3 and 4.1.3 and
// from the project's schema data for 4.4.0 and 4.6.0.
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace mr::test {

struct FacetValue {
  const char* tag;
  std::string value;
  const char* refusedIn;  // "4.0.3 4.1.3": the releases (of those below) that refuse it
  bool Refused(const char* release) const { return std::string(refusedIn).find(release) != std::string::npos; }
};

// The releases every way writes into: the two older ones the official XSDs are at hand for, the
// workspace's own and a newer one.
inline const char* const kFacetReleases[] = {"4.0.3", "4.1.3", "4.4.0", "4.6.0"};

inline const std::vector<FacetValue>& FacetValues() {
  static const std::vector<FacetValue> rows = {
      {"CATEGORY", "A", ""},
      {"CATEGORY", "FIXED_LENGTH", ""},
      {"CATEGORY", "Value", "4.0.3 4.1.3"},
      {"CATEGORY", "VALUE2", "4.0.3 4.1.3"},
      {"CATEGORY", "9VALUE", "4.0.3 4.1.3 4.4.0 4.6.0"},
      {"CATEGORY", "VAL UE", "4.0.3 4.1.3 4.4.0 4.6.0"},
      {"CATEGORY", "TEXT-TABLE", "4.0.3 4.1.3 4.4.0 4.6.0"},
      {"CATEGORY", "", "4.0.3 4.1.3 4.4.0 4.6.0"},
      {"CATEGORY", "_A", "4.0.3 4.1.3 4.4.0 4.6.0"},
      {"BASE-TYPE-SIZE", "8", ""},
      {"BASE-TYPE-SIZE", "0", ""},
      {"BASE-TYPE-SIZE", "07", ""},
      {"BASE-TYPE-SIZE", "08", "4.0.3 4.1.3 4.4.0 4.6.0"},
      {"BASE-TYPE-SIZE", "0x", "4.1.3 4.4.0 4.6.0"},
      {"BASE-TYPE-SIZE", "0b", "4.1.3 4.4.0 4.6.0"},
      {"BASE-TYPE-SIZE", "1x", "4.0.3 4.1.3 4.4.0 4.6.0"},
      {"BASE-TYPE-SIZE", "0xg", "4.0.3 4.1.3 4.4.0 4.6.0"},
      {"BASE-TYPE-SIZE", "0b2", "4.0.3 4.1.3 4.4.0 4.6.0"},
      {"BASE-TYPE-SIZE", "0x1f", ""},
      {"BASE-TYPE-SIZE", "0x1F", "4.0.3 4.1.3"},
      {"BASE-TYPE-SIZE", "+8", "4.1.3"},
      {"BASE-TYPE-SIZE", "-1", "4.1.3 4.4.0 4.6.0"},
      {"BASE-TYPE-SIZE", "0b1", ""},
  };
  return rows;
}

// The base type of row i: "Bt<i>" in package "Facets".
inline QString FacetElement(std::size_t i) { return QStringLiteral("/Facets/Bt%1").arg(i); }

// The base type text of row i, its other values valid everywhere.
inline std::string FacetBaseType(std::size_t i, const FacetValue& v) {
  const std::string category = std::string(v.tag) == "CATEGORY" ? v.value : "FIXED_LENGTH";
  const std::string size = std::string(v.tag) == "BASE-TYPE-SIZE" ? v.value : "8";
  return "\t\t\t\t<SW-BASE-TYPE>\r\n\t\t\t\t\t<SHORT-NAME>Bt" + std::to_string(i) + "</SHORT-NAME>\r\n\t\t\t\t\t<CATEGORY>" + category +
         "</CATEGORY>\r\n\t\t\t\t\t<BASE-TYPE-SIZE>" + size +
         "</BASE-TYPE-SIZE>\r\n\t\t\t\t\t<BASE-TYPE-ENCODING>NONE</BASE-TYPE-ENCODING>\r\n\t\t\t\t</SW-BASE-TYPE>\r\n";
}

// Writes the 4.4.0 workspace "Facets.mcf" of every row (only those `onlyAcceptedIn` takes, where
// given; with `longName`, a base type whose short name is that long instead: no release takes one
// over 128 characters, and a name cannot be left out) into `folder`, its file in the subfolder
// "types" as another tool writes it (CRLF, tabs).
inline QString WriteFacetWorkspace(const QString& folder, int longName = 0, const char* onlyAcceptedIn = nullptr) {
  std::string types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://autosar.org/schema/r4.0 "
      "AUTOSAR_00046.xsd\">\r\n\t<AR-PACKAGES>\r\n\t\t<AR-PACKAGE>\r\n\t\t\t<SHORT-NAME>Facets</SHORT-NAME>\r\n\t\t\t<ELEMENTS>\r\n";
  if (longName > 0) {
    types += "\t\t\t\t<SW-BASE-TYPE>\r\n\t\t\t\t\t<SHORT-NAME>" + std::string(std::size_t(longName), 'L') +
             "</SHORT-NAME>\r\n\t\t\t\t</SW-BASE-TYPE>\r\n";
  } else {
    for (std::size_t i = 0; i < FacetValues().size(); ++i)
      if (!onlyAcceptedIn || !FacetValues()[i].Refused(onlyAcceptedIn)) types += FacetBaseType(i, FacetValues()[i]);
  }
  types += "\t\t\t</ELEMENTS>\r\n\t\t</AR-PACKAGE>\r\n\t</AR-PACKAGES>\r\n</AUTOSAR>\r\n";
  QDir().mkpath(folder + QStringLiteral("/types"));
  QFile t(folder + QStringLiteral("/types/Facets.arxml"));
  EXPECT_TRUE(t.open(QIODevice::WriteOnly));
  t.write(types.data(), qint64(types.size()));
  t.close();
  QFile m(folder + QStringLiteral("/Facets.mcf"));
  EXPECT_TRUE(m.open(QIODevice::WriteOnly));
  m.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n<MCF ARSCHEMA=\"440\">\n  <NAME>Facets</NAME>\n"
          "  <FILEREF>\n    <ARXML ROOTITEM=\"PACKAGE\">types/Facets.arxml</ARXML>\n  </FILEREF>\n</MCF>\n");
  m.close();
  return folder + QStringLiteral("/Facets.mcf");
}

// Whether the element of row i in the written text holds `piece`.
inline bool FacetHolds(const QString& text, std::size_t i, const QString& piece) {
  const qsizetype at = text.indexOf(QStringLiteral("<SHORT-NAME>Bt%1</SHORT-NAME>").arg(i));
  const qsizetype end = text.indexOf(QStringLiteral("</SW-BASE-TYPE>"), at);
  const qsizetype found = at < 0 ? -1 : text.indexOf(piece, at);
  return found > at && found < end;
}

// Each row the release takes has its value in its element of the written text.
inline void ExpectFacetValuesWritten(const char* release, const QString& text) {
  for (std::size_t i = 0; i < FacetValues().size(); ++i) {
    const FacetValue& v = FacetValues()[i];
    if (v.Refused(release)) continue;
    const QString value = QStringLiteral("<%1>%2</%1>").arg(QLatin1String(v.tag), QString::fromStdString(v.value));
    EXPECT_TRUE(FacetHolds(text, i, value)) << value.toStdString() << " in " << release;
  }
}

// What a write of the workspace into `release` must say and hold: each refused row named (in
// the refusal, or as left out), each accepted row's value in the written text.
inline void ExpectFacetOutcome(const char* release, bool written, bool dropped, const QString& said, const QString& text) {
  for (std::size_t i = 0; i < FacetValues().size(); ++i) {
    const FacetValue& v = FacetValues()[i];
    SCOPED_TRACE(std::string(v.tag) + " \"" + v.value + "\" in " + release);
    const QString item = FacetElement(i) + QStringLiteral(": %1: ").arg(QLatin1String(v.tag));
    const QString element = QStringLiteral("<SHORT-NAME>Bt%1</SHORT-NAME>").arg(i);
    if (v.Refused(release)) {
      EXPECT_TRUE(said.contains(item)) << said.toStdString();
      if (dropped) {
        EXPECT_TRUE(said.contains(QStringLiteral("Left out: ")) && text.contains(element)) << "the element stays";
        EXPECT_FALSE(FacetHolds(text, i, QStringLiteral("<%1>").arg(QLatin1String(v.tag)))) << "its value goes";
      }
    } else {
      EXPECT_FALSE(said.contains(item)) << said.toStdString();
    }
  }
  if (written) ExpectFacetValuesWritten(release, text);
}

// Whether any row is refused in the release.
inline bool FacetRefusesAny(const char* release) {
  for (const FacetValue& v : FacetValues())
    if (v.Refused(release)) return true;
  return false;
}

}  // namespace mr::test
