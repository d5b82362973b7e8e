/*
 * Takes journalled edits back by applying the inverse of each straight to the trees, past
 * TreeEditor, so undoing records nothing.
 */
#include "platform/objsrv/tree_editor.h"

namespace mr::objsrv {

void UndoTreeEdits(std::vector<xml::DocTree*> trees, const std::vector<TreeUndo>& log,
                   const std::function<xml::DocTree*(std::uint32_t doc)>& swapBack) {
  // In reverse order, a Reinsert finds its next sibling back in place to serve as the anchor.
  for (auto it = log.rbegin(); it != log.rend(); ++it) {
    if (it->doc >= trees.size() || !trees[it->doc]) continue;  // a document of the change set itself
    xml::DocTree& t = *trees[it->doc];
    switch (it->kind) {
      case TreeUndo::Swap:
        // Changes only this call's copy of the list; a null answer skips the document's older
        // edits.
        if (swapBack) trees[it->doc] = swapBack(it->doc);
        break;
      case TreeUndo::Unlink: t.Unlink(it->node); break;
      case TreeUndo::Reinsert: t.InsertBefore(it->parent, it->node, it->next); break;
      case TreeUndo::Text: t.SetElementText(it->node, it->text); break;
      // Clearing first also drops attributes added since the record was made.
      case TreeUndo::Attributes: {
        while (t.AttributeCount(it->node) > 0) t.RemoveAttribute(it->node, t.AttributeName(it->node, 0));
        for (const auto& [name, value] : it->attrs) t.SetAttribute(it->node, name, value);
        break;
      }
    }
  }
}

}  // namespace mr::objsrv
