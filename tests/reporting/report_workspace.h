#pragma once
// A workspace of fixture files for the report tests, opened by the object server as users open
// one (a configuration file listing the AUTOSAR XML files).
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>

#include "platform/objsrv/testing_model.h"

class ReportWorkspace {
 public:
  // Copies the files of tests/data/arxml/<folder> (a list of "folder/file") and opens them.
  bool Open(std::initializer_list<const char*> files);
  mr::com::ComPtr<mr::objsrv::IElement> Find(const QString& path) { return t.Find(path); }
  mr::objsrv::TestingModel t;
  QTemporaryDir dir;
};

// The golden file of a case (tests/data/reporting/<name>.xml); with MR_UPDATE_GOLDEN set the
// file is written from the actual text instead.
QByteArray GoldenReportData(const char* name, const QByteArray& actual);
