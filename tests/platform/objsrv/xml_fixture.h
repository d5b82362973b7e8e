#pragma once
// Builds a DocTree from XML text for loading tests (the AUTOSAR reader lives higher up).
#include <memory>

#include <QByteArray>

#include "platform/xml/doctree.h"

std::unique_ptr<mr::xml::DocTree> TreeFromXml(const QByteArray& xml);
// Wraps AR-PACKAGE elements into <AUTOSAR><AR-PACKAGES>...</AR-PACKAGES></AUTOSAR>.
std::unique_ptr<mr::xml::DocTree> TreeFromPackages(const QByteArray& packages);
