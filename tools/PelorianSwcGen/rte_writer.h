#pragma once
// Writing the contract headers, the type headers and the implementation templates as texts.
#include <QByteArray>
#include <QList>
#include <QString>

#include "tools/PelorianSwcGen/system_info.h"

namespace rtegen {

struct GeneratedFile {
  enum Kind { ContractHeader, TypeHeader, ImplementationTemplate, PlatformHeader };
  Kind kind = ContractHeader;
  QString name;  // file name without folder
  QByteArray content;
};

// Every file the settings ask for, in a fixed order: Rte_Type.h, per component type its
// Rte_<C>_Type.h and Rte_<C>.h, then the templates, then the platform headers.
QList<GeneratedFile> GenerateFiles(const SystemInfo& info);

// A file of GenerateFiles before its text is made: which text it takes, and of which component type.
struct PlannedFile {
  enum class Text { TypeHeader, ComponentTypeHeader, ContractHeader, ImplementationTemplate, Made };
  GeneratedFile file;  // its text already there for the type header and the platform headers (Made)
  Text text = Text::Made;
  qsizetype component = -1;  // the position of its component type (-1: none)
};
// GenerateFiles's files in its order, for the component types of these names (in their order),
// the texts of the component types' files not made yet: a run over tens of thousands of them
// makes their texts a part at a time.
QList<PlannedFile> PlanFiles(const SystemInfo& info, const QStringList& componentNames);
// The text of a planned file, whose component type is c (the type header's and the platform
// headers' are made already).
QByteArray PlannedText(const SystemInfo& info, const PlannedFile& f, const ComponentType& c);

QByteArray ContractHeader(const SystemInfo& info, const ComponentType& c);
QByteArray ComponentTypeHeader(const SystemInfo& info, const ComponentType& c);
QByteArray TypeHeader(const SystemInfo& info);
// Rte_Type.h is shared by every component generated into a folder: the definitions of an
// earlier Rte_Type.h there that the new one lacks are kept after the new ones, so that the
// headers of earlier runs still compile. A file that is no Rte_Type.h of ours is replaced.
QByteArray MergeTypeHeader(const QByteArray& fresh, const QByteArray& existing);
QByteArray ImplementationTemplate(const SystemInfo& info, const ComponentType& c);
QList<GeneratedFile> PlatformHeaders();

}  // namespace rtegen
