// The rules of an evaluated variant set (docs/model-service-rules.md, "Evaluated variant sets"):
// each predefined variant the set names must give its post-build criteria one value each, from
// what the criteria take, the same criteria as the other variants, and differ from them.
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>

#include <QStringList>
#include <QVariant>

#include "platform/objsrv/check.h"
#include "platform/model_service/model_service_impl.h"

namespace mr::objsrv {

namespace {

// The containers are looked up by these names in the document tree, so a name that does not match
// the file's element reads as a container without references.
constexpr char kVsEvaluatedVariants[] = "EVALUATED-VARIANT-REFS";
constexpr char kVsIncludedVariants[] = "INCLUDED-VARIANT-REFS";
constexpr char kVsValueSets[] = "POST-BUILD-VARIANT-CRITERION-VALUE-SET-REFS";
constexpr char kVsSystemConstantSets[] = "SW-SYSTEMCONSTANT-VALUE-SET-REFS";

// An AUTOSAR integer: decimal, "0x" hexadecimal, "0b" binary or octal with a leading 0.
std::optional<qlonglong> VsInteger(const QString& text) {
  QString t = text.trimmed();
  bool negative = false;
  // The sign comes off first so that the prefix test below sees the digits: "-0b101" becomes
  // "0b101", is read as 5 and returned as -5.
  if (t.startsWith(u'-') || t.startsWith(u'+')) {
    negative = t.startsWith(u'-');
    t = t.mid(1);
  }
  bool ok = false;
  qlonglong v = 0;
  // Base 0 lets Qt take the base from the prefix: "0x1F" gives 31, "017" gives 15 and "17" gives
  // 17, while "08" is refused because 8 is no octal digit.
  if (t.startsWith(QLatin1String("0b"), Qt::CaseInsensitive)) v = t.mid(2).toLongLong(&ok, 2);
  else v = t.toLongLong(&ok, 0);
  if (!ok || t.isEmpty()) return std::nullopt;
  return negative ? -v : v;
}

struct VsValue {
  std::uint32_t criterion;
  QString text;  // as written, trimmed
  std::optional<qlonglong> number;
  // Two spellings of one number are the same value, such as "0x10" and "16". If either side has no
  // number the written texts decide, so two empty values of one criterion are equal too.
  bool operator==(const VsValue& o) const {
    return criterion == o.criterion && (number && o.number ? *number == *o.number : text == o.text);
  }
};

struct VsVariant {
  std::uint32_t elem;
  std::vector<VsValue> values;        // in the order found, with those of the included variants
  QStringList systemConstantSets;     // the references as written, sorted
};

// Evaluates one variant set. Run lists the variants the set names, has Collect gather the values
// of each, judges each variant alone and then compares them with one another. Results pile up in
// the members, so an instance is meant for a single Run, and the model must outlive it because m_
// refers into it.
class VsEvaluation {
 public:
  VsEvaluation(Model* model, std::uint32_t set)
      : m_(model->impl()), rules_{model, ServiceStateOf(model->impl())}, set_(set) {}

  // The resolved targets of the references in the container below e, in order; empty entries
  // are left out (the catalogue reports them).
  std::vector<std::uint32_t> Targets(std::uint32_t e, std::string_view container, bool* any = nullptr) const {
    std::vector<std::uint32_t> out;
    const xml::DocTree& t = m_.Tree(m_.E(e).doc);
    const xml::NodeId refs = t.Descend(m_.E(e).node, container);
    if (refs == xml::kNoNode) return out;
    for (xml::NodeId n : t.ChildElements(refs)) {
      // Set for a reference that does not resolve as well, which lets Run tell a set that names
      // nothing from one whose references lead nowhere. It is not cleared here, so the caller
      // starts it at false.
      if (any) *any = true;
      const std::uint32_t r = m_.RefAt(m_.E(e).doc, n);
      const std::uint32_t target = r == kNoElem ? kNoElem : m_.R(r).target;
      if (target != kNoElem && m_.Alive(target)) out.push_back(target);
    }
    return out;
  }

  QString Text(std::uint32_t e, Prop p) const {
    QVariant v;
    return m_.GetProp(e, p, &v) == S_OK ? v.toString().trimmed() : QString();
  }

