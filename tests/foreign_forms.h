#pragma once
// A workspace of files per component as other AUTOSAR tools write them, in every form such tools
// give their files: the same package repeated in five files (/Shared, its elements split across
// them), and that set of files rewritten in one form each (line ends, indentation, declarations,
// comments, processing instructions, character references and CDATA, UUIDs, quotes, schema
// locations of every release, special data, elements of a later release, references without DEST
// or relative to a base, compact and deep files). The fixture files hold the plain form; each form
// is made from them by its row.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <functional>
#include <map>
#include <ostream>
#include <vector>

#include "platform/xml/arschema.h"
#include "platform/xml/doctree.h"

namespace mr::test {

// The files of the workspace by name, in the order the workspace file lists them.
using FormFiles = std::map<QString, QByteArray>;

inline const QStringList& ForeignFormFileNames() {
  static const QStringList names{QStringLiteral("Types.arxml"), QStringLiteral("Interfaces.arxml"), QStringLiteral("Door.arxml"),
                                 QStringLiteral("Window.arxml"), QStringLiteral("Mirror.arxml")};
  return names;
}

inline FormFiles ForeignFormPlainFiles() {
  FormFiles out;
  for (const QString& name : ForeignFormFileNames()) {
    QFile f(QStringLiteral(MR_TEST_DATA "/arxml/foreign/") + name);
    if (f.open(QIODevice::ReadOnly)) out[name] = f.readAll();
  }
  return out;
}

// How the programs take the form.
enum class FormTaken {
  kAsAutosar,  // read, edited and saved in its form
  kRefused,    // every program refuses it, naming the file and the reason, and writes nothing
};

struct ForeignForm {
  QString name;
  std::function<FormFiles(FormFiles)> make;
  FormTaken taken = FormTaken::kAsAutosar;
  QString refusal = {};            // a piece of the reason of a refused form
  QStringList kept = {};           // texts of Door.arxml that an import and its export keep
  bool schemaValid = true;         // the plain files' findings: none (else the file's own, kept)
  bool relativeReferences = false; // references relative to a base
  // Findings of the checker's check of Mirror on what the schema refuses in the form: each the
  // text before its place, and what stands on the line it names in Mirror.arxml.
  std::vector<std::pair<QString, QByteArray>> mirrorFindings = {};
  // What a save makes of a file of the form beyond what the user changed (a file in another
  // encoding than UTF-8 is written in UTF-8, its declaration saying so); null: nothing.
  std::function<QByteArray(QByteArray)> saved = {};
  QByteArray Saved(const QByteArray& expected) const { return saved ? saved(expected) : expected; }
};

namespace forms_detail {

inline FormFiles Each(FormFiles files, const std::function<QByteArray(QByteArray)>& f) {
  for (auto& [name, bytes] : files) bytes = f(bytes);
  return files;
}
inline QByteArray Replaced(QByteArray b, const QByteArray& from, const QByteArray& to) { return b.replace(from, to); }
inline QByteArray ReplacedRe(const QByteArray& b, const QString& re, const std::function<QString(const QRegularExpressionMatch&)>& to) {
  const QString s = QString::fromUtf8(b);
  QString out;
  qsizetype at = 0;
  for (auto it = QRegularExpression(re).globalMatch(s); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += s.mid(at, m.capturedStart() - at) + to(m);
    at = m.capturedEnd();
  }
  return (out + s.mid(at)).toUtf8();
}
inline QByteArray Crlf(const QByteArray& b) { return Replaced(b, "\n", "\r\n"); }
// Every other line ends in CRLF, the others in LF.
inline QByteArray MixedLineEnds(const QByteArray& b) {
  QByteArray out;
  int line = 0;
  for (char c : b) {
    if (c == '\n' && line++ % 2 == 1) out += '\r';
    out += c;
  }
  return out;
}
inline QByteArray Tabs(const QByteArray& b) {
  return ReplacedRe(b, QStringLiteral("(?m)^((?:  )+)"), [](const QRegularExpressionMatch& m) { return QString(m.capturedLength(1) / 2, u'\t'); });
}
// No blank between tags, no line break anywhere (one line).
inline QByteArray Compact(const QByteArray& b) {
  return ReplacedRe(b, QStringLiteral(">\\s+<"), [](const QRegularExpressionMatch&) { return QStringLiteral("><"); }).trimmed();
}
inline QByteArray NamedSchema(const QByteArray& b, std::string_view xsd) {
  return Replaced(b, "AUTOSAR_00044.xsd", QByteArray(xsd.data(), static_cast<qsizetype>(xsd.size())));
}
// Special data nested `depth` deep on one line, in the component's administrative data.
inline QByteArray DeepSpecialData(const QByteArray& b, int depth) {
  QByteArray open, close;
  for (int i = 0; i < depth; ++i) {
    open += "<SDG GID=\"level" + QByteArray::number(i) + "\">";
    close += "</SDG>";
  }
  return Replaced(b, "</SHORT-NAME>\n              <PORTS>",
                  "</SHORT-NAME>\n              <ADMIN-DATA><SDGS>" + open + "<SD GID=\"v\">deep</SD>" + close +
                      "</SDGS></ADMIN-DATA>\n              <PORTS>");
}

}  // namespace forms_detail

// Every form, one row each; the schema locations come from the release list.
inline const std::vector<ForeignForm>& ForeignForms() {
  static const std::vector<ForeignForm> forms = [] {
    using namespace forms_detail;
    auto each = [](std::function<QByteArray(QByteArray)> f) { return [f](FormFiles files) { return Each(std::move(files), f); }; };
    std::vector<ForeignForm> v;
    v.push_back({u"LF"_qs, [](FormFiles f) { return f; }});
    v.push_back({u"CRLF"_qs, each(Crlf)});
    v.push_back({u"mixed CRLF and LF"_qs, each(MixedLineEnds)});
    v.push_back({u"tabs"_qs, each(Tabs)});
    v.push_back({u"tabs and CRLF"_qs, each([](QByteArray b) { return Crlf(Tabs(b)); })});
    v.push_back({u"no final line break"_qs, each([](QByteArray b) { return b.chopped(1); })});
    v.push_back({u"UTF-8 byte-order mark"_qs, each([](QByteArray b) { return "\xEF\xBB\xBF" + b; })});
    v.push_back({u"declaration without encoding"_qs, each([](QByteArray b) { return Replaced(b, " encoding=\"UTF-8\"", ""); })});
    v.push_back({u"declaration with standalone, single quotes"_qs,
                 each([](QByteArray b) { return Replaced(b, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                                         "<?xml version='1.0' encoding='utf-8' standalone='no'?>"); })});
    {
      ForeignForm latin1{u"ISO-8859-1"_qs, each([](QByteArray b) {
                           return Replaced(Replaced(b, "encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\""),
                                           "Speed over ground &amp; its sign", "Geschwindigkeit \xFC" "ber Grund &amp; Vorzeichen");
                         })};
      // Written whole, in UTF-8: an element emptied by the edit takes the empty-element form.
      latin1.saved = [](const QByteArray& b) {
        const QByteArray utf8 = QString::fromLatin1(Replaced(b, "encoding=\"ISO-8859-1\"", "encoding=\"UTF-8\"")).toUtf8();
        return ReplacedRe(utf8, QStringLiteral("<([A-Z-]+)></\\1>"), [](const QRegularExpressionMatch& m) { return u'<' + m.captured(1) + u"/>"_qs; });
      };
      latin1.kept = {u"Geschwindigkeit"_qs};
      v.push_back(latin1);
    }
    v.push_back({u"no declaration"_qs, each([](QByteArray b) { return b.mid(b.indexOf('\n') + 1); })});
    v.push_back({u"comments and processing instructions"_qs, each([](QByteArray b) {
                   b = Replaced(b, "?>\n<AUTOSAR", "?>\n<!-- exported by the supplier's tool -->\n<?supplier-tool build=\"12\"?>\n<AUTOSAR");
                   b = Replaced(b, "<ELEMENTS>\n", "<ELEMENTS>\n            <!-- the elements of this file -->\n");
                   b = Replaced(b, "</SHORT-NAME>\n      <AR-PACKAGES>", "</SHORT-NAME>\n      <?supplier-tool keep?>\n      <AR-PACKAGES>");
                   return Replaced(b, "</AR-PACKAGES>\n</AUTOSAR>", "</AR-PACKAGES>\n  <!-- end of the packages -->\n</AUTOSAR>");
                 }),
                 FormTaken::kAsAutosar, {}, {u"<!-- the elements of this file -->"_qs, u"<?supplier-tool keep?>"_qs}});
    v.push_back({u"CDATA and character references"_qs, each([](QByteArray b) {
                   return Replaced(Replaced(b, "Speed over ground &amp; its sign", "<![CDATA[Speed < 300 & >= 0]]> in &#x20AC;&#160;&amp; &#65;"),
                                   "<SHORT-NAME>Door_Cyclic</SHORT-NAME>",
                                   "<SHORT-NAME>Door_Cyclic</SHORT-NAME>\n                      <DESC><L-2 L=\"FOR-ALL\">"
                                   "<![CDATA[<every> 10 ms]]> &#x20AC; &amp;</L-2></DESC>");
                 }),
                 FormTaken::kAsAutosar, {}, {u"every"_qs}});
    v.push_back({u"attributes in another order, single quotes"_qs, each([](QByteArray b) {
                   b = Replaced(b,
                                "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00044.xsd\">",
                                "<AUTOSAR xsi:schemaLocation='http://autosar.org/schema/r4.0 AUTOSAR_00044.xsd'\n"
                                "  xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xmlns='http://autosar.org/schema/r4.0'>");
                   return ReplacedRe(b, QStringLiteral("DEST=\"([A-Z-]+)\""), [](const QRegularExpressionMatch& m) { return u"DEST='"_qs + m.captured(1) + u"'"_qs; });
                 })});
    v.push_back({u"UUIDs in upper case"_qs, each([](QByteArray b) {
                   return ReplacedRe(b, QStringLiteral("UUID=\"([0-9a-f-]+)\""), [](const QRegularExpressionMatch& m) { return u"UUID=\""_qs + m.captured(1).toUpper() + u'"'; });
                 })});
    v.push_back({u"UUIDs in braces"_qs, each([](QByteArray b) {
                   return ReplacedRe(b, QStringLiteral("UUID=\"([0-9a-f-]+)\""), [](const QRegularExpressionMatch& m) { return u"UUID=\"{"_qs + m.captured(1).toUpper() + u"}\""_qs; });
                 })});
    v.push_back({u"administrative data and special data groups"_qs, each([](QByteArray b) {
                   return Replaced(b, "</SHORT-NAME>\n      <AR-PACKAGES>",
                                   "</SHORT-NAME>\n      <ADMIN-DATA>\n        <SDGS>\n          <SDG GID=\"supplier\">\n"
                                   "            <SD GID=\"version\">1.2</SD>\n            <SDG GID=\"inner\"><SD>x &amp; y</SD></SDG>\n"
                                   "          </SDG>\n        </SDGS>\n      </ADMIN-DATA>\n      <AR-PACKAGES>");
                 }),
                 FormTaken::kAsAutosar, {}, {u"<SD GID=\"version\">1.2</SD>"_qs}});
    v.push_back({u"empty elements as <X /> and <X></X>"_qs, each([](QByteArray b) {
                   return Replaced(b, "<SHORT-NAME>Behavior</SHORT-NAME>\n",
                                   "<SHORT-NAME>Behavior</SHORT-NAME>\n                  <DATA-TYPE-MAPPING-REFS />\n"
                                   "                  <EVENTS></EVENTS>\n");
                 }),
                 FormTaken::kAsAutosar, {}, {u"<DATA-TYPE-MAPPING-REFS"_qs}});
    v.push_back({u"elements of a later release"_qs, each([](QByteArray b) {
                   return Replaced(b, "</PORTS>\n", "</PORTS>\n              <SUPPLIER-FUTURE-PROPS>\n                <FUTURE-MODE>fast</FUTURE-MODE>\n"
                                                    "              </SUPPLIER-FUTURE-PROPS>\n");
                 }),
                 FormTaken::kAsAutosar, {}, {u"<FUTURE-MODE>fast</FUTURE-MODE>"_qs}, false, false,
                 {{u"[warning] 40050: /Shared/Components/Mirror: an element the AUTOSAR schema does not have there"_qs,
                   "<SUPPLIER-FUTURE-PROPS>"}}});
    v.push_back({u"references without DEST"_qs, each([](QByteArray b) {
                   return ReplacedRe(b, QStringLiteral(" DEST=\"[A-Z-]+\""), [](const QRegularExpressionMatch&) { return QString(); });
                 }),
                 FormTaken::kAsAutosar, {}, {}, false, false,
                 {{u"[error]   40057: /Shared/Components/Mirror/Speed-In: an attribute the file's AUTOSAR release does not allow or requires"_qs,
                   "<REQUIRED-INTERFACE-TREF>"}}});
    v.push_back({u"references relative to a base"_qs, each([](QByteArray b) {
                   b = Replaced(b, "<SHORT-NAME>Components</SHORT-NAME>\n",
                                "<SHORT-NAME>Components</SHORT-NAME>\n          <REFERENCE-BASES>\n            <REFERENCE-BASE>\n"
                                "              <SHORT-LABEL>ifs</SHORT-LABEL>\n              <IS-DEFAULT>false</IS-DEFAULT>\n"
                                "              <IS-GLOBAL>false</IS-GLOBAL>\n              <BASE-IS-THIS-PACKAGE>false</BASE-IS-THIS-PACKAGE>\n"
                                "              <PACKAGE-REF DEST=\"AR-PACKAGE\">/Shared/Interfaces</PACKAGE-REF>\n"
                                "            </REFERENCE-BASE>\n          </REFERENCE-BASES>\n");
                   return Replaced(b, "INTERFACE-TREF DEST=\"SENDER-RECEIVER-INTERFACE\">/Shared/Interfaces/SpeedIf<",
                                   "INTERFACE-TREF DEST=\"SENDER-RECEIVER-INTERFACE\" BASE=\"ifs\">SpeedIf<");
                 }),
                 FormTaken::kAsAutosar, {}, {u"BASE=\"ifs\">SpeedIf<"_qs, u"<SHORT-LABEL>ifs</SHORT-LABEL>"_qs}, true, true});
    v.push_back({u"compact, one line"_qs, each(Compact)});
    v.push_back({u"compact, one line of megabytes"_qs, [](FormFiles f) {
                   QByteArray many;
                   for (int i = 0; i < 20000; ++i)
                     many += "<SW-BASE-TYPE UUID=\"8d3f5b21-4c6e-4a7f-9b0c-" + QByteArray::number(i).rightJustified(12, '0') +
                             "\"><SHORT-NAME>Filler" + QByteArray::number(i) +
                             "</SHORT-NAME><CATEGORY>FIXED_LENGTH</CATEGORY><BASE-TYPE-SIZE>8</BASE-TYPE-SIZE></SW-BASE-TYPE>";
                   QByteArray& types = f[u"Types.arxml"_qs];
                   types.insert(types.indexOf("<ELEMENTS>\n") + 11, many);
                   return Each(std::move(f), Compact);
                 }});
    v.push_back({u"special data nested 240 deep"_qs, each([](QByteArray b) { return DeepSpecialData(b, 240); }),
                 FormTaken::kAsAutosar, {}, {u"<SD GID=\"v\">deep</SD>"_qs}});
    v.push_back({u"special data nested 300 deep"_qs, each([](QByteArray b) { return DeepSpecialData(b, 300); }),
                 FormTaken::kRefused, u"elements are nested deeper than 256 levels"_qs});
    v.push_back({u"a namespace prefix"_qs, each([](QByteArray b) {
                   b = ReplacedRe(b, QStringLiteral("<(/?)([A-Z][A-Z0-9-]*)"), [](const QRegularExpressionMatch& m) { return u'<' + m.captured(1) + u"ar:"_qs + m.captured(2); });
                   return Replaced(b, "xmlns=\"", "xmlns:ar=\"");
                 }),
                 FormTaken::kRefused, u"the document element is <ar:AUTOSAR>, not an AUTOSAR root"_qs});
    v.push_back({u"no schema location"_qs,
                 each([](QByteArray b) { return Replaced(b, " xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00044.xsd\"", ""); })});
    for (const mr::xml::arschema::Version& r : mr::xml::arschema::Versions()) {
      const std::string_view xsd = r.xsd;
      v.push_back({u"schema location "_qs + QString::fromUtf8(xsd.data(), static_cast<qsizetype>(xsd.size())),
                   each([xsd](QByteArray b) { return NamedSchema(b, xsd); })});
    }
    return v;
  }();
  return forms;
}

// The forms of ForeignForms() the programs take as `taken` says.
inline std::vector<ForeignForm> ForeignFormsTaken(FormTaken taken) {
  std::vector<ForeignForm> out;
  for (const ForeignForm& f : ForeignForms())
    if (f.taken == taken) out.push_back(f);
  return out;
}

inline void PrintTo(const ForeignForm& f, std::ostream* os) { *os << f.name.toStdString(); }

// A gtest parameter name for each form.
inline std::string ForeignFormId(const ForeignForm& f) {
  std::string out;
  for (QChar c : f.name) out += c.isLetterOrNumber() ? static_cast<char>(c.toLatin1()) : '_';
  return out;
}

// The workspace file W.mcf listing the files (4.3.1), the shared ones as packages.
inline QByteArray ForeignFormWorkspace(const QStringList& files) {
  QByteArray m = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n<MCF ARSCHEMA=\"431\">\n  <NAME>W</NAME>\n";
  for (const QString& f : files)
    m += "  <FILEREF>\n    <ARXML ROOTITEM=\"" +
         QByteArray(f == u"Types.arxml"_qs || f == u"Interfaces.arxml"_qs ? "PACKAGE" : "COMPONENTTYPE") + "\">" + f.toUtf8() +
         "</ARXML>\n  </FILEREF>\n";
  return m + "</MCF>\n";
}

// Writes the files and their workspace file into folder; answers the workspace file's path.
inline QString PutForeignFormWorkspace(const QString& folder, const FormFiles& files) {
  QDir().mkpath(folder);
  QStringList names;
  for (const QString& name : ForeignFormFileNames()) {
    if (!files.count(name)) continue;
    QFile f(QDir(folder).filePath(name));
    if (f.open(QIODevice::WriteOnly)) f.write(files.at(name));
    names << name;
  }
  const QString mcf = QDir(folder).filePath(u"W.mcf"_qs);
  QFile f(mcf);
  if (f.open(QIODevice::WriteOnly)) f.write(ForeignFormWorkspace(names));
  return mcf;
}

// The line (from 1) on which `marker` first stands in bytes.
inline int LineOf(const QByteArray& bytes, const QByteArray& marker) {
  const qsizetype at = bytes.indexOf(marker);
  return at < 0 ? 0 : static_cast<int>(bytes.left(at).count('\n')) + 1;
}

}  // namespace mr::test
