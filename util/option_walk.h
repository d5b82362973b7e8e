#pragma once
// One walk over the command line for the programs whose options are names with values: which
// token is an option, and which tokens after it are its values. Each program gives its options as
// a table and its grammar as a few switches; what an option means, and each refusal's text, stays
// with the program. The grammars differ where the programs' users rely on it:
// - the console tools take "-name" for any name (an unknown one is skipped with its value) and
//   "/name" for the names of their table, so "/home/u/ws.mcf" stays a path; every option, flags
//   too, takes the next token as its value unless that is empty or an option;
// - the importer takes "-name", "/name" and "--name" for the names of its table only, and a
//   value option takes the next token whatever it is;
// - the outside checker takes "-name" exactly, one option two values.
// - the design program (app/command_line.h) takes "-name" for any name and "/name" for its own
//   flag words (case-sensitive) and the framework's (any case, one a prefix); which tokens are
//   its values it decides itself, as each flag collects the values after it.
#include <QString>
#include <QStringList>
#include <span>
#include <vector>

namespace mr::cli {

// What an option takes after it.
enum class Takes {
  kNothing,           // a flag alone
  kNextUnlessOption,  // the next token, unless it is empty or an option
  kNextOrPath,        // the same, and also a next token beginning "/" (a package path)
  kNext,              // the next `count` tokens, whatever they are; refused when they are missing
};

struct OptionRow {
  const char* name;
  Takes takes = Takes::kNextUnlessOption;
  int count = 1;  // the tokens a kNext option takes
  Qt::CaseSensitivity names = Qt::CaseSensitive;
  bool prefix = false;  // the name begins with this one
};

struct Grammar {
  std::span<const OptionRow> options;
  bool dashForAnyName = true;        // "-x" is an option for any x; else only for the table's names
  bool slashForTableNames = true;    // "/x" is an option for the table's names
  bool doubleDashForTableNames = false;  // "--x" is an option for the table's names
  Takes unknownTakes = Takes::kNextUnlessOption;  // what an option outside the table takes
};

struct Token {
  bool option = false;  // else a value with no option before it (`text`)
  QString text;         // the token as given
  QString name;         // the option's name, its prefix removed
  const OptionRow* row = nullptr;  // its row; null for a name outside the table
  QStringList values;   // what it took
  bool missingValues = false;  // a kNext option with fewer tokens after it than it takes
};

// The row of a name, or null.
const OptionRow* FindOption(const Grammar& grammar, const QString& name);
// The option name a token introduces, its prefix removed; null when the token is no option.
bool OptionName(const Grammar& grammar, const QString& token, QString* name);
// The tokens of args, in order.
std::vector<Token> WalkOptions(const QStringList& args, const Grammar& grammar);

}  // namespace mr::cli
