/*
 * Turns a text resource of drawing templates into shapes on a symbol. The first call to
 * Templates() parses the resource into one table, where entries hold an id, a label and variants
 * and refer to a family that holds the parts; later calls read that same table unchanged. The
 * look-up functions answer from it, and LoadSymbolTemplate walks a family's parts in file order,
 * creates a shape for each and adds what the entry's variants ask for. If the resource cannot be
 * opened, the table stays empty and every id counts as unknown.
 */
#include "graphics/canvas/symbol_template.h"

#include <map>
#include <mutex>
#include <vector>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "graphics/canvas/component.h"

// Kept outside the namespaces, because Q_INIT_RESOURCE declares a function that has to be found in
// the global one.
static void InitSymbolResources() { Q_INIT_RESOURCE(symbols); }

namespace mr::canvas {

namespace {
struct TemplatePart {
  QString kind;
  QString name;
  std::vector<int> coords;
  bool glyph = false;
};
struct TemplateFamily {
  std::vector<TemplatePart> parts;
  QRect square;
  // The sign gives the block's side seen from the port: positive right, negative left, 0 none.
  // LoadSymbolTemplate also multiplies distances by it, so its size matters too.
  int blockSide = 0;
};
struct TemplateEntry {
  // Points into TemplateTable::families. A std::map leaves its nodes in place, so families
  // inserted later do not invalidate it.
  const TemplateFamily* family = nullptr;
  QString familyName;
  // The number of entries in the table when this one was read; MirroredSymbolTemplate uses it to
  // prefer the earlier of several matches.
  int order = 0;
  QString label;
  QStringList variants;
};
struct TemplateTable {
  std::map<QString, TemplateFamily> families;
  std::map<int, TemplateEntry> entries;
};

// Splits at white space but keeps a quoted run as one token without its quotes: text "Left Box" 4
// gives text, Left Box and 4. The start of group 1 is -1 when the quoted form did not match, which
// tells an empty "" from a bare word.
QStringList SplitTemplateLine(const QString& line) {
  QStringList out;
  static const QRegularExpression token(QStringLiteral("\"([^\"]*)\"|(\\S+)"));
  for (auto it = token.globalMatch(line); it.hasNext();) {
    const auto m = it.next();
    out << (m.capturedStart(1) >= 0 ? m.captured(1) : m.captured(2));
  }
  return out;
}

const TemplateTable& Templates() {
  static TemplateTable table;
  static std::once_flag once;
  // Concurrent first callers wait here until the table is filled, so no caller sees it half
  // parsed.
  std::call_once(once, [] {
    InitSymbolResources();
    QFile f(QStringLiteral(":/graphics/symbols/templates.txt"));
    if (!f.open(QIODevice::ReadOnly)) return;
    TemplateFamily* current = nullptr;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const QString line = QString::fromUtf8(raw).trimmed();
      if (line.isEmpty() || line.startsWith(u'#')) continue;
      const QStringList t = SplitTemplateLine(line);
      if (t[0] == u"family" && t.size() >= 2) {
        current = &table.families[t[1]];
        if (t.size() >= 9 && t[2] == u"square") {
          // The file gives right and bottom as exclusive edges, while QRect's two-point
          // constructor takes the last point inside. Edges 0 0 12 12 become a rectangle with
          // right() 11 and width 12.
          current->square = QRect(QPoint(t[3].toInt(), t[4].toInt()), QPoint(t[5].toInt() - 1, t[6].toInt() - 1));
          current->blockSide = t[8].toInt();
        }
      } else if (t[0] == u"end") {
        current = nullptr;
      } else if (t[0] == u"template" && t.size() >= 4) {
        auto fam = table.families.find(t[2]);
        // A template line takes effect only if its family's line came earlier in the file;
        // otherwise it is skipped.
        if (fam == table.families.end()) continue;
        const int order = static_cast<int>(table.entries.size());
        table.entries[t[1].toInt()] = {&fam->second, t[2], order, t[3], t.mid(4)};
      } else if (current && t.size() >= 3) {
        TemplatePart p{t[0], t[1], {}, false};
        for (int i = 2; i < t.size(); ++i) {
          if (t[i] == u"glyph") p.glyph = true;
          else p.coords.push_back(t[i].toInt());
        }
        current->parts.push_back(std::move(p));
      }
    }
  });
  return table;
}

// Black lines of width 1 are the default look; only the type text is set.
void SetShapeLook(Component* c, const QString& type) { c->Properties().Set(prop::kTypeText, type); }

// Returns null for an unknown kind, which makes LoadSymbolTemplate leave that part out.
Component* MakeRectLike(const QString& kind, const QString& name, QRect r) {
  RectShape* s = nullptr;
  QString type;
  if (kind == u"rect") s = new RectShape(), type = QStringLiteral("Rectangle");
  else if (kind == u"ellipse") s = new EllipseShape(), type = QStringLiteral("Ellipse");
  else if (kind == u"curve") s = new CurveShape(), type = QStringLiteral("Curve");
  else if (kind == u"closedcurve") s = new ClosedCurveShape(), type = QStringLiteral("Closed Curve");
  else return nullptr;
  s->rect = r;
  s->SetName(name);
  SetShapeLook(s, type);
  if (kind == u"rect" || kind == u"closedcurve") s->Properties().Set(prop::kFillColour, std::uint32_t{0xFFFFFF});
  return s;
}

TextShape* MakeText(const QString& name, QRect r, const QString& text, const QString& face) {
  auto* t = new TextShape();
  t->rect = r;
  t->text = text;
  t->SetName(name);
  SetShapeLook(t, QStringLiteral("Text"));
  t->Properties().Set(prop::kLineTransparent, true);
  t->Properties().Set(prop::kFontFace, face);
  t->Properties().Set(prop::kFontSize, std::int32_t{10});
  return t;
}

LineShape* MakeLine(const QString& name, QPolygon points) {
  auto* l = new LineShape();
  l->points = std::move(points);
  l->SetName(name);
  SetShapeLook(l, QStringLiteral("Line"));
  return l;
}

// Takes left, top and exclusive right and bottom, like a family's square; fewer than four numbers
// give a null rectangle.
QRect RectOf(const std::vector<int>& c, QPoint at) {
  if (c.size() < 4) return {};
  return QRect(QPoint(c[0], c[1]) + at, QPoint(c[2] - 1, c[3] - 1) + at);
}
// Reads x, y pairs; an odd last number is dropped. The test adds to i instead of subtracting from
// the unsigned size, which would wrap for an empty list.
QPolygon PointsOf(const std::vector<int>& c, QPoint at) {
  QPolygon p;
  for (std::size_t i = 0; i + 1 < c.size(); i += 2) p << QPoint(c[i], c[i + 1]) + at;
  return p;
}
}  // namespace

