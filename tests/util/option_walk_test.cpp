// The one command-line walk under the grammars the programs give it: which tokens are options and
// which values each takes.
#include <gtest/gtest.h>

#include "util/option_walk.h"

namespace {

using mr::cli::Takes;

// Rows that name no Takes value accept the next token unless it is empty or itself an option.
// kNextOrPath also accepts a token such as /s, so -m /s gives m=/s, while -d /s gives two options,
// d and s.
constexpr mr::cli::OptionRow kConsoleRows[] = {{"d"}, {"s"}, {"m", Takes::kNextOrPath}, {"er"}};
// kNext claims the next token even when it reads as an option, so -d -h gives d=-h and no h.
constexpr mr::cli::OptionRow kImporterRows[] = {{"d", Takes::kNext}, {"h", Takes::kNothing}};
// The third field is the number of values: -o xml r.xml fills both, while -o xml alone keeps xml
// and is marked as short.
constexpr mr::cli::OptionRow kCheckerRows[] = {{"d", Takes::kNext}, {"o", Takes::kNext, 2}};

// With the default switches a dash makes any name an option, but a slash only a name of the table:
// -D x gives D=x, while /D x stays two values.
mr::cli::Grammar ConsoleWalkGrammar() {
  mr::cli::Grammar g;
  g.options = kConsoleRows;
  return g;
}
mr::cli::Grammar ImporterWalkGrammar() {
  mr::cli::Grammar g;
  g.options = kImporterRows;
  g.dashForAnyName = false;
  // --d is read as d, but --x stays a value because x is not in the table.
  g.doubleDashForTableNames = true;
  return g;
}
mr::cli::Grammar CheckerWalkGrammar() {
  mr::cli::Grammar g;
  g.options = kCheckerRows;
  g.dashForAnyName = false;
  g.slashForTableNames = false;
  return g;
}

// A token as "name=value|value" for an option ("!" after it when values are missing), or "'text'"
// for a value on its own.
QString Written(const std::vector<mr::cli::Token>& tokens) {
  QStringList out;
  // An option that may go without a value prints as s= and one left short as d=!, which keeps the
  // two apart. A lone dash has an empty name and prints as a bare equals sign.
  for (const mr::cli::Token& t : tokens)
    out << (t.option ? t.name + u'=' + t.values.join(u'|') + (t.missingValues ? u"!"_qs : QString())
                     : u'\'' + t.text + u'\'');
  return out.join(u' ');
}

struct WalkCase {
  const char* name;
  mr::cli::Grammar (*grammar)();
  QStringList args;
  const char* walked;
};

TEST(OptionWalk, TheProgramsGrammars) {
  const WalkCase cases[] = {
      // The console tools.
      {"a flag takes the next token", ConsoleWalkGrammar, {"-s", "file.mcf"}, "s=file.mcf"},
      {"but not an option", ConsoleWalkGrammar, {"-s", "-er"}, "s= er="},
      {"nor an empty token", ConsoleWalkGrammar, {"-s", "", "x"}, "s= '' 'x'"},
      {"slash for a name of the table", ConsoleWalkGrammar, {"/d", "w.mcf"}, "d=w.mcf"},
      {"slash before another name is a value", ConsoleWalkGrammar, {"/tmp/x"}, "'/tmp/x'"},
      {"an unknown dash name is an option with its value", ConsoleWalkGrammar, {"-D", "x", "-s"}, "D=x s="},
      {"names are case-sensitive", ConsoleWalkGrammar, {"/D", "x"}, "'/D' 'x'"},
      {"a package path for -m", ConsoleWalkGrammar, {"-m", "/s"}, "m=/s"},
      {"an option-like value for another option", ConsoleWalkGrammar, {"-d", "/s"}, "d= s="},
      {"a lone dash", ConsoleWalkGrammar, {"-"}, "="},
      {"the last option takes nothing", ConsoleWalkGrammar, {"-d"}, "d="},
      // The importer.
      {"a value option takes the next token whatever it is", ImporterWalkGrammar, {"-d", "-h"}, "d=-h"},
      {"double dash", ImporterWalkGrammar, {"--d", "a", "--h"}, "d=a h="},
      {"an unknown name is no option", ImporterWalkGrammar, {"-x", "--x"}, "'-x' '--x'"},
      {"a missing value", ImporterWalkGrammar, {"/d"}, "d=!"},
      // The outside checker.
      {"two values", CheckerWalkGrammar, {"-o", "xml", "r.xml", "-d", "f"}, "o=xml|r.xml d=f"},
      {"one of two missing", CheckerWalkGrammar, {"-o", "xml"}, "o=xml!"},
      {"no slash form", CheckerWalkGrammar, {"/d", "f"}, "'/d' 'f'"},
  };
  for (const WalkCase& c : cases) {
    // Names the failing row, since all rows share one assertion.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Written(mr::cli::WalkOptions(c.args, c.grammar())), QString::fromUtf8(c.walked));
  }
}

}  // namespace
