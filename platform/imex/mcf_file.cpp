/*
 * Turns the XML text of a workspace file into an McfFile and back, and converts the paths listed
 * in it between relative and absolute. Reading goes through libxml2 in stages: parse with entity
 * declarations refused, validate against the document type inside the file, then check the values
 * again while copying them into the struct. Writing builds the text by hand in ISO-8859-1 under a
 * document type put together from the same schema list the reader checks against. A change to an
 * element, its order or an allowed value therefore has to be made in the document type, the reader
 * and the writer together.
 */
#include "platform/imex/mcf_file.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/imex/arxml_writer.h"
#include "platform/imex/schemas.h"
#include "platform/xml/file_read.h"

namespace mr::imex {

namespace {

// The ARSCHEMA values of the AUTOSAR 2 and 3 workspaces, which are read in their AUTOSAR 4 form
// only; those of AUTOSAR 4 come from the release list.
const char* const kOlderArSchemas[] = {"21XSDREV0017", "30XSDREV0003", "31XSDREV0004", "314HRL4", "32XSDREV0001", "32XSDREV0002"};

// The document type, less its ARSCHEMA list (between the two parts).
const char kDocTypeHead[] =
    "<!DOCTYPE MCF [\n"
    "<!ELEMENT MCF (NAME, ATTRDEF?, PROFILESETTINGS?, PROJECTASSISTANT?, SETTINGS?, FILEREF*, EXTERNALFILEREF*)?>\n"
    "<!ATTLIST MCF ARSCHEMA (";
// The text begins right after the last ARSCHEMA value. The default named here has to stay in
// kOlderArSchemas, since a default outside its enumeration makes the document type invalid. The
// ROOTITEM list repeats McfRootItemValues and must change with it.
const char kDocTypeTail[] =
    ") \"21XSDREV0017\">\n"
    "<!ELEMENT NAME (#PCDATA)>\n"
    "<!ELEMENT ATTRDEF (#PCDATA)>\n"
    "<!ELEMENT PROFILESETTINGS (#PCDATA)>\n"
    "<!ELEMENT PROJECTASSISTANT (#PCDATA)>\n"
    "<!ELEMENT SETTINGS (EXTSSWCSUPPORT?)>\n"
    "<!ELEMENT EXTSSWCSUPPORT EMPTY>\n"
    "<!ATTLIST EXTSSWCSUPPORT VALUE (true|false) #REQUIRED>\n"
    "<!ELEMENT FILEREF (ARXML, DCB?, ECUC?, GENATTR?)>\n"
    "<!ELEMENT ARXML (#PCDATA)>\n"
    "<!ATTLIST ARXML TYPE CDATA \"\" ROOTITEM (CONSTANT|DATATYPE|PORTINTERFACE|SIGNAL|COMPONENTTYPE|ECUPROJECT|VEHICLEPROJECT|PACKAGE|BLUEPRINT) #REQUIRED>\n"
    "<!ELEMENT DCB (#PCDATA)>\n"
    "<!ELEMENT ECUC (#PCDATA)>\n"
    "<!ELEMENT GENATTR (#PCDATA)>\n"
    "<!ELEMENT EXTERNALFILEREF (PATH)>\n"
    "<!ELEMENT PATH (#PCDATA)>\n"
    "]>\n";

// Lives on the stack of ReadMcfMemory for one parse and is reached from the parser callback
// through the context's _private pointer.
struct ParseState {
  bool entityDeclared = false;
  xmlParserCtxtPtr ctxt = nullptr;
};

// Records the declaration before stopping the parser, because a stopped parse otherwise looks like
// any other malformed file to ReadMcfMemory. Refusing the declaration itself means no entity of
// the file's own can ever be expanded.
void RefuseEntityDecl(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
  auto* c = static_cast<xmlParserCtxtPtr>(ctx);
  if (auto* s = static_cast<ParseState*>(c->_private)) s->entityDeclared = true;
  xmlStopParser(c);
}

// These keep libxml2 from printing to stderr. The library still stores its last error, from which
// ReadMcfMemory takes line, column and message.
void IgnoreError(void*, xmlErrorPtr) {}
void IgnoreGeneric(void*, const char*, ...) {}

// xmlNodeGetContent returns an allocated copy, or null, that the caller must free. Line breaks and
// indentation around the value are trimmed off.
QString Text(xmlNodePtr n) {
  xmlChar* c = xmlNodeGetContent(n);
  const QString s = c ? QString::fromUtf8(reinterpret_cast<const char*>(c)).trimmed() : QString();
  xmlFree(c);
  return s;
}

// A file name as listed: spaces at its ends are part of the name; only text laid out over
// several lines (or with tabs) is the layout's, and is trimmed.
QString FileNameText(xmlNodePtr n) {
  xmlChar* c = xmlNodeGetContent(n);
  QString s = c ? QString::fromUtf8(reinterpret_cast<const char*>(c)) : QString();
  xmlFree(c);
  if (s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\t'))) s = s.trimmed();
  return s;
}

// An element in a namespace never matches, so a default xmlns on the root makes the file fail as
// not being MCF.
bool Is(xmlNodePtr n, const char* name) {
  return n->type == XML_ELEMENT_NODE && !n->ns && xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// The result is an empty string both for a missing and for an empty attribute; `present` tells
// them apart. xmlGetNoNsProp also answers with a default declared in the internal document type,
// so a file with one can yield a value its element does not spell out.
QString Attr(xmlNodePtr n, const char* name, bool* present = nullptr) {
  xmlChar* v = xmlGetNoNsProp(n, reinterpret_cast<const xmlChar*>(name));
  if (present) *present = v != nullptr;
  const QString s = v ? QString::fromUtf8(reinterpret_cast<const char*>(v)) : QString();
  xmlFree(v);
  return s;
}

QString Slashes(const QString& s) {
  QString r = s;
  r.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return r;
}

// Appends ISO-8859-1 bytes, matching the encoding WriteMcf declares: U+00E4 becomes the single
// byte E4, while U+20AC becomes "&#x20AC;". A carriage return is written as a reference because a
// parser would turn it into a line feed; in attributes, line feeds and tabs would likewise come
// back as spaces.
void Escape(QByteArray& out, const QString& s, bool attribute) {
  for (const QChar ch : s) {
    const char16_t c = ch.unicode();
    switch (c) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '"': if (attribute) { out += "&quot;"; continue; } break;
      case '\r': out += "&#13;"; continue;
      case '\n': if (attribute) { out += "&#10;"; continue; } break;
      case '\t': if (attribute) { out += "&#9;"; continue; } break;
      default: break;
    }
    if (c < 0x20 && c != '\n' && c != '\t') continue;  // not representable in XML 1.0
    if (c < 0x100) {
      out += static_cast<char>(c);
    } else if (ch.isHighSurrogate() || ch.isLowSurrogate()) {
      // handled below as one code point
    } else {
      out += "&#x" + QByteArray::number(c, 16).toUpper() + ';';
    }
  }
}

// Escapes with surrogate pairs joined into one character reference.
void EscapeText(QByteArray& out, const QString& s, bool attribute) {
  QString plain;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar ch = s[i];
    if (ch.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
      // The text collected so far must go out before the reference, or the characters would change
      // order.
      Escape(out, plain, attribute);
      plain.clear();
      const char32_t cp = QChar::surrogateToUcs4(ch, s[i + 1]);
      out += "&#x" + QByteArray::number(static_cast<uint>(cp), 16).toUpper() + ';';
      ++i;
    } else if (!ch.isSurrogate()) {
      plain += ch;
    }
  }
  Escape(out, plain, attribute);
}

// The text stands directly between the tags with no layout around it, so spaces at the ends of a
// file name survive being read back by FileNameText.
void Element(QByteArray& out, int depth, const char* tag, const QString& text) {
  out += QByteArray(depth * 2, ' ') + '<' + tag + '>';
  EscapeText(out, text, false);
  out += QByteArray("</") + tag + ">\n";
}

}  // namespace

// Built once, on first use, with the older values first. It feeds both the written document type
// and the check in ReadMcfMemory, so a release added to WorkspaceSchemas is accepted by both.
const QStringList& McfArSchemaValues() {
  static const QStringList v = [] {
    QStringList out;
    for (const char* a : kOlderArSchemas) out << QLatin1String(a);
    for (const SchemaInfo* s : WorkspaceSchemas()) out << QLatin1String(s->arSchema);
    return out;
  }();
  return v;
}

const QStringList& McfRootItemValues() {
  static const QStringList v = {"CONSTANT", "DATATYPE", "PORTINTERFACE", "SIGNAL", "COMPONENTTYPE",
                                "ECUPROJECT", "VEHICLEPROJECT", "PACKAGE", "BLUEPRINT"};
  return v;
}

QByteArray McfDocumentType() {
  static const QByteArray type = QByteArray(kDocTypeHead) + McfArSchemaValues().join(QLatin1Char('|')).toLatin1() + kDocTypeTail;
  return type;
}

// `out` is assigned only on success, so a caller keeps its old content after a failure. `error`
// may be null. `name` is used for messages and as the document's URL; nothing is opened by it
// here.
bool ReadMcfMemory(const QByteArray& bytes, const QString& name, McfFile* out, ReadError* error) {
  auto fail = [&](int line, int column, const QString& message) {
    if (error) *error = ReadError{name, line, column, message};
    return false;
  };
  mr::xml::RefuseExternalEntities();
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) return fail(0, 0, QStringLiteral("out of memory"));
  ParseState state;
  state.ctxt = ctxt;
  // The state and the handlers have to be in place before the parse, since the declarations are
  // reported while it runs.
  ctxt->_private = &state;
  ctxt->sax->entityDecl = RefuseEntityDecl;
  ctxt->sax->serror = IgnoreError;
  ctxt->vctxt.error = IgnoreGeneric;
  ctxt->vctxt.warning = IgnoreGeneric;
  const QByteArray url = name.toUtf8();
  // No network, no external subset, no entity substitution; the internal subset is read.
  xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.constData(), static_cast<int>(bytes.size()), url.constData(), nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  bool ok = false;
  // Tested first, because stopping the parser also leaves the document incomplete and the general
  // branch below would hide the real reason.
  if (state.entityDeclared) {
    fail(xmlSAX2GetLineNumber(ctxt), xmlSAX2GetColumnNumber(ctxt), QStringLiteral("entity declarations are not allowed in workspace files"));
  } else if (!doc || !ctxt->wellFormed) {
    const xmlError* e = xmlCtxtGetLastError(ctxt);
    fail(e ? e->line : 0, e ? e->int2 : 0,
         e && e->message ? QString::fromUtf8(e->message).trimmed() : QStringLiteral("malformed XML"));
  } else if (doc->intSubset && (doc->intSubset->ExternalID || doc->intSubset->SystemID)) {
    // Validating would read the file or fetch the address it names; the file's own text is all
    // a workspace file may be checked against.
    const qsizetype at = bytes.indexOf("<!DOCTYPE");
    fail(at < 0 ? 1 : static_cast<int>(bytes.left(at).count('\n')) + 1, 1,
         QStringLiteral("the document type names an outside DTD (SYSTEM or PUBLIC), which is not read"));
  } else {
    xmlNodePtr root = xmlDocGetRootElement(doc);
    bool valid = true;
    if (doc->intSubset) {
      xmlValidCtxtPtr v = xmlNewValidCtxt();
      if (v) {
        v->error = IgnoreGeneric;
        v->warning = IgnoreGeneric;
        // Clears what an earlier libxml2 call in this thread left behind, so that the message
        // fetched below belongs to this validation.
        xmlResetLastError();
        valid = xmlValidateDocument(v, doc) == 1;
        xmlFreeValidCtxt(v);
      }
      if (!valid) {
        const xmlError* e = xmlGetLastError();
        fail(e ? e->line : 0, e ? e->int2 : 0,
             QStringLiteral("the file does not match its document type: ") +
                 (e && e->message ? QString::fromUtf8(e->message).trimmed() : QString()));
      }
    }
    // A file without a document type skips validation, so the root has to be checked here as well.
    if (valid && (!root || !Is(root, "MCF"))) {
      fail(root ? static_cast<int>(xmlGetLineNo(root)) : 1, 1,
           QStringLiteral("the document element is <%1>, not MCF").arg(root ? QString::fromUtf8(reinterpret_cast<const char*>(root->name)) : QString()));
      valid = false;
    }
    McfFile m;
    if (valid) {
      bool present = false;
      const QString schema = Attr(root, "ARSCHEMA", &present);
      // Without the attribute and without a declared default, the schema McfFile starts with is
      // kept and checked below.
      if (present) m.arSchema = schema;
      // The enumerated values hold for files without a document type too, so that every file
      // read can be written back valid.
      if (!McfArSchemaValues().contains(m.arSchema)) {
        fail(static_cast<int>(xmlGetLineNo(root)), 1, QStringLiteral("ARSCHEMA \"%1\" is not a known schema value").arg(m.arSchema));
        valid = false;
      }
      // Records whether the file had child elements. WriteMcf does not look at it and decides from
      // the fields instead.
      m.empty = xmlFirstElementChild(root) == nullptr;
      // The walk goes on after a failed check, but its result is then discarded. The tests of
      // `valid` inside it keep the first error from being overwritten by a later one.
      for (xmlNodePtr c = root->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (Is(c, "NAME")) m.name = Text(c);
        else if (Is(c, "ATTRDEF")) m.attrDef = Slashes(Text(c));
        else if (Is(c, "PROFILESETTINGS")) m.profileSettings = Slashes(Text(c));
        else if (Is(c, "PROJECTASSISTANT")) m.projectAssistant = Slashes(Text(c));
        else if (Is(c, "SETTINGS")) {
          // The field stays unset when the element is missing, which lets WriteMcf tell "not
          // stated" from false and leave SETTINGS out.
          for (xmlNodePtr s = c->children; s; s = s->next)
            if (Is(s, "EXTSSWCSUPPORT")) m.extSwcSupport = Attr(s, "VALUE") == QLatin1String("true");
        } else if (Is(c, "FILEREF")) {
          McfFileRef r;
          // When an element occurs twice, the later one wins.
          for (xmlNodePtr f = c->children; f; f = f->next) {
            if (Is(f, "ARXML")) {
              r.arxml = Slashes(FileNameText(f));
              if (r.arxml.trimmed().isEmpty() && valid) {
                // Skipping it would let a removal of unused elements delete what only that
                // file's elements use.
                fail(static_cast<int>(xmlGetLineNo(f)), 1, QStringLiteral("a FILEREF names no AUTOSAR XML file (ARXML is empty)"));
                valid = false;
              }
              bool has = false;
              const QString t = Attr(f, "TYPE", &has);
              if (has) r.type = t;
              // From here `has` speaks of ROOTITEM, no longer of TYPE. A missing ROOTITEM passes
              // and leaves the default of McfFileRef.
              const QString ri = Attr(f, "ROOTITEM", &has);
              if (has) r.rootItem = ri;
              if (has && !McfRootItemValues().contains(ri) && valid) {
                fail(static_cast<int>(xmlGetLineNo(f)), 1, QStringLiteral("ROOTITEM \"%1\" is not one of %2").arg(ri, McfRootItemValues().join(QStringLiteral(", "))));
                valid = false;
              }
            } else if (Is(f, "DCB")) r.dcb = Slashes(Text(f));
            else if (Is(f, "ECUC")) r.ecuc = Slashes(Text(f));
            else if (Is(f, "GENATTR")) r.genAttr = Slashes(Text(f));
          }
          if (!r.arxml.isEmpty()) m.fileRefs.push_back(r);
        } else if (Is(c, "EXTERNALFILEREF")) {
          for (xmlNodePtr p = c->children; p; p = p->next)
            if (Is(p, "PATH") && !Text(p).isEmpty()) m.externalFiles << Slashes(Text(p));
        }
      }
      if (valid) {
        *out = std::move(m);
        ok = true;
      }
    }
  }
  // The branches above report through `fail` without returning, so that every path gets here and
  // frees both; a return added among them would leak.
  if (doc) xmlFreeDoc(doc);
  xmlFreeParserCtxt(ctxt);
  return ok;
}

