/*
 * Turns the built-in table text into a hash from id to text and answers look-ups from it. The text
 * is parsed on the first call that reaches ProgramStrings, either a look-up that the table in
 * front does not answer or a request for the faults, and the result is kept from then on. Faults
 * are collected beside the texts instead of stopping the parse, so a bad line costs only itself.
 */
#include "util/string_resources.h"

#include <string_view>

// The text of resources/strings/program_strings.txt, generated into the build.
extern const char kProgramStringTableText[];
extern const unsigned kProgramStringTableSize;

namespace {

// Not owned: the table must stay alive until another pointer or null is set.
const QHash<int, QString>* g_programTable = nullptr;

struct LoadedStringTable {
  QHash<int, QString> texts;
  VStringTableFaults faults;
};

const LoadedStringTable& ProgramStrings() {
  static const LoadedStringTable table = [] {
    LoadedStringTable t;
    t.texts = ParseStringTable(QByteArrayView(kProgramStringTableText, kProgramStringTableSize), &t.faults);
    return t;
  }();
  return table;
}

// "\n", "\t", "\r" and "\\" of a table line; any other backslash stays as it is.
QString UnescapeStringTableText(QByteArrayView raw) {
  QByteArray out;
  out.reserve(raw.size());
  for (qsizetype i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c != '\\' || i + 1 == raw.size()) {
      out += c;
      continue;
    }
    switch (raw[i + 1]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      // This continue belongs to the for loop and skips the ++i below, so the character after an
      // unknown escape is read next as itself: "\q" stays "\q".
      default: out += c; continue;
    }
    ++i;
  }
  return QString::fromUtf8(out);
}

}  // namespace

QHash<int, QString> ParseStringTable(QByteArrayView text, VStringTableFaults* faults) {
  QHash<int, QString> texts;
  int lineNumber = 0;
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = text.indexOf('\n', start);
    if (end < 0) end = text.size();
    QByteArrayView line = text.sliced(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty() || line.startsWith('#')) continue;
    const qsizetype tab = line.indexOf('\t');
    // Rejects a missing tab (-1) as well as an empty id (0). A tab at the line's end is accepted
    // and gives an empty text.
    bool ok = tab > 0;
    const int id = ok ? line.first(tab).toInt(&ok) : 0;
    if (!ok) {
      if (faults) faults->badLines.push_back(lineNumber);
      continue;
    }
    const QString value = UnescapeStringTableText(line.sliced(tab + 1));
    const auto it = texts.constFind(id);
    if (it == texts.constEnd())
      texts.insert(id, value);
    else if (faults)
      faults->conflicts.push_back({id, *it, value});
  }
  return texts;
}

VStringTableFaults StringTableFaults() { return ProgramStrings().faults; }

QString LoadResourceString(int id) {
  if (g_programTable) {
    const auto it = g_programTable->constFind(id);
    if (it != g_programTable->constEnd()) return *it;
  }
  return ProgramStrings().texts.value(id);
}

void SetProgramStringTable(const QHash<int, QString>* table) { g_programTable = table; }
