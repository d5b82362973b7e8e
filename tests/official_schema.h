#pragma once
// The consortium's official XSDs of 4.0.3 and 4.1.3 as an oracle for tests, by libxml2's XSD
// validation (the programs keep their own validator). They are read from ../shared/autosar/xsd,
// which CI has; they are not the project's to ship. A test that needs them and does not find them
// says that it did not run (ORACLE_OR_SKIP).
#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <map>
#include <string>

#include <gtest/gtest.h>

namespace mr::test {

inline const QString kOracleXsdRoot = QStringLiteral(MR_SOURCE_DIR "/../shared/autosar/xsd");
inline const char* const kOracleReleases[] = {"4.0.3", "4.1.3"};

inline QString OracleXsdPath(const char* release) {
  return kOracleXsdRoot + QStringLiteral("/%1/AUTOSAR_%2.xsd").arg(QLatin1String(release), QString::fromLatin1(release).replace(u'.', u'-'));
}

inline bool OracleAtHand() {
  for (const char* r : kOracleReleases)
    if (!QFileInfo::exists(OracleXsdPath(r))) return false;
  return true;
}

}  // namespace mr::test

// Skips the test, saying so plainly, where the official schemas are not at hand.
#define ORACLE_OR_SKIP()                                                                                \
  if (!mr::test::OracleAtHand())                                                                      \
  GTEST_SKIP() << "NOT RUN: the official schemas are not at hand (" << mr::test::kOracleXsdRoot.toStdString() \
               << " is absent)"

namespace mr::test {

inline void QuietLibxml(void*, const char*, ...) {}

// The official schema of a release, parsed once per process.
inline xmlSchemaPtr OfficialSchema(const char* release) {
  static std::map<std::string, xmlSchemaPtr> parsed;
  auto it = parsed.find(release);
  if (it != parsed.end()) return it->second;
  xmlSetGenericErrorFunc(nullptr, QuietLibxml);
  // The programs' readers refuse every external entity for the whole process once one of them has
  // read (an earlier test of the same process): the oracle reads its own schema files, and their
  // includes, from the disk (never the network), and leaves the refusal in place afterwards.
  const xmlExternalEntityLoader programs = xmlGetExternalEntityLoader();
  xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
  const QByteArray path = OracleXsdPath(release).toUtf8();
  xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(path.constData());
  xmlSchemaPtr s = pc ? xmlSchemaParse(pc) : nullptr;
  if (pc) xmlSchemaFreeParserCtxt(pc);
  xmlSetExternalEntityLoader(programs);
  parsed.emplace(release, s);
  return s;
}

struct Verdict {
  bool read = false;
  bool valid = false;
  int line = 0;  // of the first finding (the lowest line of any finding; 0: none known)
  std::string first;
};

inline void NoteOfficialError(void* ctx, const xmlError* e) {
  auto* v = static_cast<Verdict*>(ctx);
  if (!e || e->level < XML_ERR_ERROR) return;
  if (e->line > 0 && (v->line == 0 || e->line < v->line)) {
    v->line = e->line;
    v->first = e->message ? e->message : "";
  }
  if (v->first.empty() && e->message) v->first = e->message;
}

inline Verdict ByOfficial(const char* release, const std::string& bytes) {
  Verdict v;
  xmlDocPtr doc = xmlReadMemory(bytes.data(), int(bytes.size()), "variant.arxml", nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
  if (!doc) return v;
  v.read = true;
  xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(OfficialSchema(release));
  xmlSchemaSetValidStructuredErrors(vc, reinterpret_cast<xmlStructuredErrorFunc>(NoteOfficialError), &v);
  v.valid = xmlSchemaValidateDoc(vc, doc) == 0;
  xmlSchemaFreeValidCtxt(vc);
  xmlFreeDoc(doc);
  return v;
}

// The official verdict on a written file: valid, or the first finding.
inline Verdict OfficialVerdictOfFile(const char* release, const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray b = f.readAll();
  return ByOfficial(release, std::string(b.constData(), std::size_t(b.size())));
}

// Whether the official XSD of the release is at hand (4.0.3 and 4.1.3 only).
inline bool OfficialSchemaOf(const char* release) {
  for (const char* r : kOracleReleases)
    if (std::string(r) == release) return OracleAtHand();
  return false;
}

}  // namespace mr::test