bool ReadMcfFile(const QString& path, McfFile* out, ReadError* error) {
  QByteArray bytes;
  QString why;
  if (!mr::xml::ReadRegularFile(path, mr::xml::kMaxSmallFileSize, &bytes, &why)) {
    if (error) *error = ReadError{path, 0, 0, why};
    return false;
  }
  return ReadMcfMemory(bytes, path, out, error);
}

// The elements follow the order of the content models in the document type, since ReadMcfMemory
// validates against it. arSchema is written as given, so it must be one of McfArSchemaValues for
// the file to be read again.
QByteArray WriteMcf(const McfFile& m) {
  QByteArray out = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n";
  out += McfDocumentType();
  out += "<MCF ARSCHEMA=\"";
  EscapeText(out, m.arSchema, true);
  out += '"';
  const bool empty = m.name.isEmpty() && m.attrDef.isEmpty() && m.profileSettings.isEmpty() &&
                     m.projectAssistant.isEmpty() && !m.extSwcSupport && m.fileRefs.empty() && m.externalFiles.isEmpty();
  if (empty) return out + "/>\n";
  out += ">\n";
  // Written even when the name is empty: the document type demands NAME as soon as MCF has any
  // content.
  Element(out, 1, "NAME", m.name);
  if (!m.attrDef.isEmpty()) Element(out, 1, "ATTRDEF", Slashes(m.attrDef));
  if (!m.profileSettings.isEmpty()) Element(out, 1, "PROFILESETTINGS", Slashes(m.profileSettings));
  if (!m.projectAssistant.isEmpty()) Element(out, 1, "PROJECTASSISTANT", Slashes(m.projectAssistant));
  if (m.extSwcSupport)
    out += QByteArray("  <SETTINGS>\n    <EXTSSWCSUPPORT VALUE=\"") + (*m.extSwcSupport ? "true" : "false") + "\"/>\n  </SETTINGS>\n";
  for (const McfFileRef& r : m.fileRefs) {
    out += "  <FILEREF>\n    <ARXML";
    if (!r.type.isEmpty()) {
      out += " TYPE=\"";
      EscapeText(out, r.type, true);
      out += '"';
    }
    out += " ROOTITEM=\"";
    // ROOTITEM is a required attribute with fixed values, so an unset one is written as PACKAGE.
    EscapeText(out, r.rootItem.isEmpty() ? QStringLiteral("PACKAGE") : r.rootItem, true);
    out += "\">";
    EscapeText(out, Slashes(r.arxml), false);
    out += "</ARXML>\n";
    if (!r.dcb.isEmpty()) Element(out, 2, "DCB", Slashes(r.dcb));
    if (!r.ecuc.isEmpty()) Element(out, 2, "ECUC", Slashes(r.ecuc));
    if (!r.genAttr.isEmpty()) Element(out, 2, "GENATTR", Slashes(r.genAttr));
    out += "  </FILEREF>\n";
  }
  for (const QString& p : m.externalFiles) {
    out += "  <EXTERNALFILEREF>\n";
    Element(out, 2, "PATH", Slashes(p));
    out += "  </EXTERNALFILEREF>\n";
  }
  out += "</MCF>\n";
  return out;
}