  // The variant's values and those of the variants it includes; a cycle among the included
  // variants is recorded once (by its members) and not followed round again.
  void Collect(std::uint32_t v, std::vector<std::uint32_t>& stack, std::unordered_set<std::uint32_t>& visited,
               VsVariant& into) {
    // This test has to come before the one on visited: a variant on the stack is also in visited,
    // so the other order would return without recording the cycle. With A including B, B including
    // C and C including B, the stack is A, B, C when B comes up again, and the cycle is B, C
    // without A.
    if (const auto at = std::find(stack.begin(), stack.end(), v); at != stack.end()) {
      std::vector<std::uint32_t> cycle(at, stack.end());
      // Compared as a set, the cycle B, C is the same as C, B, which is how it looks when a later
      // variant of the set enters it at C.
      std::set<std::uint32_t> members(cycle.begin(), cycle.end());
      if (cyclesSeen_.insert(members).second) cycles_.push_back(cycle);
      return;
    }
    // A variant reached over two paths gives its values once. The entry stays after the stack is
    // popped, whereas the stack holds just the current path.
    if (!visited.insert(v).second) return;
    stack.push_back(v);
    parts_.insert(v);
    for (std::uint32_t valueSet : Targets(v, kVsValueSets)) {
      parts_.insert(valueSet);
      std::vector<std::uint32_t> values;
      m_.ModelChildren(valueSet, kind::kPostBuildVariantCriterionValue, &values);
      for (std::uint32_t value : values) {
        const std::uint32_t criterion = rules_.RefOf(value, Prop::VariantCriterion);
        if (criterion == kNoElem) continue;
        parts_.insert(criterion);
        // As written: the property reads the text as a number.
        const xml::DocTree& vt = m_.Tree(m_.E(value).doc);
        const xml::NodeId vn = vt.Descend(m_.E(value).node, "VALUE");
        const QString text = vn == xml::kNoNode ? QString() : vt.ElementQText(vn).trimmed();
        into.values.push_back({criterion, text, VsInteger(text)});
      }
    }
    const xml::DocTree& t = m_.Tree(m_.E(v).doc);
    // Kept as text and not resolved, so a reference without a target still tells two variants
    // apart in Alike.
    if (const xml::NodeId refs = t.Descend(m_.E(v).node, kVsSystemConstantSets); refs != xml::kNoNode)
      for (xml::NodeId n : t.ChildElements(refs)) into.systemConstantSets << t.ElementQText(n).trimmed();
    for (std::uint32_t included : Targets(v, kVsIncludedVariants)) Collect(included, stack, visited, into);
    stack.pop_back();
  }

  void Run() {
    bool any = false;
    const std::vector<std::uint32_t> named = Targets(set_, kVsEvaluatedVariants, &any);
    if (!any) Add(kCheckVariantSetEmpty, {});
    std::vector<std::uint32_t> repeated;
    for (std::uint32_t v : named) {
      if (m_.E(v).kind != kind::kPredefinedVariant) continue;
      // A variant named three times is evaluated once and reported once as repeated. Keeping
      // order_ free of duplicates also stops the pairwise comparison below from finding a variant
      // alike to itself.
      if (std::find(order_.begin(), order_.end(), v) == order_.end()) order_.push_back(v);
      else if (std::count(named.begin(), named.end(), v) > 1 &&
               std::find(repeated.begin(), repeated.end(), v) == repeated.end())
        repeated.push_back(v);
    }
    for (std::uint32_t v : repeated) Add(kCheckVariantSetRepeated, m_.Path(v));
    std::vector<VsVariant> variants;
    for (std::uint32_t v : order_) {
      VsVariant one{v, {}, {}};
      std::vector<std::uint32_t> stack;
      std::unordered_set<std::uint32_t> visited;
      // cycles_ grows over the whole set, so the loop below starts here to report just the cycles
      // this variant added.
      const std::size_t before = cycles_.size();
      Collect(v, stack, visited, one);
      one.systemConstantSets.sort();
      for (std::size_t c = before; c < cycles_.size(); ++c) {
        QStringList chain;
        for (std::uint32_t x : cycles_[c]) chain << m_.Name(x);
        // The first member is repeated at the end to close the chain, as in "B -> C -> B.".
        chain << m_.Name(cycles_[c].front());
        Add(kCheckVariantIncludesItself, m_.Path(cycles_[c].front()), chain.join(QStringLiteral(" -> ")) + u'.');
      }
      JudgeValues(one);
      variants.push_back(std::move(one));
    }
    // The criteria the set's variants give values, in the order they are first met.
    std::vector<std::uint32_t> criteria;
    // This needs the values of the whole set, hence a second pass after the loop above. If one
    // variant values X and Y and another just X, the second is reported for Y; a criterion that no
    // variant values goes unmentioned.
    for (const VsVariant& v : variants)
      for (const VsValue& x : v.values)
        if (std::find(criteria.begin(), criteria.end(), x.criterion) == criteria.end()) criteria.push_back(x.criterion);
    for (const VsVariant& v : variants) {
      QStringList missing;
      for (std::uint32_t c : criteria)
        if (std::none_of(v.values.begin(), v.values.end(), [c](const VsValue& x) { return x.criterion == c; }))
          missing << m_.Name(c);
      if (!missing.isEmpty()) Add(kCheckVariantCriterionUnvalued, m_.Path(v.elem), missing.join(QStringLiteral(", ")) + u'.');
    }
    for (std::size_t i = 0; i < variants.size(); ++i)
      for (std::size_t j = i + 1; j < variants.size(); ++j)
        if (Alike(variants[i], variants[j]))
          Add(kCheckVariantsAlike, m_.Path(variants[i].elem) + QStringLiteral(", ") + m_.Path(variants[j].elem));
  }

