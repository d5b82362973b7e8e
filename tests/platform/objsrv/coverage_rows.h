#pragma once
// Coverage tables: rows naming an element (a path, then the n-th child of a kind, in turn), one of
// its properties and the value the server must answer for it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/objsrv/model.h"
#include "platform/objsrv/testing_model.h"

struct CoverageRow {
  const char* path;
  std::vector<std::pair<int, int>> down;  // (kind, position from 1)
  mr::objsrv::Prop prop;
  const char* expected;  // the value as text, or the target's path for a reference
};

// The element a row names (null, with a test failure, when a step is missing).
mr::com::ComPtr<mr::objsrv::IElement> RowElement(mr::objsrv::Model& model, const char* path,
                                                 const std::vector<std::pair<int, int>>& down);
// Checks every row of a table on the model.
void CheckRows(mr::objsrv::Model& model, const std::vector<CoverageRow>& rows);
// What the content model of a schema release finds wrong in the one AUTOSAR file that the saved
// workspace at mcfPath names (a failure when the workspace or its file cannot be read).
QStringList SavedWorkspaceIssues(const QString& mcfPath, int schemaCode);