bool HasSymbolTemplate(int id) { return Templates().entries.count(id) != 0; }

QString SymbolTemplateLabel(int id) {
  const auto& e = Templates().entries;
  auto it = e.find(id);
  return it == e.end() ? QString() : it->second.label;
}

int MirroredSymbolTemplate(int id) {
  const auto& entries = Templates().entries;
  const auto it = entries.find(id);
  if (it == entries.end()) return 0;
  QString other = it->second.familyName;
  if (other.startsWith(u"right")) other.replace(0, 5, QStringLiteral("left"));
  else if (other.startsWith(u"left")) other.replace(0, 4, QStringLiteral("right"));
  else return 0;
  QStringList variants = it->second.variants;
  // Both lists are sorted before comparing, so "mode bars" matches "bars mode".
  variants.sort();
  int best = 0, bestOrder = 0;
  for (const auto& [candidate, e] : entries) {
    // The map runs by id, not by file position, so the search goes on after a match and replaces
    // it only by one of lower order. A best of 0 means nothing has matched yet.
    if (e.familyName != other || (best && e.order >= bestOrder)) continue;
    QStringList v = e.variants;
    v.sort();
    if (v == variants) best = candidate, bestOrder = e.order;
  }
  return best;
}

int SymbolTemplatePortSide(int id) {
  const auto& entries = Templates().entries;
  const auto it = entries.find(id);
  if (it == entries.end()) return -1;
  // The block stands right of a port on its left side.
  const int block = it->second.family->blockSide;
  return block > 0 ? 0 : block < 0 ? 1 : -1;
}

