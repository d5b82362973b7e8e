#include "util/option_walk.h"

namespace mr::cli {

const OptionRow* FindOption(const Grammar& grammar, const QString& name) {
  for (const OptionRow& row : grammar.options) {
    const QLatin1String rowName(row.name);
    if (row.prefix ? name.startsWith(rowName, row.names) : name.compare(rowName, row.names) == 0) return &row;
  }
  return nullptr;
}

bool OptionName(const Grammar& grammar, const QString& token, QString* name) {
  auto known = [&](const QString& n) { return FindOption(grammar, n) != nullptr; };
  if (grammar.doubleDashForTableNames && token.startsWith(QLatin1String("--")) && known(token.mid(2))) {
    *name = token.mid(2);
    return true;
  }
  if (token.startsWith(u'-') && (grammar.dashForAnyName || known(token.mid(1)))) {
    *name = token.mid(1);
    return true;
  }
  if (grammar.slashForTableNames && token.startsWith(u'/') && known(token.mid(1))) {
    *name = token.mid(1);
    return true;
  }
  return false;
}

std::vector<Token> WalkOptions(const QStringList& args, const Grammar& grammar) {
  std::vector<Token> tokens;
  QString unused;
  auto isOption = [&](const QString& t) { return OptionName(grammar, t, &unused); };
  for (qsizetype i = 0; i < args.size(); ++i) {
    Token t;
    t.text = args[i];
    t.option = OptionName(grammar, t.text, &t.name);
    if (t.option) {
      t.row = FindOption(grammar, t.name);
      const Takes takes = t.row ? t.row->takes : grammar.unknownTakes;
      if (takes == Takes::kNext) {
        const int count = t.row ? t.row->count : 1;
        for (int k = 0; k < count && i + 1 < args.size(); ++k) t.values << args[++i];
        t.missingValues = t.values.size() < count;
      } else if (takes != Takes::kNothing && i + 1 < args.size()) {
        const QString& next = args[i + 1];
        const bool path = takes == Takes::kNextOrPath && next.startsWith(u'/');
        if (!next.isEmpty() && (!isOption(next) || path)) t.values << args[++i];
      }
    }
    tokens.push_back(std::move(t));
  }
  return tokens;
}

}  // namespace mr::cli