  std::vector<VariantSetFinding> findings;
  // The variants reached, their value sets and the criteria valued, filled by Collect as it goes.
  std::set<std::uint32_t> parts_;

 private:
  void Add(int number, const QString& detail, const QString& more = {}) { findings.push_back({number, detail, more}); }

  // The ranges the criterion's compu method spans; nothing when it takes any integer.
  std::optional<std::vector<std::pair<double, double>>> Ranges(std::uint32_t criterion) const {
    const std::uint32_t compu = rules_.RefOf(criterion, Prop::CompuMethod);
    if (compu == kNoElem) return std::nullopt;
    std::vector<std::uint32_t> sub;
    m_.Subtree(compu, &sub);
    std::vector<std::pair<double, double>> out;
    for (std::uint32_t x : sub) {
      if (!m_.Alive(x) || m_.E(x).kind != kind::kCompuScale) continue;
      bool okLow = false, okHigh = false;
      const double low = Text(x, Prop::LowerLimit).toDouble(&okLow), high = Text(x, Prop::UpperLimit).toDouble(&okHigh);
      // A scale without a readable upper limit stands for the single value of its lower limit; one
      // without a readable lower limit adds no range.
      if (okLow) out.emplace_back(low, okHigh ? high : low);
    }
    if (out.empty()) return std::nullopt;
    return out;
  }

  // Two values for one criterion, and values the criterion does not take.
  void JudgeValues(const VsVariant& v) {
    std::vector<std::uint32_t> criteria;
    for (const VsValue& x : v.values)
      if (std::find(criteria.begin(), criteria.end(), x.criterion) == criteria.end()) criteria.push_back(x.criterion);
    QStringList twice, undefined;
    for (std::uint32_t c : criteria) {
      // Equal values collapse here, so "16" and "0x10" are no conflict, while 1 and 2 for a
      // criterion C are reported as "C (1, 2)".
      std::vector<VsValue> distinct;
      for (const VsValue& x : v.values)
        if (x.criterion == c && std::find(distinct.begin(), distinct.end(), x) == distinct.end()) distinct.push_back(x);
      QStringList texts;
      for (const VsValue& x : distinct) texts << x.text;
      if (distinct.size() > 1) twice << m_.Name(c) + QStringLiteral(" (") + texts.join(QStringLiteral(", ")) + u')';
      const auto ranges = Ranges(c);
      for (const VsValue& x : distinct) {
        // A value that is no integer is refused even where the criterion has no ranges. With
        // ranges 0 to 3 and 7 to 7, both 3 and 7 are taken and 5 is not.
        const bool taken = x.number && (!ranges || std::any_of(ranges->begin(), ranges->end(), [&](const auto& r) {
                                          return double(*x.number) >= r.first && double(*x.number) <= r.second;
                                        }));
        if (!taken) undefined << m_.Name(c) + u' ' + (x.text.isEmpty() ? QStringLiteral("(no value)") : x.text);
      }
    }
    if (!twice.isEmpty()) Add(kCheckVariantCriterionTwoValues, m_.Path(v.elem), twice.join(QStringLiteral(", ")) + u'.');
    if (!undefined.isEmpty())
      Add(kCheckVariantCriterionUndefinedValue, m_.Path(v.elem), undefined.join(QStringLiteral(", ")) + u'.');
  }

  // Each criterion with the same values, and the same system constant value sets.
  static bool Alike(const VsVariant& a, const VsVariant& b) {
    const auto valuesOf = [](const VsVariant& v) {
      std::map<std::uint32_t, std::set<QString>> out;
      // Numbers are written back in decimal so that spelling does not matter, and sets drop order
      // and repeats. A criterion with two values is compared by both of them.
      for (const VsValue& x : v.values) out[x.criterion].insert(x.number ? QString::number(*x.number) : x.text);
      return out;
    };
    return valuesOf(a) == valuesOf(b) && a.systemConstantSets == b.systemConstantSets;
  }

  const Model::Impl& m_;
  ServiceRules rules_;
  std::uint32_t set_;
  std::vector<std::uint32_t> order_;
  std::vector<std::vector<std::uint32_t>> cycles_;
  std::set<std::set<std::uint32_t>> cyclesSeen_;
};

}  // namespace

std::vector<VariantSetFinding> VariantSetFindings(Model* model, std::uint32_t set) {
  VsEvaluation e(model, set);
  e.Run();
  return std::move(e.findings);
}

// Runs the full evaluation and drops its findings, since the parts come to light while the values
// are collected. They are returned in ascending order of element number, not in the order met.
std::vector<std::uint32_t> VariantSetParts(Model* model, std::uint32_t set) {
  VsEvaluation e(model, set);
  e.Run();
  return {e.parts_.begin(), e.parts_.end()};
}

}  // namespace mr::objsrv
