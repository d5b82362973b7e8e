#pragma once
// Symbol templates: the drawings symbols are built from, as data (graphics/canvas/symbols/
// templates.txt, compiled into the program): one entry per template id with its named parts.
#include <QPoint>
#include <QString>

namespace mr::canvas {

class SymbolComponent;

bool HasSymbolTemplate(int id);
// The template's default label text; empty for an unknown id.
QString SymbolTemplateLabel(int id);
// Appends the template's parts to the symbol, its top-left at the point; false (the symbol
// unchanged) for an id without template.
bool LoadSymbolTemplate(int id, SymbolComponent* symbol, QPoint at = {});
// The template that draws the same port for the other side of a block (the other side's family,
// the same variants, the first one listed); 0 when the id has no such counterpart.
int MirroredSymbolTemplate(int id);
// The side of a block the template's port stands on: 0 left, 1 right, -1 none or unknown.
int SymbolTemplatePortSide(int id);
// The number of templates delivered.
int SymbolTemplateCount();

}  // namespace mr::canvas
