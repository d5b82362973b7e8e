#include "platform/imex/arxml_check.h"

#include <QStringList>

namespace mr::imex {

using namespace mr::xml;

namespace {

class Checker {
 public:
  Checker(const DocTree& t, arschema::VersionMask v) : t_(t), v_(v) {}

  void Element(NodeId n, arschema::ElementDef def, QStringList& path) {
    path << Names::QText(t_.Tag(n));
    const arschema::TypeDef type = arschema::ElementType(def);
    for (std::size_t i = 0; i < t_.AttributeCount(n); ++i) {
      const std::string_view name = Names::Text(t_.AttributeName(n, i));
      if (name.substr(0, 5) == "xmlns") continue;
      arschema::AttributeDef a;
      if (!arschema::FindAttribute(type, name, &a) || !(a.versions & v_)) {
        Note(n, path, QStringLiteral("attribute %1 is not in this schema").arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
      } else if (arschema::CharDataKind(a.chardata) == arschema::CharKind::Enum &&
                 !arschema::CharDataAccepts(a.chardata, t_.AttributeValue(n, i), v_)) {
        Note(n, path, QStringLiteral("attribute %1 has a value the schema does not allow").arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
      }
    }
    for (std::size_t i = 0; i < arschema::TypeAttributeCount(type); ++i) {
      const arschema::AttributeDef a = arschema::TypeAttribute(type, i);
      if (!a.required || !(a.versions & v_)) continue;
      bool found = false;
      t_.Attribute(n, Names::Intern(a.name), &found);
      if (!found)
        Note(n, path, QStringLiteral("required attribute %1 is missing").arg(QString::fromUtf8(a.name.data(), static_cast<qsizetype>(a.name.size()))));
    }
    const std::uint32_t cd = arschema::TypeCharData(type);
    if (cd != arschema::kNoCharData && arschema::CharDataKind(cd) == arschema::CharKind::Enum &&
        !t_.HasElementChildren(n) && !arschema::CharDataAccepts(cd, t_.ElementText(n), v_)) {
      Note(n, path, QStringLiteral("value \"%1\" is not allowed").arg(t_.ElementQText(n)));
    }
    const bool sequence = arschema::TypeMode(type) == arschema::Mode::Sequence;
    std::size_t lastPos = 0;
    for (NodeId c = t_.FirstChildElement(n); c != kNoNode; c = t_.NextSiblingElement(c)) {
      std::size_t pos = 0;
      arschema::ElementDef cdef = arschema::FindSubElement(type, t_.Tag(c), v_, &pos);
      if (cdef == arschema::kNoElement) {
        const bool other = arschema::FindSubElement(type, t_.Tag(c)) != arschema::kNoElement;
        path << Names::QText(t_.Tag(c));
        Note(c, path, other ? QStringLiteral("element is not in this schema release") : QStringLiteral("unknown element (kept as it is)"));
        path.removeLast();
        continue;
      }
      if (sequence && pos < lastPos) {
        path << Names::QText(t_.Tag(c));
        Note(c, path, QStringLiteral("element out of schema order"));
        path.removeLast();
      }
      lastPos = std::max(lastPos, pos);
      Element(c, cdef, path);
    }
    path.removeLast();
  }

  void Note(NodeId n, const QStringList& path, const QString& what) {
    issues.push_back(SchemaIssue{n, path.join(QLatin1Char('/')) + QStringLiteral(": ") + what});
  }

  std::vector<SchemaIssue> issues;

 private:
  const DocTree& t_;
  arschema::VersionMask v_;
};

}  // namespace

std::vector<SchemaIssue> CheckAgainstSchema(const DocTree& tree, arschema::VersionMask version) {
  Checker c(tree, version);
  const NodeId root = tree.Root();
  if (root == kNoNode) return {};
  QStringList path;
  if (tree.Tag(root) != arschema::ElementNameId(arschema::RootElement())) {
    c.Note(root, path, QStringLiteral("the document element is not AUTOSAR"));
    return std::move(c.issues);
  }
  c.Element(root, arschema::RootElement(), path);
  return std::move(c.issues);
}

}  // namespace mr::imex