int SymbolTemplateCount() { return static_cast<int>(Templates().entries.size()); }

bool LoadSymbolTemplate(int id, SymbolComponent* symbol, QPoint at) {
  const auto& entries = Templates().entries;
  auto it = entries.find(id);
  if (it == entries.end() || !symbol) return false;
  const TemplateEntry& e = it->second;
  const TemplateFamily& fam = *e.family;
  const bool noGlyph = e.variants.contains(QStringLiteral("noglyph"));
  const QRect sq = fam.square.translated(at);
  // Appended ahead of the family's parts, shifted two units right and down from the square.
  if (e.variants.contains(QStringLiteral("stacked"))) {
    symbol->AppendChild(MakeRectLike(QStringLiteral("rect"), QStringLiteral("Rectangle1"), sq.translated(2, 2)));
  }
  for (const TemplatePart& p : fam.parts) {
    if (p.glyph && noGlyph) continue;
    Component* c = nullptr;
    if (p.kind == u"line" || p.kind == u"polygon") {
      LineShape* l = p.kind == u"line" ? new LineShape() : new PolygonShape();
      l->points = PointsOf(p.coords, at);
      l->SetName(p.name);
      SetShapeLook(l, p.kind == u"line" ? QStringLiteral("Line") : QStringLiteral("Polygon"));
      if (p.kind == u"polygon") l->Properties().Set(prop::kFillColour, std::uint32_t{0xFFFFFF});
      c = l;
    } else if (p.kind == u"text") {
      c = MakeText(p.name, RectOf(p.coords, at), e.label, QStringLiteral("Arial"));
    } else if (p.kind == u"port") {
      auto* port = new PortShape();
      // With fewer than three numbers the port keeps the location and exit side it was constructed
      // with, and the offset is not applied.
      if (p.coords.size() >= 3) {
        port->location = QPoint(p.coords[0], p.coords[1]) + at;
        port->exitSide = p.coords[2];
      }
      port->SetName(p.name);
      port->Properties().Set(prop::kTypeText, QStringLiteral("Port"));
      c = port;
    } else {
      c = MakeRectLike(p.kind, p.name, RectOf(p.coords, at));
    }
    if (c) symbol->AppendChild(c);
  }
  if (e.variants.contains(QStringLiteral("calibration")))
    symbol->AppendChild(MakeText(QStringLiteral("Calibration"), sq, QStringLiteral("C"), QStringLiteral("Garamond")));
  if (e.variants.contains(QStringLiteral("mode")))
    symbol->AppendChild(MakeText(QStringLiteral("Mode"), sq, QStringLiteral("M"), QStringLiteral("Garamond")));
  if (e.variants.contains(QStringLiteral("terminated")) && fam.blockSide != 0) {
    // right() is the last column inside, hence the + 1. For a square from 0 to 12, a block side of
    // 1 puts the lines at x 15 and 17, and -1 puts them at -3 and -5, both outside the square.
    const int edge = fam.blockSide > 0 ? sq.right() + 1 : sq.left();
    const int x1 = edge + 3 * fam.blockSide, x2 = edge + 5 * fam.blockSide;
    symbol->AppendChild(MakeLine(QStringLiteral("TermLine1"), QPolygon({QPoint(x1, at.y() + 2), QPoint(x1, at.y() + 10)})));
    symbol->AppendChild(MakeLine(QStringLiteral("TermLine2"), QPolygon({QPoint(x2, at.y()), QPoint(x2, at.y() + 12)})));
  }
  if (e.variants.contains(QStringLiteral("bars"))) {
    symbol->AppendChild(MakeLine(QStringLiteral("Line1"), QPolygon({at + QPoint(3, 2), at + QPoint(3, 10)})));
    symbol->AppendChild(MakeLine(QStringLiteral("Line2"), QPolygon({at + QPoint(1, 0), at + QPoint(1, 12)})));
  }
  return true;
}

}  // namespace mr::canvas
