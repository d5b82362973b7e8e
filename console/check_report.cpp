/*
 * Reads a check report from XML into a list of messages plus a few header texts. The loader takes
 * the results in document order and passes the level and id texts of each to the two parsers,
 * which write to the record only on success, so a text they reject leaves the default of -1.
 */
#include "console/check_report.h"

#include <charconv>

#include "console/console_paths.h"
#include "console/console_xml.h"

using namespace console_xml;

bool ParseMessageLevel(GeneratorMessage& message, const QString& text) {
  if (text == u"Error"_qs) message.level = 0;
  else if (text == u"Warning"_qs) message.level = 1;
  else if (text == u"Info"_qs) message.level = 2;
  else return false;
  return true;
}

bool ParseMessageId(GeneratorMessage& message, const QString& text) {
  // The length must be exactly five characters, sign included: "00042" gives 42 and "+0042" gives
  // 42 too, while "42" is refused.
  if (text.size() != 5) return false;
  const QByteArray bytes = text.toLatin1();
  const char* b = bytes.constData();
  const char* e = b + bytes.size();
  if (b != e && *b == '+') ++b;  // from_chars takes "-" but not "+"
  int value = 0;
  const auto res = std::from_chars(b, e, value, 10);
  if (res.ec != std::errc()) return false;
  message.id = value;
  return true;
}

HRESULT VWorkspaceCheckReport::Load(const QString& path) {
  // Cleared before the first check, so no early return leaves messages from a previous load.
  messages.clear();
  if (path.isEmpty()) return E_INVALIDARG;
  if (!IsExistingFile(path)) return S_OK;
  Document doc = ParseFile(path);
  if (!doc) return S_FALSE;
  _xmlNode* root = RootElement(doc.get());
  if (QualifiedName(root) != u"WorkspaceCheckReport"_qs) return S_FALSE;
  if (_xmlNode* n = FindChildElement(root, u"Workspace"_qs)) workspace = Text(n);
  if (_xmlNode* n = FindChildElement(root, u"Tool"_qs)) tool = Text(n);
  if (_xmlNode* n = FindChildElement(root, u"Timestamp"_qs)) timeStamp = Text(n);
  _xmlNode* results = FindChildElement(root, u"ExecutionResults"_qs);
  if (!results) return S_FALSE;
  for (_xmlNode* r = FindChildElement(results, u"CheckExecutionResult"_qs); r; r = NextSibling(r)) {
    if (!IsElement(r)) continue;
    static const char16_t* const names[] = {u"Level", u"Id", u"Message", u"Description", u"Help"};
    QString texts[5];
    bool complete = true;
    for (int i = 0; i < 5 && complete; ++i) {
      _xmlNode* c = FindChildElement(r, QString::fromUtf16(names[i]));
      if (!c) complete = false;
      else texts[i] = Text(c);
    }
    // A result that lacks one of the five texts is dropped without changing the return value;
    // "File" below is optional.
    if (!complete) continue;
    GeneratorMessage m;
    // The answers of both parsers are ignored on purpose of keeping the message: an unknown level
    // still yields an entry, with level -1.
    ParseMessageLevel(m, texts[0]);
    ParseMessageId(m, texts[1]);
    m.message = texts[2];
    m.description = texts[3];
    m.help = texts[4];
    if (_xmlNode* f = FindChildElement(r, u"File"_qs)) m.file = Text(f);
    messages.append(m);
  }
  return S_OK;
}
