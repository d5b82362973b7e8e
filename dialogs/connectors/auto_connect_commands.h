#pragma once
// The connector commands of a composition, for the command items of its structure diagram frame
// and of its structure lists: the automatic connection of its ports ("Complete Connectors") and
// the purge of the connectors that cannot stand as they are. The first selection entry's object
// is the composition component type; anything else does nothing.
#include "core/object/selection.h"
#include "dialogs/connectors/auto_connect_dlg_data.h"

class QWidget;

namespace auto_connect_commands {

// Texts by string id.
inline constexpr int kPurgeQuestion = 6071;  // "%d inconsistent connector(s) found.\n\nDelete ..."
inline constexpr int kNoneFound = 6074;      // "No inconsistent connectors found."

// The automatic connection dialog over all ports of the composition; after OK the type is
// refreshed. True when the dialog ended with OK.
bool AutoCreateConnectors(const VSelection& selection, QWidget* parent = nullptr);
// The same for the selected port instances only (ports of the component prototypes or of the
// composition itself, selected in its diagram).
bool AutoCreateConnectorsOfPorts(const VSmartPtr<VDataItem>& composition, const VPortKeySet& ports,
                                 QWidget* parent = nullptr);

// "Complete Connectors" of prototypes and ports selected in a structure diagram: every port with
// an interface of each selected component prototype, and each selected port in its context (the
// entry's context, else its parent for a port of the composition itself), in the automatic
// connection dialog of the first entry's parent (its enable rule: connector_commands::
// CanCompleteConnectors).
bool CompleteConnectors(const VSelection& selection, QWidget* parent = nullptr);

// Asks the model service for the inconsistent connectors of the composition; none: one line in
// the output window; else asks whether to delete them and deletes them on Yes, in one change
// set. Answers the number of connectors deleted.
int PurgeInconsistentConnectors(const VSelection& selection);

}  // namespace auto_connect_commands
