#pragma once
// The administrative data of an element (its ADMIN-DATA): the language and the document
// revisions, read and written as they stand in the element's file. The tool's own special data
// groups in the same ADMIN-DATA are left alone.
#include <vector>

#include <QString>

#include "platform/com/hresult.h"
#include "platform/objsrv/interfaces.h"

namespace mr::objsrv {

struct DocRevision {
  QString label;     // REVISION-LABEL
  QString state;     // STATE
  QString issuedBy;  // ISSUED-BY
  QString date;      // DATE
  bool operator==(const DocRevision&) const = default;
};

struct AdminData {
  QString language;                    // LANGUAGE ("EN", "DE", ...; empty: none)
  std::vector<DocRevision> revisions;  // DOC-REVISIONS, in file order
  bool operator==(const AdminData&) const = default;
};

HRESULT ReadAdminData(IElement* element, AdminData* out);
// Writes what differs from what the element holds, in one change set, revisions matched by
// position: texts are set in place, new revisions come after the others, dropped ones (the last)
// go with their nodes, an ADMIN-DATA or DOC-REVISIONS left empty goes. Nothing is written when
// nothing differs. Fails on a read-only or locked element.
HRESULT WriteAdminData(IElement* element, const AdminData& data);
// The same, each revision of data matched with the one it was read as: read[i] is the place of
// data.revisions[i] among the revisions ReadAdminData answered, -1 for a new one. A revision kept
// changes only in the texts that differ and keeps the rest of its node (its attributes, the parts
// not in DocRevision, the comments around it); one no place names goes with its own node; a new
// one follows the revision before it in data. Fails on places out of range or given twice.
HRESULT WriteAdminData(IElement* element, const AdminData& data, const std::vector<int>& read);

}  // namespace mr::objsrv