// The whole text is built in memory before the file is touched; success and error text come from
// WriteFileAtomically.
bool SaveMcfFile(const McfFile& mcf, const QString& path, QString* error) {
  const QByteArray bytes = WriteMcf(mcf);
  return WriteFileAtomically(path, bytes.constData(), static_cast<std::size_t>(bytes.size()), error);
}

// With the workspace "/proj/sub/a.mcf", the text "..\x.arxml" becomes "/proj/x.arxml". Trimming
// follows the rule of FileNameText, so a plain name keeps its end spaces. Blank text gives an
// empty result, not the workspace's folder.
QString ResolveMcfPath(const QString& mcfPath, const QString& text) {
  const QString t = Slashes(text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\t')) ? text.trimmed() : text);
  if (t.trimmed().isEmpty()) return QString();
  if (QDir::isAbsolutePath(t)) return QDir::cleanPath(t);
  return QDir::cleanPath(QFileInfo(mcfPath).absoluteDir().filePath(t));
}

// The reverse of ResolveMcfPath: "/proj/x.arxml" seen from "/proj/sub/a.mcf" gives "../x.arxml".
// On Windows a file on another drive keeps its absolute path, which ResolveMcfPath accepts too.
QString RelativeMcfPath(const QString& mcfPath, const QString& absolute) {
  return QFileInfo(mcfPath).absoluteDir().relativeFilePath(absolute);
}

}  // namespace mr::imex
